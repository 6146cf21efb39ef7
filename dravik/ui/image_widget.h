#pragma once

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace dravik {

// A widget whose paint event is handed to its owner's paint handler.
class ImageWidget : public QWidget {
public:
    using PaintHandler = std::function<void(QPainter&, const QRect&)>;

    ImageWidget(PaintHandler paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint))
    {
        // Every pixel comes from an image, so nothing needs erasing first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        paint_(painter, event->rect());
    }

private:
    PaintHandler paint_;
};

}  // namespace dravik
