#include "film_recording.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

namespace {

// A compiled-in resource or a small file.
QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the lines of a growing file: one line of "energie.dat" per recorded frame.
class LineCounter {
public:
    explicit LineCounter(QString path)
        : path_(std::move(path))
    {
    }

    long Update()
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(read_))
            return lines_;
        const QByteArray fresh = file.readAll();
        read_ += fresh.size();
        lines_ += fresh.count('\n');
        return lines_;
    }

private:
    QString path_;
    qint64 read_ = 0;
    long lines_ = 0;
};

// The recorder's last words on its error channel, for the message box.
QString LastLine(const QByteArray& output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last().trimmed());
}

// The recording's scratch folder is locked while its launcher lives: one whose lock is free was
// left by a launcher that was killed, and goes at the next recording.
class FolderLock {
public:
    explicit FolderLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

void RemoveStaleRecordings(const QDir& folder)
{
    for (const QString& name : folder.entryList({QStringLiteral(".recording-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QString path = folder.filePath(name);
        if (FolderLock(path).Held())
            QDir(path).removeRecursively();
    }
}

// Why a record in the folder cannot be replaced by a new one, or an empty text: it must be
// missing or a regular file, or the recording would replace one record and not the other.
QString RecordsProblem(const QDir& folder, const QStringList& records)
{
    for (const QString& record : records) {
        const QFileInfo info(folder.filePath(record));
        if (!info.exists() && !info.isSymLink())
            continue;
        const QString kind = info.isSymLink() ? QStringLiteral("a symbolic link")
                             : info.isDir()   ? QStringLiteral("a folder")
                             : !info.isFile() ? QStringLiteral("not a regular file")
                                              : QString();
        if (!kind.isEmpty())
            return QStringLiteral("\"%1\" is %2, not a record. Move it out of the film folder, then record again.")
                .arg(info.filePath(), kind);
    }
    return {};
}

// Moves the finished records from the scratch folder into the film folder, both or neither:
// the records they replace wait in the scratch folder until both are in place.
QString PutRecordsInPlace(const QDir& folder, const QTemporaryDir& scratch, const QStringList& records)
{
    QStringList kept, placed;
    auto undo = [&] {
        for (const QString& record : placed)
            QFile::rename(folder.filePath(record), scratch.filePath(record));
        for (const QString& record : kept)
            QFile::rename(scratch.filePath(QStringLiteral("old-") + record), folder.filePath(record));
    };
    for (const QString& record : records) {
        if (!QFileInfo::exists(folder.filePath(record)))
            continue;
        if (!QFile::rename(folder.filePath(record), scratch.filePath(QStringLiteral("old-") + record))) {
            undo();
            return QStringLiteral("\"%1\" cannot be replaced; the folder is as it was.").arg(folder.filePath(record));
        }
        kept << record;
    }
    for (const QString& record : records) {
        if (!QFile::rename(scratch.filePath(record), folder.filePath(record))) {
            undo();
            return QStringLiteral("\"%1\" cannot be put in place; the folder is as it was.").arg(folder.filePath(record));
        }
        placed << record;
    }
    return {};
}

}  // namespace

std::optional<FilmRecipe> BuiltInRecipe(const QString& directory)
{
    const QString base = QStringLiteral(":/recipes/") + directory;
    FilmRecipe recipe;
    recipe.script = ReadResource(base + QStringLiteral("/script.txt"));
    bool seedRead = false;
    for (const QByteArray& line : ReadResource(base + QStringLiteral("/recipe")).split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 2)
            continue;
        bool ok = false;
        if (words[0] == "seed") {
            recipe.seed = words[1].toUInt(&ok);
            seedRead = ok;
        } else if (words[0] == "frames") {
            recipe.frames = words[1].toLong(&ok);
            if (!ok)
                recipe.frames = 0;
        }
    }
    if (recipe.script.isEmpty() || !seedRead || recipe.frames <= 0)
        return std::nullopt;
    return recipe;
}

QString RecorderBesideLauncher()
{
    const QFileInfo recorder(QCoreApplication::applicationDirPath() + QStringLiteral("/filmrec"));
    return recorder.isFile() && recorder.isExecutable() ? recorder.absoluteFilePath() : QString();
}

RecordingResult RecordFilm(const QString& directory, const FilmRecipe& recipe, const QString& recorder,
                           QWidget* parent)
{
    const QDir folder(directory);
    // The film moves last: a film in place always has its energy log beside it.
    const QStringList records{QStringLiteral("energie.dat"), QStringLiteral("film.dat")};
    if (const QString problem = RecordsProblem(folder, records); !problem.isEmpty())
        return {RecordingResult::Failed, problem};
    RemoveStaleRecordings(folder);
    // Inside the film folder, so that the finished records move into place by a rename.
    QTemporaryDir scratch(folder.absoluteFilePath(QStringLiteral(".recording-XXXXXX")));
    if (!scratch.isValid())
        return {RecordingResult::Failed,
                QStringLiteral("The folder %1 cannot take a recording: %2.\n\n"
                               "A film is recorded into its own folder, so that folder must be writable. Ask whoever "
                               "installed the films to record them, or copy the films' folder to a place where you "
                               "may write and start the launcher there.")
                    .arg(folder.absolutePath(), scratch.errorString())};
    const FolderLock scratchLock(scratch.path());
    for (const QString& input : folder.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        if (!records.contains(input) && !QFile::copy(folder.filePath(input), scratch.filePath(input)))
            return {RecordingResult::Failed, QStringLiteral("\"%1\" cannot be copied for the recording.").arg(folder.filePath(input))};
    }
    QFile script(scratch.filePath(QStringLiteral("script.txt")));
    if (!script.open(QIODevice::WriteOnly) || script.write(recipe.script) != recipe.script.size() || !script.flush())
        return {RecordingResult::Failed, QStringLiteral("\"%1\" cannot be written.").arg(script.fileName())};
    script.close();

    QProcess process;
    process.setProgram(recorder);
    process.setArguments({QStringLiteral("--dir"), scratch.path(), QStringLiteral("--seed"), QString::number(recipe.seed),
                          QStringLiteral("--frames"), QString::number(recipe.frames), QStringLiteral("--script"),
                          script.fileName()});
    process.setStandardOutputFile(QProcess::nullDevice());
    // The recorder ends with the launcher: killed, the launcher cannot stop it any other way.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // A file rather than a pipe: nobody reads a pipe while the loop waits, and a full one would stall the recorder.
    const QString log = scratch.filePath(QStringLiteral("filmrec.log"));
    process.setStandardErrorFile(log);

    QProgressDialog progress(QStringLiteral("Recording film %1 ...").arg(folder.dirName()), QStringLiteral("Cancel"), 0,
                             static_cast<int>(recipe.frames), parent);
    progress.setWindowTitle(QStringLiteral("Recording"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    LineCounter frames(scratch.filePath(QStringLiteral("energie.dat")));
    QTimer poll;
    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
        // The last step shows only when the recording is complete.
        progress.setValue(static_cast<int>(std::min(frames.Update(), recipe.frames - 1)));
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        process.kill();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    poll.start(200);
    progress.show();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    poll.stop();
    process.waitForFinished(5000);

    if (cancelled)
        return {RecordingResult::Cancelled, {}};
    if (process.error() == QProcess::FailedToStart)
        return {RecordingResult::Failed, QStringLiteral("\"%1\" could not be started: %2").arg(recorder, process.errorString())};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {RecordingResult::Failed,
                QStringLiteral("filmrec stopped: %1").arg(LastLine(ReadResource(log)))};
    if (const long done = frames.Update(); done != recipe.frames)
        return {RecordingResult::Failed, QStringLiteral("filmrec ended after %1 of %2 frames.").arg(done).arg(recipe.frames)};
    if (const QString problem = PutRecordsInPlace(folder, scratch, records); !problem.isEmpty())
        return {RecordingResult::Failed, problem};
    progress.setValue(static_cast<int>(recipe.frames));
    return {RecordingResult::Recorded, {}};
}
