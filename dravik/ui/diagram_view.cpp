/*
 * Draws the pressure–volume diagram into three equal images. PlotPoint draws on the shown surface
 * and on the trail. DrawMarker draws on all three and, when error bars are hidden, resets the
 * surface to the markers alone. Clear wipes every image inside its rim and redraws the axes. Rows
 * grow downwards, so a point's row is the height minus the origin's offset and its own.
 */
#include "diagram_view.h"

#include "raster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dravik {
namespace {

// Rounds halves to even; the clamp keeps a value far off the diagram within int range.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e6, 1e6))); }

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);

}  // namespace

DiagramView::DiagramView(int width, int height, QRgb face, const QFont& font)
    : DiagWidth(width),
      DiagHeight(height),
      surface_(width, height, QImage::Format_RGB32),
      trail_(width, height, QImage::Format_RGB32),
      markers_(width, height, QImage::Format_RGB32),
      font_(font)
{
    // New bitmaps are white; the face-coloured fill leaves a one-pixel rim.
    for (QImage* image : {&surface_, &trail_, &markers_}) {
        image->fill(White);
        raster::Rectangle(*image, 1, 1, width - 1, height - 1, face);
    }
}

void DiagramView::DrawAxes()
{
    const int w = DiagWidth, h = DiagHeight;
    const int ox = DiagOrigin.x(), oy = DiagOrigin.y();
    for (QImage* image : {&surface_, &trail_, &markers_}) {
        // Both axes start at the origin and stop 20 pixels short of the right and the top edges.
        raster::Line(*image, ox, h - oy, w - 20, h - oy, Black);
        raster::Line(*image, ox, h - oy, ox, 20, Black);
        QPainter painter(image);
        painter.setFont(font_);
        painter.setPen(QColor(Black));
        // Text is placed by the top-left corner of its cell.
        painter.drawText(QRect(7, 12, 40, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("p"));
        painter.drawText(QRect(w - 25, h - 18, 40, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("V"));
    }
}

void DiagramView::PlotPoint(double piston, double pressure)
{
    const int h = DiagHeight;
    const int ox = DiagOrigin.x(), oy = DiagOrigin.y();
    // Volume is counted from piston height 40: piston 140 at scale 2 lies 200 pixels right of the
    // origin.
    const int dx = RoundEven(VolumeScale * (piston - 40));
    const int dy = RoundEven(PressureScale * pressure);
    // The current point is a white dot moving over the black trail.
    raster::Pixel(surface_, ox + LastPoint.x(), h - oy - LastPoint.y(), Black);
    raster::Pixel(surface_, ox + dx, h - oy - dy, White);
    // The trail keeps each point black, so copying it back shows the whole path without the white
    // dot.
    raster::Pixel(trail_, ox + dx, h - oy - dy, Black);
    LastPoint = {dx, dy};
}

void DiagramView::DrawMarker(double meanV, double pressure, QRgb colour, QRgb face)
{
    const int h = DiagHeight;
    const int ox = DiagOrigin.x(), oy = DiagOrigin.y();
    // Unlike PlotPoint, the mean volume is scaled as it is, with no offset of 40.
    const int mx = RoundEven(VolumeScale * meanV);
    const int my = RoundEven(PressureScale * pressure);
    for (QImage* image : {&surface_, &trail_, &markers_})
        raster::SmallDisc(*image, ox + mx, h - oy - my, colour, face);
    // This also wipes the trail that plotting drew on the surface alone.
    if (!ErrorBarsShown)
        surface_ = markers_.copy();
}

void DiagramView::Clear(QRgb face)
{
    for (QImage* image : {&surface_, &trail_, &markers_})
        raster::Rectangle(*image, 1, 1, DiagWidth - 1, DiagHeight - 1, face);
    DrawAxes();
}

// With error bars shown the surface gets the whole trail; otherwise it gets the markers only.
void DiagramView::ShowChosenBitmap() { surface_ = (ErrorBarsShown ? trail_ : markers_).copy(); }

}  // namespace dravik
