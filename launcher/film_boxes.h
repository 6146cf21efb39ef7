#pragma once

#include "text_marker.h"

// The launcher window's film boxes and key hints, free of Qt: the launcher builds its window from
// them and the web edition writes its launcher page from them, so both show the same texts.

struct FilmBox {
    const char* box;
    int top;
    const char* caption;
    const char* firstLabel;
    const char* firstLine;
    const char* secondLabel;  // nullptr for a one-line description
    const char* secondLine;
    const char* button;
    const char* directory;  // the film's folder, and its name in the web edition's film.html?film=
};

// In the window's order. The first lines of the first two boxes end with a blank, as they always have.
inline constexpr FilmBox FilmBoxes[] = {
    {"GroupBox1", 24, TrNoop("Film tovik"), "Label1", TrNoop("Phase transition austenite -> martensite upon cooling. "),
     "Label2", TrNoop("Reverse transition upon reheating. 230 particles."), "Button1", "tovik"},
    {"GroupBox2", 104, TrNoop("Film marlo"), "Label3", TrNoop("Phase transition austenite -> martensite upon cooling. "),
     "Label4", TrNoop("Reverse transition upon reheating. 41 particles."), "Button2", "marlo"},
    {"GroupBox3", 184, TrNoop("Film sadrel"), "Label5", TrNoop("Twin formation in a austenite -> martensite phase transition"),
     "Label6", TrNoop("298 particles."), "Button3", "sadrel"},
    {"GroupBox4", 264, TrNoop("Film pembly"), "Label7", TrNoop("Twin formation in a austenite -> martensite phase transition"),
     "Label8", TrNoop("752 particles."), "Button4", "pembly"},
    {"GroupBox5", 344, TrNoop("Film quenby"), "Label12", TrNoop("Loading of a shape memory body of 41 particles."),
     nullptr, nullptr, "Button5", "quenby"},
};

struct KeyHint {
    const char* label;
    int top;
    const char* text;
};

inline constexpr KeyHint KeyHints[] = {
    {"Label9", 432, TrNoop("Press \"w\" to start and pause the animation")},
    {"Label11", 448, TrNoop("Press \"q\" to quit")},
    {"Label10", 464, TrNoop("Press \"V\" to magnify the graphs")},
    {"Label13", 480, TrNoop("Press \"v\" to shrink the graphs")},
};
