#include "raster.h"

#include <algorithm>

namespace dravik::raster {
namespace {

// Direct access to an image's pixels, taken once per drawing call: scanLine()
// checks for sharing on every use, which costs more than the writes here.
struct Pixels {
    explicit Pixels(QImage& image)
        : bits(image.bits()), stride(image.bytesPerLine()), width(image.width()), height(image.height())
    {
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride); }
    void Set(int x, int y, QRgb colour) const
    {
        if (Inside(x, y))
            Row(y)[x] = colour;
    }

    uchar* bits;
    qsizetype stride;
    int width;
    int height;
};

}  // namespace

void Pixel(QImage& image, int x, int y, QRgb colour) { Pixels(image).Set(x, y, colour); }

void Line(QImage& image, int x0, int y0, int x1, int y1, QRgb colour)
{
    const Pixels p(image);
    if (y0 == y1) {
        if (y0 < 0 || y0 >= p.height)
            return;
        // Drawn left to right either way; the end point stays out.
        const int from = x1 >= x0 ? x0 : x1 + 1;
        const int to = x1 >= x0 ? x1 : x0 + 1;
        QRgb* row = p.Row(y0);
        std::fill(row + std::clamp(from, 0, p.width), row + std::clamp(to, 0, p.width), colour);
    } else if (x0 == x1) {
        const int step = y1 >= y0 ? 1 : -1;
        for (int y = y0; y != y1; y += step)
            p.Set(x0, y, colour);
    }
}

void Rectangle(QImage& image, int left, int top, int right, int bottom, QRgb colour)
{
    const Pixels p(image);
    const int x0 = std::max(left, 0), x1 = std::min(right, p.width);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, p.height);
    for (int y = y0; y < y1; ++y)
        std::fill(p.Row(y) + x0, p.Row(y) + std::max(x0, x1), colour);
}

void SmallDisc(QImage& image, int x, int y, QRgb pen, QRgb brush)
{
    // Columns x − 2 .. x + 1 and rows y − 2 .. y + 1; the corners stay untouched.
    const Pixels p(image);
    if (p.Inside(x - 2, y - 2) && p.Inside(x + 1, y + 1)) {
        QRgb* r0 = p.Row(y - 2) + x - 2;
        QRgb* r1 = p.Row(y - 1) + x - 2;
        QRgb* r2 = p.Row(y) + x - 2;
        QRgb* r3 = p.Row(y + 1) + x - 2;
        r0[1] = r0[2] = pen;
        r1[0] = r1[3] = pen;
        r1[1] = r1[2] = brush;
        r2[0] = r2[3] = pen;
        r2[1] = r2[2] = brush;
        r3[1] = r3[2] = pen;
        return;
    }
    static constexpr char shape[4][5] = {".oo.", "o##o", "o##o", ".oo."};
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            if (const char c = shape[dy][dx]; c != '.')
                p.Set(x - 2 + dx, y - 2 + dy, c == 'o' ? pen : brush);
}

}  // namespace dravik::raster
