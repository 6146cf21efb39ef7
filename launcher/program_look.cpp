#include "program_look.h"

#include "program_icon.xpm"

QFont ProgramFont()
{
    // The layout was drawn for the first face; the faces after it have nearly its widths, so
    // the longest descriptions still fit their boxes. The style hint keeps any last resort sans-serif.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans")});
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QPixmap ProgramIcon()
{
    return QPixmap(program_icon);
}
