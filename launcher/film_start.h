#pragma once

#include <QString>

// The program file of the build for film folder `directory`, relative to the working directory:
// the file named like the folder inside it, e.g. "tovik/tovik".
QString FilmProgramFile(const QString& directory);

// Starts the build of film folder `directory` as an independent process in that folder,
// without arguments and without waiting for it. Returns false if its program file is missing;
// a program file that exists but cannot be run goes unreported.
bool StartFilmBuild(const QString& directory);
