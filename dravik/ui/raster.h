#pragma once

#include <QImage>
#include <QRgb>

// Pixel-exact drawing on 32-bit images, following the window system's rules
// that the drawing was laid out for: a line leaves out its end point, a
// rectangle or ellipse leaves out its right and bottom edge. Everything is
// clipped to the image. The box and diagram redraw a few pixels per time
// step, so these write pixels directly instead of going through a painter.
namespace dravik::raster {

void Pixel(QImage& image, int x, int y, QRgb colour);

// Horizontal or vertical line from (x0, y0) towards (x1, y1), end excluded.
void Line(QImage& image, int x0, int y0, int x1, int y1, QRgb colour);

// Filled rectangle from (left, top) to (right, bottom), outline and fill in
// one colour, right and bottom edge excluded.
void Rectangle(QImage& image, int left, int top, int right, int bottom, QRgb colour);

// The ellipse from (x − 2, y − 2) to (x + 2, y + 2): a ring of outline pixels
// around a 2 × 2 interior filled with the brush colour.
void SmallDisc(QImage& image, int x, int y, QRgb pen, QRgb brush);

}  // namespace dravik::raster
