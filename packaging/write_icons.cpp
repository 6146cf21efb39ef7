// Writes the program icons of the launcher and dravik as PNG files for the desktop menu, taken
// from the programs' own icons so that menu and window show the same picture.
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
    for (int size : {32, 64, 128}) {
        const QString path = QStringLiteral("%1/%2x%2/%3.png").arg(folder).arg(size).arg(name);
        if (!icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path, "PNG")) {
            std::fprintf(stderr, "write_icons: %s: cannot be written\n", qPrintable(path));
            return false;
        }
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
                   WriteSizes(dravik::ProgramIcon().pixmap(32, 32).toImage(), folder, QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
