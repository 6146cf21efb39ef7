#include "film_start.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

QString FilmProgramFile(const QString& directory)
{
    return directory + QLatin1Char('/') + directory;
}

bool StartFilmBuild(const QString& directory)
{
    const QFileInfo program(FilmProgramFile(directory));
    if (!program.isFile())
        return false;
    // The absolute path keeps the program from being looked up anywhere else once the child
    // has changed into the film folder; QProcess executes it directly, so no shell ever
    // reads the path.
    QProcess::startDetached(program.absoluteFilePath(), {}, QDir(directory).absolutePath());
    return true;
}
