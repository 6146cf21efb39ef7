/*
 * Runs the shell script named by LAYOUT_SCRIPT with bash inside a temporary repository made for
 * each test, and checks what it leaves under build/films. init copies the script to scripts/ and
 * writes a LICENSE. Each test then places built programs under build/bin and data under films/,
 * runs the script and compares the folders, file lists, contents and permissions left behind, and
 * whether a film recorded in place is kept or replaced.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folders expected under build/films, even when no build or data exists.
const QStringList FilmDirectories{"quenby", "tovik", "marlo", "sadrel", "pembly"};

// Parent folders are made first; an invalid time leaves the modification time as written.
void WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {})
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>", which matches no expected contents, so the comparison
    // fails showing that value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList FilesIn(const QString& folder)
{
    // Files only, sorted by name, so results compare with fixed ordered lists.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

// Runs the layout script in a small stand-in of the repository.
class LayoutFilmsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void laysOutEveryFilm();
    void keepsNewerFilmUntilSourceIsFresher();
    void worksBeforeAnyBuildOrFilmExists();

private:
    void RunScript();

    // Held by pointer so each init replaces the previous repository, which is deleted with its
    // QTemporaryDir.
    std::unique_ptr<QTemporaryDir> repo;
    // Two days back, leaving room for later times a day apart that still lie in the past.
    const QDateTime past = QDateTime::currentDateTime().addDays(-2);
};

void LayoutFilmsTest::init()
{
    repo = std::make_unique<QTemporaryDir>();
    QVERIFY(repo->isValid());
    QVERIFY(QDir(repo->path()).mkdir("scripts"));
    QVERIFY(QFile::copy(LAYOUT_SCRIPT, repo->filePath("scripts/layout-films.sh")));
    WriteFile(repo->filePath("LICENSE"), "MIT License\n");
}

void LayoutFilmsTest::RunScript()
{
    QProcess script;
    script.start("bash", {repo->filePath("scripts/layout-films.sh")});
    QVERIFY(script.waitForFinished());
    // Fails on a crash or a nonzero exit, showing what the script wrote to standard error.
    QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
             script.readAllStandardError().constData());
}

void LayoutFilmsTest::laysOutEveryFilm()
{
    WriteFile(repo->filePath("build/bin/tovik"), "tovik build");
    // Owner-executable, so the test can check the permission survives the layout.
    QVERIFY(QFile::setPermissions(repo->filePath("build/bin/tovik"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    WriteFile(repo->filePath("build/bin/quenby"), "quenby build");
    WriteFile(repo->filePath("films/sample/parameter.dat"), "sample parameters");
    WriteFile(repo->filePath("films/sample/nullage.dat"), "sample lattice");
    // Not a .dat file, so it is expected in no film folder.
    WriteFile(repo->filePath("films/sample/notes.txt"), "not data");
    // marlo has data of its own, so it gets only that file and none of the sample files.
    WriteFile(repo->filePath("films/marlo/parameter.dat"), "marlo parameters");

    RunScript();

    const QString films = repo->filePath("build/films");
    // Every film folder exists, including those with no build.
    QCOMPARE(QDir(films).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"marlo", "pembly", "quenby", "sadrel", "tovik"}));
    QCOMPARE(ReadFile(films + "/tovik/tovik"), QByteArray("tovik build"));
    QVERIFY(QFileInfo(films + "/tovik/tovik").isExecutable());
    QCOMPARE(ReadFile(films + "/quenby/quenby"), QByteArray("quenby build"));
    const QStringList sampleData{"nullage.dat", "parameter.dat"};
    QCOMPARE(FilesIn(films + "/quenby"), sampleData + QStringList{"quenby"});
    QCOMPARE(FilesIn(films + "/tovik"), sampleData + QStringList{"tovik"});
    QCOMPARE(FilesIn(films + "/sadrel"), sampleData);
    QCOMPARE(FilesIn(films + "/pembly"), sampleData);
    QCOMPARE(FilesIn(films + "/marlo"), QStringList{"parameter.dat"});
    QCOMPARE(ReadFile(films + "/marlo/parameter.dat"), QByteArray("marlo parameters"));
    QCOMPARE(ReadFile(films + "/sadrel/parameter.dat"), QByteArray("sample parameters"));
    QCOMPARE(ReadFile(films + "/copyright.txt"), QByteArray("MIT License\n"));
}

void LayoutFilmsTest::keepsNewerFilmUntilSourceIsFresher()
{
    WriteFile(repo->filePath("films/sample/film.dat"), "sample film", past);
    RunScript();
    const QString laidOut = repo->filePath("build/films/tovik/film.dat");
    // A laid-out file newer than its source stands for a film recorded in place.
    WriteFile(laidOut, "recorded here", past.addDays(1));

    // Source older than the laid-out file: the recording stays.
    RunScript();
    QCOMPARE(ReadFile(laidOut), QByteArray("recorded here"));

    // Now the source is one day newer than the laid-out file, so the next run replaces it.
    WriteFile(repo->filePath("films/sample/film.dat"), "fresh sample film", past.addDays(2));
    RunScript();
    QCOMPARE(ReadFile(laidOut), QByteArray("fresh sample film"));
}

void LayoutFilmsTest::worksBeforeAnyBuildOrFilmExists()
{
    RunScript();
    for (const QString& film : FilmDirectories)
        QVERIFY2(FilesIn(repo->filePath("build/films/" + film)).isEmpty(), qPrintable(film));
    QCOMPARE(ReadFile(repo->filePath("build/films/copyright.txt")), QByteArray("MIT License\n"));
}

QTEST_GUILESS_MAIN(LayoutFilmsTest)
#include "tst_layout_films.moc"
