#pragma once

#include <QString>

// The program file of the build for film folder `directory`, relative to the working directory:
// the file named like the folder inside it, e.g. "tovik/tovik".
QString FilmProgramFile(const QString& directory);

// Whether the build in `directory` plays "film.dat" back: true unless the run mode in its
// "parameter.dat" is 1 (simulate). An unreadable "parameter.dat" counts as playback; the build
// reports the fault itself once it runs.
bool FilmPlaysBack(const QString& directory);

// What became of a Play.
enum class FilmStart {
    Started,
    ProgramMissing,      // no program file: not built, or not laid out here
    ProgramNotRunnable,  // a file, but without execute permission
    NotRecorded,         // a playback without a recorded "film.dat"
    StartFailed,         // the system refused to run it
};

struct FilmStartResult {
    FilmStart outcome;
    QString detail;  // the system's reason when the start failed
};

// Starts the build of film folder `directory` as an independent process in that folder,
// without arguments and without waiting for it, once it has checked that the build can run
// and has a film to show.
FilmStartResult StartFilmBuild(const QString& directory);
