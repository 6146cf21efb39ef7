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
#include <climits>
#include <csignal>
#include <utility>

namespace {

// A compiled-in resource or a small file.
QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a record: one line of "energie.dat" per recorded frame.
long long CountLines(const QString& path)
{
    QFile file(path);
    long long lines = 0;
    if (file.open(QIODevice::ReadOnly))
        while (!file.atEnd())
            lines += file.read(1 << 16).count('\n');
    return lines;
}

constexpr char ProgressPrefix[] = "progress: ";

// The recorder's last words on its error channel besides its progress, for the message box.
QString LastLine(const QByteArray& output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (!line->startsWith(ProgressPrefix))
            return QString::fromLocal8Bit(line->trimmed());
    return {};
}

// The recorder's progress lines "progress: DONE of TOTAL frames" in its growing log.
class ProgressReader {
public:
    explicit ProgressReader(QString path)
        : path_(std::move(path))
    {
    }

    void Update()
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(read_))
            return;
        pending_ += file.readAll();
        read_ = file.pos();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            const QList<QByteArray> words = line.split(' ');
            if (line.startsWith(ProgressPrefix) && words.size() == 5 && words[2] == "of") {
                done = words[1].toLongLong();
                total = words[3].toLongLong();
            }
        }
    }

    long long done = 0, total = 0;  // 0 of 0 until the recorder said

private:
    QString path_;
    qint64 read_ = 0;
    QByteArray pending_;
};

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

std::optional<FilmRecipe> RecipeFor(const QString& film, const QString& folder)
{
    const QDir own(folder);
    if (own.exists(QStringLiteral("recipe")) && own.exists(QStringLiteral("script.txt")))
        return FilmRecipe{ReadResource(own.filePath(QStringLiteral("recipe"))),
                          ReadResource(own.filePath(QStringLiteral("script.txt")))};
    const QString base = QStringLiteral(":/recipes/") + film;
    FilmRecipe recipe{ReadResource(base + QStringLiteral("/recipe")), ReadResource(base + QStringLiteral("/script.txt"))};
    if (recipe.recipe.isEmpty() || recipe.script.isEmpty())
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
    // The recipe and script go with the recording, so that it follows them as they were when it began.
    QFile script(scratch.filePath(QStringLiteral("script.txt")));
    QFile recipeFile(scratch.filePath(QStringLiteral("recipe")));
    for (auto [file, text] : {std::pair{&script, &recipe.script}, std::pair{&recipeFile, &recipe.recipe}}) {
        if (!file->open(QIODevice::WriteOnly) || file->write(*text) != text->size() || !file->flush())
            return {RecordingResult::Failed, QStringLiteral("\"%1\" cannot be written.").arg(file->fileName())};
        file->close();
    }

    QProcess process;
    process.setProgram(recorder);
    process.setArguments({QStringLiteral("--dir"), scratch.path(), QStringLiteral("--recipe"), recipeFile.fileName(),
                          QStringLiteral("--script"), script.fileName(), QStringLiteral("--progress-lines")});
    process.setStandardOutputFile(QProcess::nullDevice());
    // The recorder ends with the launcher: killed, the launcher cannot stop it any other way.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // A file rather than a pipe: nobody reads a pipe while the loop waits, and a full one would stall the recorder.
    const QString log = scratch.filePath(QStringLiteral("filmrec.log"));
    process.setStandardErrorFile(log);

    // Busy until the recorder has read the recipe and says how many frames it records.
    QProgressDialog progress(QStringLiteral("Recording film %1 ...").arg(folder.dirName()), QStringLiteral("Cancel"), 0, 0,
                             parent);
    progress.setWindowTitle(QStringLiteral("Recording"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    ProgressReader said(log);
    QTimer poll;
    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
        said.Update();
        if (said.total <= 0)
            return;
        // A dialog counts in int; a longer recording is shown in proportion.
        const double scale = std::min(1.0, double(INT_MAX) / double(said.total));
        progress.setMaximum(int(double(said.total) * scale));
        // The last step shows only when the recording is complete.
        progress.setValue(int(double(std::min(said.done, said.total - 1)) * scale));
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
    said.Update();
    if (const long long done = CountLines(scratch.filePath(QStringLiteral("energie.dat")));
        said.total <= 0 || done != said.total)
        return {RecordingResult::Failed, QStringLiteral("filmrec ended after %1 of %2 frames.").arg(done).arg(said.total)};
    if (const QString problem = PutRecordsInPlace(folder, scratch, records); !problem.isEmpty())
        return {RecordingResult::Failed, problem};
    progress.setValue(progress.maximum());
    return {RecordingResult::Recorded, {}};
}
