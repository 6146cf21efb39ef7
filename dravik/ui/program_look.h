#pragma once

#include <QFont>
#include <QIcon>
#include <QRgb>

// What the program's windows share: font, icon and the button-face colour.
namespace dravik {

// The closest sans-serif font to the 8-point "MS Sans Serif" the windows
// were laid out for (11 pixels high).
QFont ProgramFont();

// A 32 × 32, 16-colour picture of the piston box.
QIcon ProgramIcon();

// The desktop's colour of button surfaces, read when it is needed.
QRgb ButtonFace();

}  // namespace dravik
