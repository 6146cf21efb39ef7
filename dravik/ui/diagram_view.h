#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRgb>

namespace dravik {

// The pressure–volume diagram. What the paint box shows is kept in Surface;
// TrailBitmap collects every plotted point and all markers, MarkerBitmap only
// the markers, and "Errorbars" chooses which of the two is copied back onto
// the surface when a marker hides the trail.
class DiagramView {
public:
    DiagramView(int width, int height, QRgb face, const QFont& font);

    const QImage& Surface() const { return surface_; }

    void DrawAxes();
    void PlotPoint(double piston, double pressure);
    void DrawMarker(double meanV, double pressure, QRgb colour, QRgb face);
    void Clear(QRgb face);
    // Copies the chosen bitmap onto the surface.
    void ShowChosenBitmap();

    int DiagWidth;
    int DiagHeight;
    QPoint DiagOrigin{0, 0};
    double VolumeScale = 0;
    double PressureScale = 0;
    QPoint LastPoint{0, 0};
    bool ErrorBarsShown = true;

    const QImage& TrailBitmap() const { return trail_; }
    const QImage& MarkerBitmap() const { return markers_; }

private:
    QImage surface_;
    QImage trail_;
    QImage markers_;
    QFont font_;
};

}  // namespace dravik
