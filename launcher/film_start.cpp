#include "film_start.h"

#include "parameter_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

QString FilmProgramFile(const QString& directory)
{
    return directory + QLatin1Char('/') + directory;
}

FilmStartResult StartFilmBuild(const QString& directory, bool startEmptyFilm)
{
    const QFileInfo program(FilmProgramFile(directory));
    if (!program.isFile())
        return {FilmStart::ProgramMissing, {}};
    if (!program.isExecutable())
        return {FilmStart::ProgramNotRunnable, {}};
    const RunModeReading runMode = ReadFilmRunMode(directory);
    if (runMode.mode == FilmRunMode::Refused)
        return {FilmStart::ParametersRefused, runMode.problem};
    if (runMode.mode == FilmRunMode::PlaysBack) {
        const QFileInfo film(directory + QStringLiteral("/film.dat"));
        if (!film.isFile())
            return {FilmStart::NotRecorded, {}};
        // What a recording killed at its start leaves; the build plays it as the crystal at rest.
        if (film.size() == 0 && !startEmptyFilm)
            return {FilmStart::FilmEmpty, {}};
    }

    // The absolute path keeps the program from being looked up anywhere else once the child
    // has changed into the film folder; QProcess executes it directly, so no shell ever
    // reads the path.
    QProcess process;
    process.setProgram(program.absoluteFilePath());
    process.setWorkingDirectory(QDir(directory).absolutePath());
    if (!process.startDetached())
        return {FilmStart::StartFailed, process.errorString()};
    return {FilmStart::Started, {}};
}
