#include "raster.h"

#include <algorithm>

namespace dravik::raster {

void Pixel(QImage& image, int x, int y, QRgb colour)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
}

void Line(QImage& image, int x0, int y0, int x1, int y1, QRgb colour)
{
    if (y0 == y1) {
        const int step = x1 >= x0 ? 1 : -1;
        for (int x = x0; x != x1; x += step)
            Pixel(image, x, y0, colour);
    } else if (x0 == x1) {
        const int step = y1 >= y0 ? 1 : -1;
        for (int y = y0; y != y1; y += step)
            Pixel(image, x0, y, colour);
    }
}

void Rectangle(QImage& image, int left, int top, int right, int bottom, QRgb colour)
{
    const int x0 = std::max(left, 0), x1 = std::min(right, image.width());
    const int y0 = std::max(top, 0), y1 = std::min(bottom, image.height());
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + x0, row + std::max(x0, x1), colour);
    }
}

void SmallDisc(QImage& image, int x, int y, QRgb pen, QRgb brush)
{
    // Rows x − 2 .. x + 1 and y − 2 .. y + 1; the corners stay untouched.
    static constexpr char shape[4][5] = {".oo.", "o##o", "o##o", ".oo."};
    for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 4; ++dx) {
            const char c = shape[dy][dx];
            if (c != '.')
                Pixel(image, x - 2 + dx, y - 2 + dy, c == 'o' ? pen : brush);
        }
    }
}

}  // namespace dravik::raster
