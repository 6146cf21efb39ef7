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

#include <algorithm>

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
    // Inside the film folder, so that the finished records move into place by a rename.
    QTemporaryDir scratch(folder.absoluteFilePath(QStringLiteral(".recording-XXXXXX")));
    if (!scratch.isValid())
        return {RecordingResult::Failed,
                QStringLiteral("The folder %1 cannot take a recording: %2.").arg(folder.absolutePath(), scratch.errorString())};
    // The film moves last: a film in place always has its energy log beside it.
    const QStringList records{QStringLiteral("energie.dat"), QStringLiteral("film.dat")};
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
    for (const QString& record : records) {
        QFile::remove(folder.filePath(record));
        if (!QFile::rename(scratch.filePath(record), folder.filePath(record)))
            return {RecordingResult::Failed, QStringLiteral("\"%1\" cannot be put in place.").arg(folder.filePath(record))};
    }
    progress.setValue(static_cast<int>(recipe.frames));
    return {RecordingResult::Recorded, {}};
}
