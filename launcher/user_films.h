#pragma once

#include "film_start.h"

#include <QString>

class QObject;

// A prepared film recorded again by the user (with "filmrec --film NAME" or with Record when
// the film folder belongs to someone else, as the installed one belongs to root) lives in the
// user's own film folder. The launcher plays it there, with the build of the film folder, in
// place of the film beside the build.

// The user's folder for film folder `directory`: $XDG_DATA_HOME/md2d-suite/films/<directory>,
// where filmrec --film puts it.
QString UserFilmFolder(const QString& directory);

// Whether the user's folder holds a recorded film.
bool UserFilmRecorded(const QString& directory);

// Starts the build of film folder `directory` in the user's folder, as StartFilmBuild starts it
// in its own folder: a separate process, no arguments, no waiting.
FilmStartResult StartUserFilm(const QString& directory);

// Whether a recording for `directory` goes into the user's folder: the film folder is not
// ours to write.
bool RecordsIntoUserFolder(const QString& directory);

// Makes the user's folder and copies into it what it lacks of the film folder's inputs,
// recipe and script; false with the reason for the user.
bool PrepareUserFilmFolder(const QString& directory, QString& reason);

// The builds the launcher started run on their own; one that ended must still be collected,
// or it stays in the process table until the launcher quits. This happens where the launcher
// is the parent the system hands orphans to (the first process of a container, a session's
// child reaper). Starts a timer on `owner` that collects every ended film build.
void StartCollectingEndedFilms(QObject* owner);
