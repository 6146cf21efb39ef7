// What the main window draws: the set-up of the box and diagram at Start,
// one frame per time step, the equilibrium markers and their log lines.
#include "main_window.h"

#include "image_widget.h"
#include "log_line.h"
#include "number_text.h"
#include "program_language.h"
#include "program_look.h"

#include <QCheckBox>
#include <QScrollBar>

#include <cmath>

namespace dravik {
namespace {

constexpr QRgb Black = qRgb(0, 0, 0);

}  // namespace

void TFrmExpPib::PrepareView()
{
    box_.ReleaseTools();
    box_.AcquireTools(ButtonFace());
    markFlag_ = false;
    box_.SetScales();
    diagram_.VolumeScale = StartVolumeScale;
    diagram_.PressureScale = StartPressureScale;
    ScrollBar1->setValue(50);  // runs ScrollBar1Change if the position changes
    diagram_.DiagOrigin = {20, 20};
    diagram_.LastPoint = {0, 340};
    box_.ClearArea(ButtonFace());
    box_.DrawBox(Black);
}

void TFrmExpPib::CompleteView()
{
    // The start height itself, not a screen row: the first frame then always
    // draws the piston.
    box_.SetPistonRow(static_cast<int>(std::nearbyint(model_->Piston)));
    box_.DrawBox(Black);
    diagram_.DrawAxes();
    box_.RememberDiscs(*model_);
    box_.DrawBox(Black);
    RefreshScreen();
}

void TFrmExpPib::DrawFrame()
{
    box_.DrawParticles(*model_, markFlag_);
    diagram_.PlotPoint(model_->Piston, model_->Pressure);
}

void TFrmExpPib::RefreshScreen()
{
    ShowObservables();
    ClientArea->update(BoxView::BoxArea());
    PaintBox1->update();
}

void TFrmExpPib::FormRedraw(QPainter& painter, const QRect& area)
{
    // The whole current picture, so a repaint loses no disc.
    painter.drawImage(area, box_.Image(), area);
}

void TFrmExpPib::PaintBox1Paint(QPainter& painter, const QRect& area)
{
    painter.drawImage(area, diagram_.Surface(), area);
}

void TFrmExpPib::CheckBox3Click()
{
    diagram_.ErrorBarsShown = CheckBox3->isChecked();
    diagram_.ShowChosenBitmap();
    PaintBox1->update();
}

void TFrmExpPib::ScrollBar1Change()
{
    box_.ApplyScale(ScrollBar1->value(), ButtonFace());
    ClientArea->update(BoxView::BoxArea());
}

void TFrmExpPib::EquilibriumReached(const PistonBox& box)
{
    diagram_.DrawMarker(box.MeanV, box.Pressure, tempColor_, ButtonFace());
    PaintBox1->update();
}

void TFrmExpPib::PressureLowered(const PistonBox& box)
{
    if (!log_.IsOpen())
        return;
    std::string error;
    if (!log_.WriteLine(box.Temperature, diagram_.VolumeScale * box.MeanV, diagram_.PressureScale * box.Pressure,
                        error)) {
        // One message, not one per decrease: logging stops, what was written stays.
        CloseLog();
        ShowError(QString::fromStdString(error) + Tr("\nFurther equilibrium points will not be logged."));
    }
}

}  // namespace dravik
