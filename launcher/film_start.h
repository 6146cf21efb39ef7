#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <sys/types.h>

#include <memory>
#include <vector>

class QFile;
class QTemporaryFile;

// Where the launcher finds the film folders. Started in a folder that holds none of them (from
// a desktop menu, say), it turns to the installed film folder at `installedFromProgram`,
// relative to its own program file, and works there. Started in a folder that holds some of
// them (a user's copy of one film, to experiment with), it plays those and takes the others
// from the installed film folder.
void UseFilmFolders(const QString& installedFromProgram);

// The folder of film `film`: its name, relative to the working directory, when that folder
// exists or no installed one stands in for it; else the installed film's folder.
QString FilmFolder(const QString& film);

// The program file of the build of film `film`: the file named like the film inside its folder,
// e.g. "tovik/tovik".
QString FilmProgramFile(const QString& film);

// The last lines a program wrote into `file` (its error channel), for a message box: read from
// the file's end only, at most `lines` of them, each cut to a readable length, so that a
// program that wrote megabytes on one line is reported at once.
QString LastLinesOf(QFile& file, int lines);

// What became of a Play.
enum class FilmStart {
    Started,
    ProgramMissing,      // no program file: not built, or not laid out here
    ProgramNotRunnable,  // a file, but without execute permission
    ParametersRefused,   // the build would stop at its "parameter.dat"
    NotRecorded,         // a playback without a "film.dat" to read
    FilmEmpty,           // a playback of an empty "film.dat", not asked to start it
    StartFailed,         // the system refused to run it
};

struct FilmStartResult {
    FilmStart outcome;
    QString detail;  // the system's reason when the start failed; the fault of "parameter.dat"
};

// The builds the launcher starts. Each runs on its own, in its folder and without arguments,
// and goes on after the launcher ends; but a build that refuses its inputs stops at once with
// its reason on its error channel, which no user of a desktop menu sees. So the launcher keeps
// each build's error channel in a file of its own, passes on what arrives there to its own,
// collects each build when it ends, and reports a build that ended with a failure.
class FilmBuilds : public QObject {
    Q_OBJECT

public:
    explicit FilmBuilds(QObject* parent = nullptr);
    ~FilmBuilds() override;

    // Starts the build of film `film` in folder `runFolder` (its own folder or the user's
    // folder of that film), once it has checked that the build can run and has a film to
    // read there. An empty film is started only when `startEmptyFilm` is set (the build shows
    // it paused on the crystal at rest), so that the caller can offer a recording.
    FilmStartResult Start(const QString& film, const QString& runFolder, bool startEmptyFilm = false);

signals:
    // A build ended with a failure: `reason` holds the last lines of its error channel and
    // how it ended.
    void BuildFailed(const QString& film, const QString& runFolder, const QString& reason);

private:
    struct Build {
        pid_t pid;
        QString film, runFolder;
        std::unique_ptr<QTemporaryFile> errors;
        qint64 passedOn = 0;
    };
    void Collect();
    static void PassOn(Build& build);

    std::vector<Build> builds;
    QTimer poll;
};
