// Writes the program icons of the launcher and dravik as PNG files for the desktop menu and the
// web edition's manifest, taken from the programs' own icons so that menu and window show the
// same picture.
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

#include "../launcher/program_look.h"
#include "../dravik/ui/program_look.h"

namespace {
// The icons are 32 x 32 pixel art; larger sizes repeat each pixel so that they stay sharp.
bool WriteSizes(const QImage& icon, const QString& folder, const QString& name)
{
    for (int size : {32, 64, 128, 192, 512}) {
        const QString path = QStringLiteral("%1/%2x%2/%3.png").arg(folder).arg(size).arg(name);
        if (!icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path, "PNG")) {
            std::fprintf(stderr, "write_icons: %s: cannot be written\n", qPrintable(path));
            return false;
        }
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_icons FOLDER LAUNCHER_NAME DRAVIK_NAME\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    return WriteSizes(ProgramIcon().toImage(), folder, QString::fromLocal8Bit(argv[2])) &&
                   WriteFavicon(ProgramIcon().toImage().scaled(32, 32), folder) &&
                   WriteSizes(dravik::ProgramIcon().pixmap(32, 32).toImage(), folder, QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
