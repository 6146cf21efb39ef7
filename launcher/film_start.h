#pragma once

#include <QString>

// The program file of the build for film folder `directory`, relative to the working directory:
// the file named like the folder inside it, e.g. "tovik/tovik".
QString FilmProgramFile(const QString& directory);

// What became of a Play.
enum class FilmStart {
    Started,
    ProgramMissing,      // no program file: not built, or not laid out here
    ProgramNotRunnable,  // a file, but without execute permission
    ParametersRefused,   // the build would stop at its "parameter.dat"
    NotRecorded,         // a playback without a "film.dat" to read
    FilmEmpty,           // a playback of an empty "film.dat", not asked to start it
    StartFailed,         // the system refused to run it
};

struct FilmStartResult {
    FilmStart outcome;
    QString detail;  // the system's reason when the start failed; the fault of "parameter.dat"
};

// Starts the build of film folder `directory` as an independent process in that folder,
// without arguments and without waiting for it, once it has checked that the build can run
// and has a film to read. An empty film is started only when `startEmptyFilm` is set (the
// build shows it paused on the crystal at rest), so that the caller can offer a recording.
FilmStartResult StartFilmBuild(const QString& directory, bool startEmptyFilm = false);
