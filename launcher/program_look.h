#pragma once

#include <QFont>
#include <QPixmap>

// The font of both windows: the classic 8-point dialog face, or the closest sans-serif one here.
QFont ProgramFont();

// The program icon, 32 x 32 pixels in a handful of colours.
QPixmap ProgramIcon();
