/*
 * Declares the experiment's main window. It owns the PistonBox model, two views that render into
 * images, and the optional pV log, and it exposes each control as a public pointer. Slots read the
 * controls' texts into the model, the run loop steps the model and draws a frame into the images,
 * and the two image widgets copy from those images when Qt repaints. Because the loop pumps
 * events, every other slot can run between two steps and see the model mid-run. The model reports
 * equilibria and pressure decreases back through the private PressureObserver base, which draws
 * diagram markers and writes log lines.
 */
#pragma once

#include "box_view.h"
#include "diagram_view.h"
#include "piston_box.h"
#include "pv_log.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace dravik {

class HelpWindow;
class ImageWidget;
class TFrmInfoBox;
class TFrmOptionsPiB;

// "Dravik": the particle box, the pressure–volume diagram and every control of
// the experiment. The run loop lives inside the Start and Continue handlers
// and lets all other handlers run between two time steps.
class TFrmExpPib : public QMainWindow, private PressureObserver {
    Q_OBJECT
public:
    // With logRequested the equilibrium points go to "pv.dat" in the current
    // directory.
    explicit TFrmExpPib(bool logRequested, QWidget* parent = nullptr);
    ~TFrmExpPib() override;

    // Read-only access to the window's state, through which outside code can inspect the model and
    // views without changing them.
    const PistonBox& Model() const { return *model_; }
    const BoxView& Box() const { return box_; }
    const DiagramView& Diagram() const { return diagram_; }
    int TimeCount() const { return timeCount_; }
    int MaxDelay() const { return maxDelay_; }
    QRgb TempColor() const { return tempColor_; }
    bool LogOpen() const { return log_.IsOpen(); }
    // The constructor creates all three, so these are non-null once construction has finished.
    TFrmOptionsPiB* FrmOptionsPiB() const { return frmOptionsPiB_; }
    TFrmInfoBox* FrmInfoBox() const { return frmInfoBox_; }
    HelpWindow* Help() const { return help_; }

    // Controls, under their design names.
    ImageWidget* ClientArea;
    ImageWidget* PaintBox1;
    QFrame* Bevel1;
    QPushButton* BtnStart;
    QPushButton* BtnStop;
    QPushButton* BtnContinue;
    QPushButton* BtnClearDistribution;
    QLabel* Label11;
    QScrollBar* ScrollBar1;
    QLabel* Label12;
    QScrollBar* ScrollBar2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox3;
    QGroupBox* GroupBox2;
    QLabel* Label5;
    QLineEdit* MaskEdit1;
    QPushButton* Button2;
    QCheckBox* CheckBox2;
    QLabel* Label6;
    QLineEdit* MaskEdit3;
    QGroupBox* GroupBox3;
    QLabel* Label10;
    QLabel* timeLabel;
    QLabel* Label9;
    QLabel* pLabel;
    QLabel* Label7;
    QLabel* VLabel;
    QLabel* Label8;
    QLabel* dVLabel;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QLineEdit* MaskEdit2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Button1;
    QMenu* File1;
    QAction* Quit1;
    QMenu* Options1;
    QAction* ParticlesinaBox1;
    QMenu* Help1;
    QAction* Contents;
    QAction* Info2;

public slots:
    void BtnStartClick();
    void BtnStopClick();
    void BtnContinueClick();
    void BtnClearDistributionClick();
    void Button2Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
    void MaskEdit2Change();
    void Button1Click();
    void MaskEdit1Change();
    void MaskEdit3Change();
    void ScrollBar1Change();
    void CheckBox3Click();
    void Quit1Click();
    void ParticlesinaBox1Click();
    void ContentsClick();
    void Info2Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildTemperatureControls();
    void BuildMenu();
    void ConnectHandlers();
    void FormCreate(bool logRequested);
    void FormClose();

    void RunLoop();
    void SetRunningState(bool running);
    void ShowObservables();
    void RefreshScreen();

    void PrepareView();
    void CompleteView();
    void DrawFrame();
    void FormRedraw(QPainter& painter, const QRect& area);
    void PaintBox1Paint(QPainter& painter, const QRect& area);
    // The window passes itself as the observer to TimeStep and DecreasePressure, so these run
    // inside a step or inside Button2Click.
    void EquilibriumReached(const PistonBox& box) override;
    void PressureLowered(const PistonBox& box) override;

    // On unreadable text this shows the conversion error itself and returns empty, so callers
    // simply return.
    std::optional<double> ReadNumber(const QString& text);
    bool ApplyTemperature(double temperature);
    void CloseLog();
    void ShowError(const QString& message);

    std::unique_ptr<PistonBox> model_;
    BoxView box_;
    DiagramView diagram_;
    PvLog log_;
    // Counts steps since the last Start. Continue keeps counting from where the run stopped.
    int timeCount_ = 0;
    // Set by Stop and by closing the window. The loop tests it after each step's event processing,
    // so the run ends only after the current step.
    bool stopRequested_ = false;
    int maxDelay_ = 0;
    // Steps since the last sleep; only every third step sleeps.
    int sleepCounter_ = 0;
    // Colour of the equilibrium markers, following the selected temperature button.
    QRgb tempColor_ = 0;
    // Copied from Mark a Particle after each frame is drawn, so a change takes effect in the next
    // step's frame.
    bool markFlag_ = false;
    // Time since the last screen refresh, so the labels and images update about every 16 ms
    // instead of after every step.
    QElapsedTimer frameClock_;
    TFrmOptionsPiB* frmOptionsPiB_ = nullptr;
    TFrmInfoBox* frmInfoBox_ = nullptr;
    HelpWindow* help_ = nullptr;
};

}  // namespace dravik
