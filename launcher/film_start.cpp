#include "film_start.h"

#include "parameter_file.h"
#include "program_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const QStringList FilmNames{"quenby", "tovik", "marlo", "sadrel", "pembly"};

// The installed film folder, when the launcher has one; empty otherwise.
QString& InstalledFilms()
{
    static QString folder;
    return folder;
}

// How often the builds' error channels are passed on and ended builds collected.
constexpr int PollIntervalMs = 200;
// What of a failed build's error channel the message shows: its last lines.
constexpr int ShownLines = 12;

// A build someone ended on purpose (the session, a kill) is no failure to report.
bool EndedOnPurpose(int signal)
{
    return signal == SIGTERM || signal == SIGINT || signal == SIGKILL || signal == SIGHUP;
}

}  // namespace

QString LastLinesOf(QFile& file, int lines)
{
    // A line longer than this is cut: its beginning, which names the file and the cause, stays.
    constexpr int LongestLine = 300;
    constexpr qint64 TailBytes = 16 * 1024;
    const qint64 from = std::max<qint64>(0, file.size() - TailBytes);
    if (!file.seek(from))
        return {};
    QList<QByteArray> said = file.read(TailBytes).trimmed().split('\n');
    bool firstIsPart = from > 0 && said.size() <= lines;
    if (said.size() > lines)
        said = said.mid(said.size() - lines);
    // The first line shown began before the end read: its beginning is looked for backwards.
    for (qint64 at = from; firstIsPart && at > 0;) {
        const qint64 start = std::max<qint64>(0, at - TailBytes);
        if (!file.seek(start))
            break;
        const QByteArray block = file.read(at - start);
        const qsizetype lineEnd = block.lastIndexOf('\n');
        at = lineEnd >= 0 ? start + lineEnd + 1 : start;
        if ((lineEnd >= 0 || at == 0) && file.seek(at)) {
            said[0] = file.read(LongestLine + 1);
            firstIsPart = false;
        }
    }
    QStringList shown;
    for (const QByteArray& line : said) {
        const QString text = QString::fromLocal8Bit(line.trimmed());
        shown << (text.size() > LongestLine ? text.left(LongestLine) + QStringLiteral(" [...]") : text);
    }
    return shown.join(QLatin1Char('\n'));
}

void UseFilmFolders(const QString& installedFromProgram)
{
    const QDir installed(QCoreApplication::applicationDirPath() + QLatin1Char('/') + installedFromProgram);
    InstalledFilms() = installed.exists() ? installed.canonicalPath() : QString();
    if (InstalledFilms().isEmpty())
        return;
    for (const QString& film : FilmNames)
        if (QDir(film).exists())
            return;
    QDir::setCurrent(InstalledFilms());
}

QString FilmFolder(const QString& film)
{
    if (InstalledFilms().isEmpty() || QDir(film).exists())
        return film;
    return InstalledFilms() + QLatin1Char('/') + film;
}

QString FilmProgramFile(const QString& film)
{
    return FilmFolder(film) + QLatin1Char('/') + film;
}

FilmBuilds::FilmBuilds(QObject* parent)
    : QObject(parent)
{
    connect(&poll, &QTimer::timeout, this, &FilmBuilds::Collect);
    poll.start(PollIntervalMs);
}

FilmBuilds::~FilmBuilds()
{
    // The builds run on; what they said so far still reaches the launcher's error channel.
    for (Build& build : builds)
        PassOn(build);
}

FilmStartResult FilmBuilds::Start(const QString& film, const QString& runFolder, bool startEmptyFilm)
{
    const QFileInfo program(FilmProgramFile(film));
    if (!program.isFile())
        return {FilmStart::ProgramMissing, {}};
    if (!program.isExecutable())
        return {FilmStart::ProgramNotRunnable, {}};
    const RunModeReading runMode = ReadFilmRunMode(runFolder);
    if (runMode.mode == FilmRunMode::Refused)
        return {FilmStart::ParametersRefused, runMode.problem};
    if (runMode.mode == FilmRunMode::PlaysBack) {
        // A film a killed recorder was putting in place is read from there, as the build reads it.
        const QFileInfo pending(runFolder + QStringLiteral("/.records-new/film.dat"));
        const QFileInfo filmFile(pending.exists() ? pending.filePath() : runFolder + QStringLiteral("/film.dat"));
        if (!filmFile.isFile())
            return {FilmStart::NotRecorded, {}};
        // What a recording killed at its start leaves; the build plays it as the crystal at rest.
        if (filmFile.size() == 0 && !startEmptyFilm)
            return {FilmStart::FilmEmpty, {}};
    }

    // The error channel goes to a file, not a pipe: a build outliving the launcher must not
    // die of writing into a pipe nobody reads.
    auto errors = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/md2d-launcher-XXXXXX"));
    if (!errors->open())
        return {FilmStart::StartFailed, errors->errorString()};
    // The absolute path keeps the program from being looked up anywhere else once the child
    // has changed into the film folder; it is executed directly, so no shell ever reads it.
    const QByteArray path = QFile::encodeName(program.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(QDir(runFolder).absolutePath());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawn_file_actions_adddup2(&actions, errors->handle(), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* const arguments[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return {FilmStart::StartFailed, QString::fromLocal8Bit(strerror(failed))};
    builds.push_back({pid, film, runFolder, std::move(errors)});
    return {FilmStart::Started, {}};
}

void FilmBuilds::PassOn(Build& build)
{
    build.errors->seek(build.passedOn);
    const QByteArray fresh = build.errors->readAll();
    build.passedOn += fresh.size();
    if (!fresh.isEmpty()) {
        std::fwrite(fresh.constData(), 1, fresh.size(), stderr);
        std::fflush(stderr);
    }
}

void FilmBuilds::Collect()
{
    for (auto it = builds.begin(); it != builds.end();) {
        PassOn(*it);
        int status = 0;
        if (waitpid(it->pid, &status, WNOHANG) != it->pid) {
            ++it;
            continue;
        }
        PassOn(*it);
        QString how;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            how = Tr("It ended with exit status %1.").arg(WEXITSTATUS(status));
        else if (WIFSIGNALED(status) && !EndedOnPurpose(WTERMSIG(status)))
            how = Tr("It was ended by signal %1 (%2).")
                      .arg(WTERMSIG(status))
                      .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
        if (!how.isEmpty()) {
            const QString said = LastLinesOf(*it->errors, ShownLines);
            const QString film = it->film, runFolder = it->runFolder;
            it = builds.erase(it);
            emit BuildFailed(film, runFolder, said.isEmpty() ? how : said + QStringLiteral("\n\n") + how);
            // The receiver may have shown a modal message, in which this very list changed.
            return;
        }
        it = builds.erase(it);
    }
}
