#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

// Acts on modal windows of type Dialog while the test sits in their event loop, since a modal
// exec() does not return to the test until someone closes the window.
template <typename Dialog>
class ModalHandler {
public:
    // handle is offered the active modal Dialog again and again until it returns true.
    explicit ModalHandler(std::function<bool(Dialog&)> handle)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, handle] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || busy)
                return;
            busy = true;
            if (handle(*dialog))
                timer.stop();
            busy = false;
        });
        timer.start();
    }

private:
    QTimer timer;
    bool busy = false;  // a handler that opens or closes windows may re-enter the event loop
};
