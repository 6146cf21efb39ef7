/*
 * Keeps the picture of the particle box in an off-screen image of the client area. ApplyScale sets
 * the box edges from a scale position and then the pixel scales, clears the area and redraws the
 * walls. DrawParticles erases and redraws only the discs and the piston line whose pixel changed
 * since the last frame. It draws only after AcquireTools; RememberDiscs seeds the remembered
 * pixels so that the first frame erases the previous run's discs.
 */
#include "box_view.h"

#include "raster.h"

#include <QColor>


namespace dravik {
namespace {

constexpr QRgb Black = qRgb(0, 0, 0);

}  // namespace

BoxView::BoxView(int clientWidth, int clientHeight, QRgb face)
    : image_(clientWidth, clientHeight, QImage::Format_RGB32)
{
    image_.fill(face);
    DrawBox(Black);
}

void BoxView::ApplyScale(int position, QRgb face)
{
    // The box is centred on column 150: position 50 gives 150 − 75 = 75 and 150 + 75 = 225, the
    // default edges, and a top of 190.
    BoxLeft = ToPixel(position * -150 * 0.01 + 150);
    BoxRight = ToPixel(position * 150 * 0.01 + 150);
    BoxBase = 40;
    // The top stands as far above the base as the box is wide, so the box is square in pixels.
    BoxTop = BoxRight - BoxLeft + 40;
    SetScales();
    ClearArea(face);
    DrawBox(Black);
}

void BoxView::SetScales()
{
    // Pixels per model unit, used by Column and Row.
    ScaleX = (BoxRight - BoxLeft) / 250.0;
    ScaleY = (BoxTop - BoxBase) / 340.0;
}

void BoxView::ClearArea(QRgb face) { raster::Rectangle(image_, 1, 1, 430, 310, face); }

void BoxView::DrawBox(QRgb colour)
{
    // Row maps y = 40 to row 410, so the floor line lies three pixels below it and the walls three
    // pixels outside the edges, reaching up to row 0.
    const int floorRow = 450 - BoxBase + 3;
    raster::Line(image_, BoxLeft - 3, floorRow, BoxRight + 3, floorRow, colour);
    raster::Line(image_, BoxLeft - 3, floorRow, BoxLeft - 3, 0, colour);
    raster::Line(image_, BoxRight + 3, floorRow, BoxRight + 3, 0, colour);
}

void BoxView::AcquireTools(QRgb face)
{
    tools_ = BoxDrawingTools{qRgb(0, 128, 0), face, qRgb(255, 255, 0), face};
}

void BoxView::ReleaseTools() { tools_.reset(); }

void BoxView::RememberDiscs(const PistonBox& box)
{
    for (int i = 1; i <= box.ParticleCount; ++i) {
        DiscCol[i] = Column(box.XNext[i]);
        DiscRow[i] = Row(box.YNext[i]);
    }
}

void BoxView::DrawParticles(const PistonBox& box, bool markFlag)
{
    if (!tools_)
        return;  // nothing to draw with before the first Start
    const BoxDrawingTools& t = *tools_;
    for (int i = 1; i <= box.ParticleCount; ++i) {
        const int c = Column(box.X[i]);
        const int r = Row(box.Y[i]);
        // A disc that stays on the same pixel is neither erased nor redrawn.
        if (c != DiscCol[i] || r != DiscRow[i]) {
            raster::SmallDisc(image_, DiscCol[i], DiscRow[i], t.FacePen, t.FaceBrush);
            // Only particle 1 can be marked.
            const QRgb pen = (i == 1 && markFlag) ? t.YellowPen : t.GreenPen;
            raster::SmallDisc(image_, c, r, pen, t.FaceBrush);
            DiscCol[i] = c;
            DiscRow[i] = r;
        }
    }

    // The same mapping as Row; the line is drawn three pixels above that row, and the old line is
    // erased at the same offset.
    const int pr = 450 - ToPixel((box.Piston - 40) * ScaleY + 40);
    if (pr != PistonRow) {
        raster::Line(image_, BoxLeft - 2, PistonRow - 3, BoxRight + 3, PistonRow - 3, t.FacePen);
        raster::Line(image_, BoxLeft - 2, pr - 3, BoxRight + 3, pr - 3, t.GreenPen);
        PistonRow = pr;
    }
}

}  // namespace dravik
