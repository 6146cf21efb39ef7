// Writes the program icons of the launcher and dravik as PNG files and SVG for the desktop menu
// and the web edition's manifest, taken from the programs' own icons so that menu and window
// show the same picture.
#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstdio>

#include "../launcher/program_look.h"
#include "../dravik/ui/program_look.h"

namespace {
// The icons are 32 x 32 pixel art on a square ground. Each size is the picture with the ground's
// corners rounded off (transparent), so that the icon sits on any panel as a tile; larger sizes
// repeat each pixel so that they stay sharp, smaller ones are smoothed.
QImage Tile(const QImage& art, int size)
{
    QImage tile(size, size, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
    painter.setClipPath(ground);
    painter.drawImage(0, 0, art.scaled(size, size, Qt::IgnoreAspectRatio,
                                       size < art.width() ? Qt::SmoothTransformation : Qt::FastTransformation));
    return tile;
}

bool WriteSizes(const QImage& art, const QString& folder, const QString& name, const QList<int>& sizes)
{
    for (int size : sizes) {
        const QString path = QStringLiteral("%1/%2x%2/%3.png").arg(folder).arg(size).arg(name);
        if (!Tile(art, size).save(path, "PNG")) {
            std::fprintf(stderr, "write_icons: %s: cannot be written\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

// The same tile as SVG: a square per run of equal pixels in a row, clipped to the rounded ground.
bool WriteScalable(const QImage& art, const QString& folder, const QString& name)
{
    const QImage pixels = art.convertToFormat(QImage::Format_RGB32);
    const int n = pixels.width();
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                 "viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">\n"
                                 "<clipPath id=\"ground\"><rect width=\"%1\" height=\"%1\" rx=\"%2\"/></clipPath>\n"
                                 "<g clip-path=\"url(#ground)\">\n")
                      .arg(n)
                      .arg(n / 8.0);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < n;) {
            const QRgb colour = pixels.pixel(x, y);
            int end = x + 1;
            while (end < n && pixels.pixel(end, y) == colour) ++end;
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" fill=\"%4\"/>\n")
                       .arg(x)
                       .arg(y)
                       .arg(end - x)
                       .arg(QColor(colour).name());
            x = end;
        }
    }
    svg += QStringLiteral("</g>\n</svg>\n");
    QFile file(QStringLiteral("%1/scalable/%2.svg").arg(folder, name));
    const QByteArray bytes = svg.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "write_icons: %s: cannot be written\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// The launcher's icon as "favicon.ico" for the web edition: an icon file holding one PNG image.
bool WriteFavicon(const QImage& icon, const QString& folder)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.save(&buffer, "PNG"))
        return false;
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Header: reserved, type 1 (icon), one image; its entry: 32 x 32, no palette, 1 plane,
    // 32 bits, the image's size and where it starts (after these 6 + 16 bytes).
    out << quint16(0) << quint16(1) << quint16(1) << quint8(icon.width()) << quint8(icon.height()) << quint8(0)
        << quint8(0) << quint16(1) << quint16(32) << quint32(png.size()) << quint32(22);
    ico += png;
    QFile file(folder + QStringLiteral("/favicon.ico"));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size() || !file.flush()) {
        std::fprintf(stderr, "write_icons: %s: cannot be written\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 4; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (argc < 5 || sizes.contains(0)) {
        std::fprintf(stderr, "usage: write_icons FOLDER LAUNCHER_NAME DRAVIK_NAME SIZE...\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString launcher = QString::fromLocal8Bit(argv[2]), dravik = QString::fromLocal8Bit(argv[3]);
    const QImage launcherArt = ProgramIcon().toImage(), dravikArt = dravik::ProgramIcon().pixmap(32, 32).toImage();
    return WriteSizes(launcherArt, folder, launcher, sizes) && WriteScalable(launcherArt, folder, launcher) &&
                   WriteFavicon(launcherArt.scaled(32, 32), folder) && WriteSizes(dravikArt, folder, dravik, sizes) &&
                   WriteScalable(dravikArt, folder, dravik)
               ? 0
               : 1;
}
