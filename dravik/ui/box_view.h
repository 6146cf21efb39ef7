#pragma once

#include "piston_box.h"

#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <optional>

namespace dravik {

// Pens and brush of the particle box, made at every Start in the colours of
// that moment (button face follows the desktop's palette).
struct BoxDrawingTools {
    QRgb GreenPen;
    QRgb FacePen;
    QRgb YellowPen;
    QRgb FaceBrush;
};

// The particle box as drawn on the main window's client area. The picture is
// kept in an off-screen image of the whole client area so that the window can
// show it at any time; drawing changes only what moved by at least a pixel.
class BoxView {
public:
    BoxView(int clientWidth, int clientHeight, QRgb face);

    // The client-area picture, for the window to show.
    const QImage& Image() const { return image_; }
    // The part of the client area that box drawing can change visibly.
    static QRect BoxArea() { return {0, 0, 312, 416}; }

    void ApplyScale(int position, QRgb face);
    void SetScales();
    void ClearArea(QRgb face);
    void DrawBox(QRgb colour);

    void AcquireTools(QRgb face);
    void ReleaseTools();

    // Remembers where the discs of the previous run are, so that the first
    // frame erases them.
    void RememberDiscs(const PistonBox& box);
    void SetPistonRow(int row) { PistonRow = row; }

    // Particles and piston after a time step.
    void DrawParticles(const PistonBox& box, bool markFlag);

    int Column(double x) const { return ToPixel((x - 50) * ScaleX + BoxLeft); }
    int Row(double y) const { return 450 - ToPixel((y - 40) * ScaleY + 40); }

    int BoxLeft = 75;
    int BoxRight = 225;
    int BoxBase = 40;
    int BoxTop = 190;
    double ScaleX = 0;
    double ScaleY = 0;
    int DiscCol[Slots] = {};
    int DiscRow[Slots] = {};
    int PistonRow = 0;

private:
    // Rounds halves to even, like every pixel conversion of the program. A
    // piston that has risen far out of sight must still give a valid row.
    static int ToPixel(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e6, 1e6))); }

    QImage image_;
    std::optional<BoxDrawingTools> tools_;
};

}  // namespace dravik
