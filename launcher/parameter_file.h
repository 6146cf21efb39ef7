#pragma once

#include <QByteArray>
#include <QString>

// What a film's build will do with its "parameter.dat".
enum class FilmRunMode {
    Simulates,   // run mode 1
    PlaysBack,   // any other whole number
    Refused,     // the build stops at the file before opening a window
};

struct RunModeReading {
    FilmRunMode mode;
    QString problem;  // for Refused: "<file>: line N: cause", as the build words it
};

// Reads `text`, the contents of the "parameter.dat" named `fileName`, word by word as the
// build does: the label words counted and at most 39 characters long, each value a whole
// token that converts by the rules of "%lf" or "%i" (0x hexadecimal, a leading 0 octal), in
// the C locale. The ranges of the values are the build's own to check and report.
RunModeReading ReadRunMode(const QByteArray& text, const QString& fileName);

// The same for the "parameter.dat" in film folder `directory`; a missing file, one that is
// not a plain file or one larger than the build reads is Refused too.
RunModeReading ReadFilmRunMode(const QString& directory);
