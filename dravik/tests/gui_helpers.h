#pragma once

// Helpers for driving the windows in tests: answering modal dialogs and
// running the experiment for a bounded number of steps.

#include "main_window.h"
#include "image_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>

namespace dravik::test {

// Answers the modal dialogs that the code under test opens, in order. Each
// answer gets the dialog and must close it.
class ModalAnswers {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalAnswers()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalAnswers() { timer_.stop(); }

    void Then(Answer answer) { answers_.push_back(std::move(answer)); }
    int Unanswered() const { return static_cast<int>(answers_.size()); }
    // Texts of the message boxes seen so far.
    QStringList messages;
    int unexpected = 0;

    // Records a message box's text and presses the given button.
    Answer Press(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        return [this, button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) {
                ++unexpected;
                w->close();
                return;
            }
            messages << box->text();
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->close();
        };
    }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == busy_)
            return;
        busy_ = modal;
        if (answers_.empty()) {
            ++unexpected;
            modal->close();
        } else {
            Answer answer = std::move(answers_.front());
            answers_.pop_front();
            answer(modal);
        }
        busy_ = nullptr;
    }

    QTimer timer_;
    std::deque<Answer> answers_;
    QWidget* busy_ = nullptr;
};

// Presses `button` (Start or Continue) and Stop once the run has made at
// least `steps` time steps since the press.
inline void RunFor(TFrmExpPib& form, QPushButton* button, int steps)
{
    const int base = button == form.BtnStart ? 0 : form.TimeCount();
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form.TimeCount() - base >= steps) {
            watch.stop();
            form.BtnStop->click();
        }
    });
    watch.start();
    button->click();  // returns when the run loop has ended
}

}  // namespace dravik::test
