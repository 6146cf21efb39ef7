#include "film_recording.h"

#include "film_start.h"
#include "program_language.h"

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
#include <cerrno>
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
QString LastLine(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = LastLinesOf(file, 64).split(QLatin1Char('\n'));
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (!line->startsWith(QLatin1String(ProgressPrefix)))
            return *line;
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
        const QString kind = info.isSymLink() ? Tr("a symbolic link")
                             : info.isDir()   ? Tr("a folder")
                             : !info.isFile() ? Tr("not a regular file")
                                              : QString();
        if (!kind.isEmpty())
            return Tr("\"%1\" is %2, not a record. Move it out of the film folder, then record again.")
                .arg(info.filePath(), kind);
    }
    return {};
}

// The film folder's records lock, taken as every recorder of the suite takes it: a lock of the
// whole of ".records.lock" in the folder on its open file description, with the holder's
// "PID PROGRAM" in the file. A holder under Node has no such lock and says so; it holds the
// folder while it lives. The kernel drops the lock of a launcher that is killed.
class RecordsLock {
public:
    explicit RecordsLock(const QDir& folder)
        : fd_(::open(QFile::encodeName(folder.filePath(QStringLiteral(".records.lock"))).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644))
    {
        if (fd_ < 0)
            return;
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        char text[256] = {};
        const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
        const QList<QByteArray> words = QByteArray(text, n > 0 ? int(n) : 0).split('\n').value(0).split(' ');
        const int pid = words.value(0).toInt();
        const bool nodeHolderLives = QByteArray(text).contains("without a file lock") && pid > 0 && pid != ::getpid() &&
                                     (::kill(pid, 0) == 0 || errno == EPERM);
        if (::fcntl(fd_, F_OFD_SETLK, &whole) != 0 || nodeHolderLives) {
            holder_ = pid > 0 && words.size() > 1
                          ? QStringLiteral("%1 (process %2)").arg(QString::fromLocal8Bit(words.mid(1).join(' ')), QString::number(pid))
                          : Tr("another program");
            ::close(fd_);
            fd_ = -1;
            return;
        }
        const QByteArray own = QByteArray::number(::getpid()) + " launcher\n";
        if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, own.constData(), own.size(), 0) != own.size()) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RecordsLock()
    {
        if (fd_ < 0)
            return;
        // A holder's name left behind would name a process that no longer records.
        (void)!::ftruncate(fd_, 0);
        ::close(fd_);
    }
    RecordsLock(const RecordsLock&) = delete;
    RecordsLock& operator=(const RecordsLock&) = delete;
    bool Held() const { return fd_ >= 0; }
    // Who holds it, when another does.
    const QString& Holder() const { return holder_; }

private:
    int fd_;
    QString holder_;
};

// A replacement a killed recorder left half done: ".records-new" still holds records that go in place.
bool FinishReplacement(const QDir& folder, const QStringList& records)
{
    const QDir pending(folder.filePath(QStringLiteral(".records-new")));
    if (!pending.exists())
        return true;
    for (const QString& record : records)
        if (QFileInfo::exists(pending.filePath(record)) &&
            ::rename(QFile::encodeName(pending.filePath(record)).constData(),
                     QFile::encodeName(folder.filePath(record)).constData()) != 0)
            return false;
    return QDir(pending).removeRecursively();
}

// Puts the finished records of the scratch folder in the place of the film folder's, in one
// step that a kill cannot split, as filmrec does: the scratch folder becomes ".records-new" (from
// then on every reader takes the new records), then its records move to their places.
QString PutRecordsInPlace(const QDir& folder, const QTemporaryDir& scratch, const QStringList& records)
{
    const QByteArray pending = QFile::encodeName(folder.filePath(QStringLiteral(".records-new")));
    if (!FinishReplacement(folder, records) || ::rename(QFile::encodeName(scratch.path()).constData(), pending.constData()) != 0)
        return Tr("The recording cannot be put in place in %1; the folder is as it was.").arg(folder.absolutePath());
    // The film is the new one from the rename on: a record that cannot move out now is read
    // where it is, and the next recording moves it.
    FinishReplacement(folder, records);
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
    const QStringList records{QStringLiteral("energie.dat"), QStringLiteral("film.dat")};
    if (const QString problem = RecordsProblem(folder, records); !problem.isEmpty())
        return {RecordingResult::Failed, problem};
    // One recording per film folder: held until the recording is in place.
    // (A folder where the lock cannot even be made cannot take the scratch folder either, which says why.)
    const RecordsLock lock(folder);
    if (!lock.Holder().isEmpty())
        return {RecordingResult::Failed,
                Tr("%1 is being recorded by %2; one recording per film folder at a time. Wait until "
                                     "it ends, or end it, then record again.")
                          .arg(folder.absolutePath(), lock.Holder())};
    RemoveStaleRecordings(folder);
    // Inside the film folder, so that the finished records move into place by a rename.
    QTemporaryDir scratch(folder.absoluteFilePath(QStringLiteral(".recording-XXXXXX")));
    if (!scratch.isValid())
        return {RecordingResult::Failed,
                Tr("The folder %1 cannot take a recording: %2.\n\n"
                               "A film is recorded into its own folder, so that folder must be writable. Ask whoever "
                               "installed the films to record them, or copy the films' folder to a place where you "
                               "may write and start the launcher there.")
                    .arg(folder.absolutePath(), scratch.errorString())};
    const FolderLock scratchLock(scratch.path());
    for (const QString& input : folder.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        if (!records.contains(input) && !QFile::copy(folder.filePath(input), scratch.filePath(input)))
            return {RecordingResult::Failed, Tr("\"%1\" cannot be copied for the recording.").arg(folder.filePath(input))};
    }
    // The recipe and script go with the recording, so that it follows them as they were when it began.
    QFile script(scratch.filePath(QStringLiteral("script.txt")));
    QFile recipeFile(scratch.filePath(QStringLiteral("recipe")));
    for (auto [file, text] : {std::pair{&script, &recipe.script}, std::pair{&recipeFile, &recipe.recipe}}) {
        if (!file->open(QIODevice::WriteOnly) || file->write(*text) != text->size() || !file->flush())
            return {RecordingResult::Failed, Tr("\"%1\" cannot be written.").arg(file->fileName())};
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
    QProgressDialog progress(Tr("Recording film %1 ...").arg(folder.dirName()), Tr("Cancel"), 0, 0,
                             parent);
    progress.setWindowTitle(Tr("Recording"));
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
        return {RecordingResult::Failed, Tr("\"%1\" could not be started: %2").arg(recorder, process.errorString())};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {RecordingResult::Failed,
                Tr("filmrec stopped: %1").arg(LastLine(log))};
    said.Update();
    if (const long long done = CountLines(scratch.filePath(QStringLiteral("energie.dat")));
        said.total <= 0 || done != said.total)
        return {RecordingResult::Failed, Tr("filmrec ended after %1 of %2 frames.").arg(done).arg(said.total)};
    if (const QString problem = PutRecordsInPlace(folder, scratch, records); !problem.isEmpty())
        return {RecordingResult::Failed, problem};
    progress.setValue(progress.maximum());
    return {RecordingResult::Recorded, {}};
}
