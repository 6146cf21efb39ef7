#pragma once

#include <QString>

// A prepared film recorded again by the user (with "filmrec --film NAME" or with Record when
// the film folder belongs to someone else, as the installed one belongs to root) lives in the
// user's own film folder. It stands in for the film of a folder the user may not write: the
// launcher plays it there, with the build of the film folder. A folder the user may write (a
// copy of one's own, the source tree's) plays its own film.

// The user's folder for film `film`: $XDG_DATA_HOME/md2d-suite/films/<film>, or
// ~/.local/share/md2d-suite/films/<film> when XDG_DATA_HOME is not set or not an absolute path,
// as filmrec --film finds it. Empty when neither names a folder.
QString UserFilmFolder(const QString& film);

// Whether the user's folder holds a recorded film.
bool UserFilmRecorded(const QString& film);

// Whether film folder `folder` is not ours to write, so that a recording of its film goes into
// the user's folder and a film recorded there stands in for its own.
bool RecordsIntoUserFolder(const QString& folder);

// Makes the user's folder of film `film` and copies into it what it lacks of the inputs,
// recipe and script of its film folder `folder`; false with the reason for the user.
bool PrepareUserFilmFolder(const QString& film, const QString& folder, QString& reason);
