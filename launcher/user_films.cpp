#include "user_films.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QStringList FilmNames{"quenby", "tovik", "marlo", "sadrel", "pembly"};

// How often ended builds are collected: a zombie costs nothing but a process-table entry.
constexpr int CollectIntervalMs = 1000;

// Ended children of the launcher whose program is a film build, from the process table.
void CollectEndedFilms()
{
    const QString self = QString::number(getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so it ends at the last ')'.
        const QByteArray line = stat.readLine(512);
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QString name = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() >= 2 && rest[0] == "Z" && rest[1] == self.toLatin1() && FilmNames.contains(name))
            waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace

QString UserFilmFolder(const QString& directory)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/md2d-suite/films/")
        + directory;
}

bool UserFilmRecorded(const QString& directory)
{
    const QFileInfo film(UserFilmFolder(directory) + QStringLiteral("/film.dat"));
    return film.isFile() && film.size() > 0;
}

FilmStartResult StartUserFilm(const QString& directory)
{
    const QFileInfo program(FilmProgramFile(directory));
    if (!program.isFile())
        return {FilmStart::ProgramMissing, {}};
    if (!program.isExecutable())
        return {FilmStart::ProgramNotRunnable, {}};
    QProcess process;
    process.setProgram(program.absoluteFilePath());
    process.setWorkingDirectory(UserFilmFolder(directory));
    if (!process.startDetached())
        return {FilmStart::StartFailed, process.errorString()};
    return {FilmStart::Started, {}};
}

bool RecordsIntoUserFolder(const QString& directory)
{
    // Someone else's folder stays as it is even when the permissions would let us write.
    const QFileInfo folder(directory);
    return !folder.isWritable() || folder.ownerId() != getuid();
}

bool PrepareUserFilmFolder(const QString& directory, QString& reason)
{
    const QDir source(directory);
    const QDir target(UserFilmFolder(directory));
    if (!target.mkpath(QStringLiteral("."))) {
        reason = QStringLiteral("The folder %1 cannot be made.").arg(target.path());
        return false;
    }
    const QStringList records{QStringLiteral("film.dat"), QStringLiteral("energie.dat")};
    for (const QString& name : source.entryList({QStringLiteral("*.dat"), QStringLiteral("recipe"), QStringLiteral("script.txt")}, QDir::Files)) {
        if (records.contains(name) || target.exists(name))
            continue;
        if (!QFile::copy(source.filePath(name), target.filePath(name))) {
            reason = QStringLiteral("\"%1\" cannot be copied to %2.").arg(source.filePath(name), target.path());
            return false;
        }
    }
    return true;
}

void StartCollectingEndedFilms(QObject* owner)
{
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, &CollectEndedFilms);
    timer->start(CollectIntervalMs);
}
