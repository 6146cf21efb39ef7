// The main window's handlers and the run loop.
#include "main_window.h"

#include "count_spin_edit.h"
#include "help_window.h"
#include "image_widget.h"
#include "info_box.h"
#include "number_text.h"
#include "options_dialog.h"
#include "program_language.h"
#include "program_look.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QThread>

#include <cmath>

namespace dravik {
namespace {

// The upper limit for a typed temperature; MaskEdit2Change clips larger values to it.
constexpr double MaxTemperature = 10000;

// Refresh the screen at display rate, not after every step.
constexpr qint64 FrameMilliseconds = 16;

}  // namespace

void TFrmExpPib::ShowError(const QString& message)
{
    QMessageBox::critical(this, QStringLiteral("Dravik"), message);
}

std::optional<double> TFrmExpPib::ReadNumber(const QString& text)
{
    const auto value = ParseDecimal(text);
    if (!value)
        ShowError(ConversionErrorText(text));
    return value;
}

// Reports the error when the model rejects the value, and returns false so RadioButton8Click
// leaves tempColor_ unchanged.
bool TFrmExpPib::ApplyTemperature(double temperature)
{
    if (SetTemperature(*model_, temperature))
        return true;
    ShowError(Tr("The temperature must not be negative: %1.").arg(GeneralNumberText(temperature)));
    return false;
}

// Either parse failure aborts the start, after the error has been shown. A readable dp is stored
// even when the threshold then fails. On success the run happens inside this call, which returns
// only once the stop flag is set.
void TFrmExpPib::BtnStartClick()
{
    const auto dp = ReadNumber(MaskEdit1->text());
    if (!dp)
        return;
    model_->PressureStep = *dp;
    const auto threshold = ReadNumber(MaskEdit3->text());
    if (!threshold)
        return;
    model_->DvThreshold = *threshold;
    if (model_->ParticleCount < 1) {
        QMessageBox::information(this, QStringLiteral("Dravik"),
                                 Tr("There are no particles to simulate.\n"
                                                "Choose their number under Options, Particles."));
        return;
    }

    // PrepareView must come before StartRun and CompleteView after it, because CompleteView draws
    // the piston and discs of the started model.
    PrepareView();
    timeCount_ = 0;
    StartRun(*model_);
    CompleteView();
    SetRunningState(true);
    RunLoop();
}

// Continue is disabled in both states here; only BtnStopClick enables it.
void TFrmExpPib::SetRunningState(bool running)
{
    BtnStart->setEnabled(!running);
    BtnStop->setEnabled(running);
    BtnContinue->setEnabled(false);
    Options1->menuAction()->setEnabled(!running);
}

void TFrmExpPib::RunLoop()
{
    stopRequested_ = false;
    sleepCounter_ = 0;
    frameClock_.start();
    do {
        ++timeCount_;
        TimeStep(*model_, CheckBox2->isChecked(), this);
        DrawFrame();
        // With maxDelay_ 10 and Slow/Fast at 40, delay = nearbyint(60 × 10 × 0.01) = 6. Sleeping
        // that long on every third step averages 2 ms per step.
        const int delay =
            static_cast<int>(std::nearbyint((100 - ScrollBar2->value()) * maxDelay_ * 0.01));
        if (delay > 0 && ++sleepCounter_ == 3) {
            sleepCounter_ = 0;
            QThread::msleep(delay);
        }
        markFlag_ = CheckBox1->isChecked();
        if (frameClock_.elapsed() >= FrameMilliseconds) {
            RefreshScreen();
            frameClock_.restart();
        }
        // Stop, the menus and the edits all run here, nested inside this loop. Start is disabled
        // while running, so the loop is not entered twice from that button.
        QApplication::processEvents();
    } while (!stopRequested_);
    // The last step is shown before the loop hands back.
    RefreshScreen();
}

void TFrmExpPib::ShowObservables()
{
    timeLabel->setText(IntegerText(timeCount_, 10));
    pLabel->setText(FixedText(model_->Pressure, 8, 2));
    VLabel->setText(FixedText(model_->MeanV, 8, 2));
    dVLabel->setText(FixedText(model_->DeltaV, 8, 2));
}

// This only raises the flag. The RunLoop lower on the call stack sees it when processEvents
// returns, then refreshes the screen and unwinds.
void TFrmExpPib::BtnStopClick()
{
    stopRequested_ = true;
    BtnStop->setEnabled(false);
    BtnStart->setEnabled(true);
    BtnContinue->setEnabled(true);
    Options1->menuAction()->setEnabled(true);
}

// This resumes with the model and time count as they were left. RunLoop resets the stop flag and
// the sleep counter.
void TFrmExpPib::BtnContinueClick()
{
    BtnContinue->setEnabled(false);
    BtnStart->setEnabled(false);
    BtnStop->setEnabled(true);
    Options1->menuAction()->setEnabled(false);
    RunLoop();
}

void TFrmExpPib::BtnClearDistributionClick()
{
    const auto answer = QMessageBox::question(this, QStringLiteral("Orvane"), QStringLiteral("Clear the pV Diagram!"),
                                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok)
        return;
    diagram_.Clear(ButtonFace());
    PaintBox1->update();
}

void TFrmExpPib::Button2Click() { DecreasePressure(*model_, this); }

void TFrmExpPib::RadioButton5Click()
{
    ApplyTemperature(5000);
    tempColor_ = qRgb(255, 0, 0);
}

void TFrmExpPib::RadioButton6Click()
{
    ApplyTemperature(4200);
    tempColor_ = qRgb(0, 128, 0);
}

void TFrmExpPib::RadioButton7Click()
{
    ApplyTemperature(3300);
    tempColor_ = qRgb(0, 0, 255);
}

void TFrmExpPib::RadioButton8Click()
{
    const auto t = ReadNumber(MaskEdit2->text());
    if (!t || !ApplyTemperature(*t))
        return;
    tempColor_ = Label4->palette().color(QPalette::Window).rgb();
}

// An empty field becomes "0". The nested call applies 0, and this outer call then reads "0" and
// applies it again.
void TFrmExpPib::MaskEdit2Change()
{
    if (MaskEdit2->text().isEmpty())
        MaskEdit2->setText(QStringLiteral("0"));  // runs this handler again
    const auto t = ReadNumber(MaskEdit2->text());
    if (!t)
        return;
    // Typing 12000, for example, rewrites the text to 10000. The nested call applies 10000, and
    // this call then applies MaxTemperature too.
    if (*t > MaxTemperature) {
        MaskEdit2->setText(QStringLiteral("10000"));  // runs this handler again
        ApplyTemperature(MaxTemperature);
        return;
    }
    ApplyTemperature(*t);
}

// Cancelling gives an invalid colour and changes nothing. The swatch always takes the new colour,
// but tempColor_ follows it only while the custom button is selected; otherwise RadioButton8Click
// reads it on selection.
void TFrmExpPib::Button1Click()
{
    const QColor chosen = QColorDialog::getColor(Label4->palette().color(QPalette::Window), this);
    if (!chosen.isValid())
        return;
    QPalette palette = Label4->palette();
    palette.setColor(QPalette::Window, chosen);
    Label4->setPalette(palette);
    if (RadioButton8->isChecked())
        tempColor_ = chosen.rgb();
}

void TFrmExpPib::MaskEdit1Change()
{
    if (const auto dp = ReadNumber(MaskEdit1->text()))
        model_->PressureStep = *dp;
}

void TFrmExpPib::MaskEdit3Change()
{
    const QString text = MaskEdit3->text();
    // An empty field counts as 0 instead of producing a conversion error.
    if (const auto threshold = ReadNumber(text.isEmpty() ? QStringLiteral("0") : text))
        model_->DvThreshold = *threshold;
}

void TFrmExpPib::Quit1Click()
{
    CloseLog();
    // close() leads to closeEvent and FormClose, which also stop a running loop.
    close();
}

void TFrmExpPib::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFrmExpPib::FormClose()
{
    // Without the flag, a RunLoop lower on the stack would keep stepping after the window closed.
    stopRequested_ = true;
    box_.ReleaseTools();
    CloseLog();
}

void TFrmExpPib::CloseLog()
{
    std::string error;
    if (!log_.Close(error))
        ShowError(QString::fromStdString(error));
}

void TFrmExpPib::ParticlesinaBox1Click()
{
    const int oldCount = model_->ParticleCount;
    TFrmOptionsPiB& dialog = *frmOptionsPiB_;
    // The fields are filled from the current values before exec, so closing the dialog unchanged
    // writes back the same values.
    dialog.MaskEdit1->setText(GeneralNumberText(model_->InitialPressure));
    dialog.SpinEdit1->setValue(model_->ParticleCount);
    dialog.SpinEdit2->setValue(maxDelay_);
    dialog.exec();  // closed by OK or by its frame: the values are taken either way

    SetParticleCount(*model_, dialog.SpinEdit1->TypedValue());
    maxDelay_ = dialog.SpinEdit2->TypedValue();
    // A run stopped with another count cannot go on, even when the pressure
    // text below turns out unreadable: the new particles have no state yet.
    if (model_->ParticleCount != oldCount)
        BtnContinue->setEnabled(false);

    QString text = dialog.MaskEdit1->text();
    // Only the first point becomes a comma, so "8.5" is parsed as "8,5".
    if (const qsizetype point = text.indexOf(u'.'); point >= 0)
        text.replace(point, 1, u',');
    const auto pressure = ReadNumber(text);
    // An unreadable text has already shown its conversion error; this second message is only for a
    // value the model rejects.
    if (pressure && !SetInitialPressure(*model_, *pressure))
        ShowError(Tr("The initial pressure must not be negative, nor so large that the piston's load is "
                                 "no finite number: %1.")
                      .arg(dialog.MaskEdit1->text()));
}

void TFrmExpPib::ContentsClick() { help_->ShowContents(); }

void TFrmExpPib::Info2Click() { frmInfoBox_->exec(); }

}  // namespace dravik
