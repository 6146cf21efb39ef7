#include "film_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// "parameter.dat" is read by counting blank-separated words; the run mode is the word after
// the labels of its ninth group, at this place in every valid file.
constexpr int RunModeWord = 36;

}  // namespace

QString FilmProgramFile(const QString& directory)
{
    return directory + QLatin1Char('/') + directory;
}

bool FilmPlaysBack(const QString& directory)
{
    QFile file(directory + QStringLiteral("/parameter.dat"));
    // Only a plain file: opening a pipe of that name would wait for a writer.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return true;
    // Far more than a valid file holds; a huge or endless file is not read whole.
    const QByteArray text = file.read(64 * 1024);
    const QList<QByteArray> words = text.simplified().split(' ');
    return words.size() <= RunModeWord || words[RunModeWord] != "1";
}

FilmStartResult StartFilmBuild(const QString& directory)
{
    const QFileInfo program(FilmProgramFile(directory));
    if (!program.isFile())
        return {FilmStart::ProgramMissing, {}};
    if (!program.isExecutable())
        return {FilmStart::ProgramNotRunnable, {}};
    // An empty film is what a recording killed at its start leaves; it shows nothing.
    const QFileInfo film(directory + QStringLiteral("/film.dat"));
    if (FilmPlaysBack(directory) && !(film.isFile() && film.size() > 0))
        return {FilmStart::NotRecorded, {}};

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
