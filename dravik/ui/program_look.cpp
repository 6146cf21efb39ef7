/*
 * Supplies the look the windows share: a font resolved through a list of sans-serif family names,
 * an icon painted at run time, and the palette's button colour.
 */
#include "program_look.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace dravik {

QFont ProgramFont()
{
    // Metric-compatible stand-ins first; DejaVu Sans is always there.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A pixel size keeps the text 11 pixels high on any screen resolution, where a point size
    // would scale.
    font.setPixelSize(11);
    return font;
}

QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(192, 192, 192));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    // Three black sides of the box, open at the top, then a green bar across it and six small
    // rings, one of them red.
    p.drawLine(3, 4, 3, 28);
    p.drawLine(3, 28, 28, 28);
    p.drawLine(28, 28, 28, 4);
    p.fillRect(4, 10, 24, 3, QColor(0, 128, 0));
    p.setPen(QColor(0, 128, 0));
    for (const QPoint c : {QPoint(8, 24), QPoint(14, 20), QPoint(21, 24), QPoint(11, 16), QPoint(23, 17)})
        p.drawEllipse(c, 2, 2);
    p.setPen(QColor(255, 0, 0));
    p.drawEllipse(QPoint(17, 25), 2, 2);
    return QIcon(pixmap);
}

QRgb ButtonFace() { return QApplication::palette().color(QPalette::Button).rgb(); }

}  // namespace dravik
