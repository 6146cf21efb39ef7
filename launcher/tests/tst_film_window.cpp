/*
 * Exercises the launcher window TForm1 and the parameter reader through Qt Test. Each test builds
 * film folders in a temporary working folder and puts a shell script in each film's place as its
 * build; the script records how it was started and waits for a release file. The test then clicks
 * the window's buttons and checks what was started or which message box appeared. ModalHandler
 * objects answer modal boxes, because a click that opens one only returns once it closes. The
 * exit-status and killed-launcher tests run this same executable again as a child, steered by
 * LAUNCHER_TEST_CHILD into RunChild.
 */
#include "film_start.h"
#include "film_window.h"
#include "help_window.h"
#include "parameter_file.h"
#include "user_films.h"
#include "modal_handler.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// When this variable is set, main runs RunChild with its value ("quit", "close" or "record") as
// the mode instead of running the tests.
constexpr char ChildModeVariable[] = "LAUNCHER_TEST_CHILD";
// This list is not in button order; FilmOfButton below maps each button to its film, with Button1
// playing tovik and Button5 playing quenby.
const QStringList FilmDirectories{"quenby", "tovik", "marlo", "sadrel", "pembly"};
const QHash<QString, QString> FilmOfButton{
    {"Button1", "tovik"}, {"Button2", "marlo"}, {"Button3", "sadrel"}, {"Button4", "pembly"}, {"Button5", "quenby"}};

// A stand-in build: records where and how it was started (the record gets its final name only
// once it is written whole), then stays alive until the test releases it (or gives up after ten
// seconds), so that a launcher waiting for it would be seen.
constexpr char StandInScript[] = R"(#!/bin/sh
{ pwd -P; echo "$#"; for a in "$@"; do echo "$a"; done; } > "starting.$$"
mv "starting.$$" "started.$$"
i=0
while [ ! -e release ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
touch "finished.$$"
)";

// Creates or truncates the file. The extra permissions are added to those the new file gets, for
// example QFile::ExeOwner to make a script runnable. A failing QVERIFY here only returns from this
// helper; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions extra = {})
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
    file.close();
    if (extra)
        QVERIFY(file.setPermissions(file.permissions() | extra));
}

// "parameter.dat" as the films have it, with the given run mode.
QByteArray Parameters(const QByteArray& runMode)
{
    return QByteArray("Einheiten: m0 sigma0 eps0\n1.0e-25 2.5e-10 1.0e-20\n"
                      "g-g: eps_g,sigma_g m_g\n0.2 1.2 1.0\nr-r: eps_r,sigma_r,m_r\n0.2 1.2 1.0\n"
                      "g-r: eps_gr,sigma_gr\n1.0 1.0\nZeitschritt: dt\n0.01\nStartgeschwindigkeit: v0\n0.6\n"
                      "Schwerkraft: g\n0.0\nSchritte/Bild: n\n20\nModus(1=simulieren): Schreiben(1=ja)\n")
        + runMode + " 0\nSchrittgrenze: n\n0\nFixrand: Dehnrand\n0 0\nThermostat: gain target\n0.5 0.09\n"
                    "Waende: an/aus (1=an)\n0\n";
}

// A playable film folder: the stand-in build, parameters for a playback and a recorded film.
void MakeFilmFolder(const QDir& work, const QString& film)
{
    QVERIFY(work.mkpath(film));
    // The build lives inside its folder under the film's own name, for example tovik/tovik, and
    // film.dat holds one line, so the film counts as recorded.
    WriteFile(work.filePath(film + '/' + film), StandInScript, QFile::ExeOwner);
    WriteFile(work.filePath(film + "/parameter.dat"), Parameters("0"));
    WriteFile(work.filePath(film + "/film.dat"), "0.000000\t0\t0\t0\n");
}

// What a message box showed: caption, text and the informative text.
struct Shown {
    QString caption, text, advice;
};

// The script names its records by a prefix and its process id, for example "started.4711", so
// counting the matches counts the builds.
QStringList FilesStartingWith(const QString& directory, const QString& prefix)
{
    return QDir(directory).entryList({prefix + '*'}, QDir::Files);
}

// Lets the stand-in build started in `folder` end, and waits until it has.
void ReleaseBuild(const QString& folder)
{
    // Waits for exactly one finished record, so this suits a folder where a single build was
    // started; tests that start two wait for two themselves.
    WriteFile(folder + "/release", {});
    QTRY_COMPARE(FilesStartingWith(folder, "finished.").size(), 1);
}

// Notes the texts of every message box and answers it with OK.
ModalHandler<QMessageBox>* NoteAndAnswerOk(QList<Shown>& seen)
{
    // seen is captured by reference and must outlive the handler, which the caller owns. Returning
    // true stops the polling after the first box, so a second box would stay unanswered.
    return new ModalHandler<QMessageBox>([&seen](QMessageBox& box) {
        seen.append({box.windowTitle(), box.text(), box.informativeText()});
        box.button(QMessageBox::Ok)->click();
        return true;
    });
}

QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are dropped, so the script's record comes out as the folder, the argument count
    // and then one line per argument.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Runs the launcher's event loop in this very process, for the exit-status tests.
int RunChild(int argc, char* argv[], const QByteArray& mode)
{
    // The QApplication is made here because main only makes its own on the test path. The status
    // returned is app.exec()'s, and exitStatus compares it with the data row.
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    if (mode == "record") {
        // Records the missing marlo film with the recorder the test names, and waits in it.
        form.SetRecorderProgram(qEnvironmentVariable("LAUNCHER_TEST_RECORDER"));
        // Clicks Record if the box has it, then stops polling either way, so a box without Record
        // stays open.
        auto* answer = new ModalHandler<QMessageBox>([](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                if (button->text() == "Record")
                    button->click();
            return true;
        });
        // Queued so that the click runs inside app.exec(). The recording then runs while this
        // process's event loop is alive, and the parent test kills the process there.
        QTimer::singleShot(0, &form, [&] { form.findChild<QPushButton*>("Button2")->click(); });
        const int status = app.exec();
        delete answer;
        return status;
    }
    QTimer::singleShot(0, &form, [&] {
        if (mode == "quit")
            form.findChild<QAction*>("Quit1")->trigger();
        else
            form.close();
    });
    return app.exec();
}

// Stands in for the desktop's handler of local files.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Every URL the desktop services were asked to open while this object was the handler for the
    // "file" scheme.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this slot by the name "open" given to setUrlHandler, so the name must
    // stay as it is.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before, and cleanup after, every test function and every row of its data.
    void init();
    void cleanup();
    void windowLayout();
    void filmBoxes_data();
    void filmBoxes();
    void keyHintsAndMenu();
    void playStartsBuildInItsFolder_data();
    void playStartsBuildInItsFolder();
    void playTwiceRunsTwoInstances();
    void missingBuildReportsFileNotFound_data();
    void missingBuildReportsFileNotFound();
    void playSaysWhyAFilmCannotStart_data();
    void playSaysWhyAFilmCannotStart();
    void simulatingFolderNeedsNoFilm();
    void emptyFilmPlays_data();
    void emptyFilmPlays();
    void runModeFromParameters_data();
    void runModeFromParameters();
    void exitStatus_data();
    void exitStatus();
    void recordsAMissingFilmThenPlaysIt();
    void failedRecordingLeavesTheFolderAsItWas_data();
    void failedRecordingLeavesTheFolderAsItWas();
    void cancelledRecordingLeavesTheFolderAsItWas();
    void recordingRefusesARecordThatIsNoFile();
    void recorderEndsWithAKilledLauncher();
    void userFilmStandsInOnlyForAFolderNotOurs_data();
    void userFilmStandsInOnlyForAFolderNotOurs();
    void userFilmIsCheckedAsTheFolderIs();
    void recordsIntoTheUserFolderWhenTheFolderIsNotOurs_data();
    void recordsIntoTheUserFolderWhenTheFolderIsNotOurs();
    void userFolderByTheXdgRule_data();
    void userFolderByTheXdgRule();
    void recordingKeepsALockedScratchFolder();
    void recordingWaitsWhileAnotherRecordsTheFolder();
    void buildThatStopsSaysWhy_data();
    void buildThatStopsSaysWhy();
    void installedFilmsStandInForTheFoldersNotHere();
    void endedFilmsAreCollected();
    void contentsAndF1OpenHelp_data();
    void contentsAndF1OpenHelp();
    void infoShowsInfoBoxModally();

private:
    // A working folder whose name a shell would misread, so a shell in the launch shows up.
    QTemporaryDir work{QDir::tempPath() + "/launcher it's $(touch pwned); a&b-XXXXXX"};
    // The current folder before init, which cleanup restores.
    QString previousDirectory;
};

void Form1Test::init()
{
    // The temporary folder is made once along with the test object and reused. cleanup empties it,
    // so every test starts in an empty folder with the same odd name.
    QVERIFY(work.isValid());
    previousDirectory = QDir::currentPath();
    // Tests that use relative paths such as "film" or "marlo/..." rely on the current folder being
    // the working folder.
    QVERIFY(QDir::setCurrent(work.path()));
    // The user's own film folders, inside the test's folder.
    qputenv("XDG_DATA_HOME", QDir(work.path()).filePath("data").toLocal8Bit());
}

void Form1Test::cleanup()
{
    // The current folder is left first, because some tests move it into the working folder or
    // below it. mkpath then makes the same path again, so the next init finds it.
    QDir::setCurrent(previousDirectory);
    QDir(work.path()).removeRecursively();
    QDir().mkpath(work.path());
}

void Form1Test::windowLayout()
{
    TForm1 form;
    form.show();
    QCOMPARE(form.windowTitle(), QString("Play Animation"));
    // The window has a fixed size: its central area is 523 by 508 and sits below the menu bar.
    // With a 20-pixel menu bar, the whole window is 523 by 528.
    QCOMPARE(form.centralWidget()->size(), QSize(523, 508));
    QCOMPARE(form.centralWidget()->y(), form.menuBar()->height());
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.size(), QSize(523, 508 + form.menuBar()->height()));
    QCOMPARE(form.pos(), QPoint(213, 111));
    QCOMPARE(form.font().pointSize(), 8);
    QCOMPARE(QFontInfo(form.font()).styleHint(), QFont::SansSerif);
}

// Each box is 80 pixels below the one before it, starting at 24: 24, 104, 184, 264, 344. quenby's
// box holds a single label.
void Form1Test::filmBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("labels");  // name and text, in turn
    QTest::newRow("tovik") << "GroupBox1" << 24 << "Film tovik" << "Button1"
                           << QStringList{"Label1", "Phase transition austenite -> martensite upon cooling. ",
                                          "Label2", "Reverse transition upon reheating. 230 particles."};
    QTest::newRow("marlo") << "GroupBox2" << 104 << "Film marlo" << "Button2"
                           << QStringList{"Label3", "Phase transition austenite -> martensite upon cooling. ",
                                          "Label4", "Reverse transition upon reheating. 41 particles."};
    QTest::newRow("sadrel") << "GroupBox3" << 184 << "Film sadrel" << "Button3"
                            << QStringList{"Label5", "Twin formation in a austenite -> martensite phase transition",
                                           "Label6", "298 particles."};
    QTest::newRow("pembly") << "GroupBox4" << 264 << "Film pembly" << "Button4"
                            << QStringList{"Label7", "Twin formation in a austenite -> martensite phase transition",
                                           "Label8", "752 particles."};
    QTest::newRow("quenby") << "GroupBox5" << 344 << "Film quenby" << "Button5"
                            << QStringList{"Label12", "Loading of a shape memory body of 41 particles."};
}

void Form1Test::filmBoxes()
{
    QFETCH(QString, box);
    QFETCH(int, top);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QStringList, labels);
    TForm1 form;
    form.show();

    auto* group = form.findChild<QGroupBox*>(box);
    QVERIFY(group);
    QCOMPARE(group->parentWidget(), form.centralWidget());
    QCOMPARE(group->geometry(), QRect(48, top, 425, 65));
    QCOMPARE(group->title(), caption);

    auto* play = group->findChild<QPushButton*>(button);
    QVERIFY(play);
    QCOMPARE(play->geometry(), QRect(16, 24, 75, 25));
    QCOMPARE(play->text(), QString("Play"));

    // No label beyond those listed may sit in the box.
    QCOMPARE(group->findChildren<QLabel*>().size(), labels.size() / 2);
    for (int i = 0; i < labels.size(); i += 2) {
        auto* label = group->findChild<QLabel*>(labels[i]);
        QVERIFY2(label, qPrintable(labels[i]));
        QCOMPARE(label->text(), labels[i + 1]);
        // i is 0 for the first name/text pair and 2 for the second, so the first label sits at y
        // 24 and the second at y 36.
        QCOMPARE(label->pos(), QPoint(136, i == 0 ? 24 : 36));
        // The text must fit in the box with the font actually found on this system.
        QVERIFY2(label->geometry().right() < group->width(), qPrintable(labels[i]));
        // The label must be at least as wide as its text in the font this system actually
        // provides.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }
}

void Form1Test::keyHintsAndMenu()
{
    TForm1 form;
    form.show();
    const QList<std::pair<QString, QString>> hints{
        {"Label9", "Press \"w\" to start and pause the animation"},
        {"Label11", "Press \"q\" to quit"},
        {"Label10", "Press \"V\" to magnify the graphs"},
        {"Label13", "Press \"v\" to shrink the graphs"},
    };
    // The hints stand at x 48 from y 432 in steps of 16, giving 432, 448, 464 and 480, in the
    // order of the list, not of their names.
    int top = 432;
    for (const auto& [name, text] : hints) {
        auto* label = form.centralWidget()->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), QPoint(48, top));
        top += 16;
    }

    QStringList menus;
    for (QAction* menu : form.menuBar()->actions()) {
        QStringList items;
        for (QAction* item : menu->menu()->actions()) {
            items << item->objectName() + '=' + item->text();
            // No menu item has its own shortcut.
            QVERIFY(item->shortcut().isEmpty());
        }
        menus << menu->menu()->objectName() + '=' + menu->text() + ": " + items.join(", ");
    }
    // The object names are compared exactly as the window uses them, "Contens1" included.
    QCOMPARE(menus, (QStringList{"File1=File: Quit1=Quit", "Help1=Help: Contens1=Contents, Info1=Info"}));
}

void Form1Test::playStartsBuildInItsFolder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("directory");
    QTest::newRow("Button1") << "Button1" << "tovik";
    QTest::newRow("Button2") << "Button2" << "marlo";
    QTest::newRow("Button3") << "Button3" << "sadrel";
    QTest::newRow("Button4") << "Button4" << "pembly";
    QTest::newRow("Button5") << "Button5" << "quenby";
}

void Form1Test::playStartsBuildInItsFolder()
{
    QFETCH(QString, button);
    QFETCH(QString, directory);
    for (const QString& film : FilmDirectories)
        MakeFilmFolder(QDir(work.path()), film);
    TForm1 form;
    form.show();

    form.findChild<QPushButton*>(button)->click();

    const QString filmFolder = work.filePath(directory);
    // QTRY_COMPARE polls until the script has renamed its record to "started." or the timeout
    // ends; the script writes the record under another name first, so a half-written record is
    // never read.
    QTRY_COMPARE(FilesStartingWith(filmFolder, "started.").size(), 1);
    // The click came back while the build was still running: the launcher does not wait.
    QVERIFY(FilesStartingWith(filmFolder, "finished.").isEmpty());
    const QStringList record = Lines(filmFolder + '/' + FilesStartingWith(filmFolder, "started.").first());
    // The record shows that the build ran in its own folder, by canonical path, with an argument
    // count of 0.
    QCOMPARE(record, (QStringList{QDir(filmFolder).canonicalPath(), "0"}));
    for (const QString& film : FilmDirectories) {
        if (film != directory)
            QVERIFY2(FilesStartingWith(work.filePath(film), "started.").isEmpty(), qPrintable(film));
    }
    // The working folder's name contains "$(touch pwned)". Had a shell expanded that part of the
    // path, it would have run touch and left a file named pwned; the check looks for it in the
    // working folder.
    QVERIFY(!QFile::exists(work.filePath("pwned")));

    ReleaseBuild(filmFolder);
}

void Form1Test::playTwiceRunsTwoInstances()
{
    MakeFilmFolder(QDir(work.path()), "tovik");
    TForm1 form;
    form.show();

    auto* play = form.findChild<QPushButton*>("Button1");
    // Two quick clicks must start two builds; the first build is still waiting for release when
    // the second click comes.
    play->click();
    play->click();

    QTRY_COMPARE(FilesStartingWith(work.filePath("tovik"), "started.").size(), 2);
    QVERIFY(FilesStartingWith(work.filePath("tovik"), "finished.").isEmpty());
    // A single release file lets both scripts end, so two finished records are expected.
    WriteFile(work.filePath("tovik/release"), {});
    QTRY_COMPARE(FilesStartingWith(work.filePath("tovik"), "finished.").size(), 2);
}

void Form1Test::missingBuildReportsFileNotFound_data()
{
    QTest::addColumn<QString>("button");
    // "quenby/quenby" puts a folder where the build belongs, and "marlo/tovik" gives marlo only
    // another film's build.
    QTest::addColumn<QString>("existingPath");  // made as a folder before the click, if not empty
    QTest::newRow("Button1, no film folders") << "Button1" << "";
    QTest::newRow("Button2, no film folders") << "Button2" << "";
    QTest::newRow("Button3, no film folders") << "Button3" << "";
    QTest::newRow("Button4, no film folders") << "Button4" << "";
    QTest::newRow("Button5, no film folders") << "Button5" << "";
    QTest::newRow("film folder without its build") << "Button1" << "tovik";
    QTest::newRow("build name taken by a folder") << "Button5" << "quenby/quenby";
    QTest::newRow("build of another film only") << "Button2" << "marlo/tovik";
}

void Form1Test::missingBuildReportsFileNotFound()
{
    QFETCH(QString, button);
    QFETCH(QString, existingPath);
    if (!existingPath.isEmpty())
        QVERIFY(QDir(work.path()).mkpath(existingPath));
    TForm1 form;
    form.show();

    QStringList seen;
    QString advice;
    ModalHandler<QMessageBox> closer([&](QMessageBox& box) {
        // The icon and the buttons are compared as numbers: no icon, and OK as the only standard
        // button.
        seen << box.windowTitle() << box.text() << QString::number(box.icon())
             << QString::number(box.standardButtons());
        advice = box.informativeText();
        box.button(QMessageBox::Ok)->click();
        return true;
    });
    form.findChild<QPushButton*>(button)->click();

    QCOMPARE(seen, (QStringList{"Error", "File not found!", QString::number(QMessageBox::NoIcon),
                                QString::number(QMessageBox::Ok)}));
    // Below the fixed text: which film, where it was looked for, and how to get it.
    const QString film = FilmOfButton[button];
    // The advice must name the film and quote the relative path of the missing build, for example
    // "tovik/tovik".
    QVERIFY2(advice.contains("Film " + film + " ") && advice.contains('"' + film + '/' + film + '"'),
             qPrintable(advice));
    QVERIFY2(advice.contains(QDir::currentPath()) && advice.contains("bash scripts/run.sh"), qPrintable(advice));
}

void Form1Test::playSaysWhyAFilmCannotStart_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("film");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("advice");  // each must appear
    // damage picks, in playSaysWhyAFilmCannotStart, how the folder made by MakeFilmFolder is
    // spoiled. Rows whose build does run say "cannot be started"; the one whose start fails says
    // "could not be started".
    const QStringList notRecorded{"film.dat", "bash scripts/run.sh", "filmrec", "Recording a film"};
    QTest::newRow("no film.dat") << "Button1" << "tovik" << "no film" << "Film not recorded"
                                 << "Film tovik has not been recorded yet." << notRecorded;
    QTest::newRow("run mode 1.0") << "Button4" << "pembly" << "run mode 1.0" << "Error" << "Film pembly cannot be started."
                                  << QStringList{"pembly/parameter.dat: line 18: the run mode expected, found \"1.0\"",
                                                 "Files of a film folder"};
    QTest::newRow("no parameter.dat") << "Button1" << "tovik" << "no parameters" << "Error"
                                      << "Film tovik cannot be started."
                                      << QStringList{"tovik/parameter.dat: cannot be opened"};
    QTest::newRow("film.dat is a folder") << "Button3" << "sadrel" << "film folder" << "Film not recorded"
                                          << "Film sadrel has not been recorded yet." << notRecorded;
    QTest::newRow("build not executable") << "Button2" << "marlo" << "no execute" << "Error"
                                          << "Film marlo cannot be started."
                                          << QStringList{"\"marlo/marlo\"", "not executable", "chmod +x marlo/marlo"};
    QTest::newRow("build the system cannot run") << "Button5" << "quenby" << "not a program" << "Error"
                                                 << "Film quenby could not be started."
                                                 << QStringList{"\"quenby/quenby\"", "failed", "bash scripts/run.sh"};
}

void Form1Test::playSaysWhyAFilmCannotStart()
{
    QFETCH(QString, button);
    QFETCH(QString, film);
    QFETCH(QString, damage);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QStringList, advice);
    const QDir folder(work.filePath(film));
    MakeFilmFolder(QDir(work.path()), film);
    if (damage == "no film") {
        QVERIFY(QFile::remove(folder.filePath("film.dat")));
    } else if (damage == "run mode 1.0") {
        WriteFile(folder.filePath("parameter.dat"), Parameters("1.0"));
    } else if (damage == "no parameters") {
        QVERIFY(QFile::remove(folder.filePath("parameter.dat")));
    } else if (damage == "film folder") {
        QVERIFY(QFile::remove(folder.filePath("film.dat")));
        QVERIFY(folder.mkdir("film.dat"));
    } else if (damage == "no execute") {
        QVERIFY(QFile::setPermissions(folder.filePath(film), QFile::ReadOwner | QFile::WriteOwner));
    } else {
        // Executable, but neither a program of this machine nor a script.
        WriteFile(folder.filePath(film), QByteArray("\x7f" "ELF\x02\x01\x01 damaged", 16), QFile::ExeOwner);
    }
    TForm1 form;
    form.SetRecorderProgram({});  // without a recorder there is nothing to offer but advice
    form.show();

    QList<Shown> seen;
    const std::unique_ptr<ModalHandler<QMessageBox>> closer(NoteAndAnswerOk(seen));
    form.findChild<QPushButton*>(button)->click();

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].caption, caption);
    QCOMPARE(seen[0].text, text);
    for (const QString& part : advice)
        QVERIFY2(seen[0].advice.contains(part), qPrintable(part + " not in: " + seen[0].advice));
    // Nothing was started behind the message.
    QTest::qWait(300);
    QVERIFY(FilesStartingWith(folder.path(), "started.").isEmpty());
}

// Run mode 1 gives Simulates, so a missing film.dat does not stop the start. The same folder with
// run mode 0 gives "Film not recorded".
void Form1Test::simulatingFolderNeedsNoFilm()
{
    MakeFilmFolder(QDir(work.path()), "tovik");
    QVERIFY(QFile::remove(work.filePath("tovik/film.dat")));
    WriteFile(work.filePath("tovik/parameter.dat"), Parameters("1"));
    TForm1 form;
    form.show();

    form.findChild<QPushButton*>("Button1")->click();

    QTRY_COMPARE(FilesStartingWith(work.filePath("tovik"), "started.").size(), 1);
    ReleaseBuild(work.filePath("tovik"));
}

void Form1Test::emptyFilmPlays_data()
{
    QTest::addColumn<bool>("recorder");
    QTest::addColumn<QString>("answer");  // the button pressed in the offer; "" when none comes
    QTest::addColumn<bool>("started");
    QTest::newRow("no recorder: plays at once") << false << "" << true;
    QTest::newRow("offer answered with Play") << true << "Play" << true;
    QTest::newRow("offer answered with Cancel") << true << "Cancel" << false;
}

// film.dat of zero bytes. Without a recorder the film plays without asking; with one, a box offers
// Play, Record and Cancel, and this handler presses the row's answer.
void Form1Test::emptyFilmPlays()
{
    QFETCH(bool, recorder);
    QFETCH(QString, answer);
    QFETCH(bool, started);
    MakeFilmFolder(QDir(work.path()), "marlo");
    WriteFile(work.filePath("marlo/film.dat"), {});
    TForm1 form;
    form.SetRecorderProgram(recorder ? QString(FILMREC) : QString());
    form.show();

    QList<Shown> seen;
    QStringList buttons;
    ModalHandler<QMessageBox> closer([&](QMessageBox& box) {
        seen.append({box.windowTitle(), box.text(), box.informativeText()});
        for (QAbstractButton* button : box.buttons()) {
            buttons << button->text();
            if (button->text() == answer)
                button->click();
        }
        return true;
    });
    form.findChild<QPushButton*>("Button2")->click();

    if (answer.isEmpty()) {
        QVERIFY(seen.isEmpty());
    } else {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].caption, QString("Film empty"));
        QCOMPARE(seen[0].text, QString("Film marlo holds no frames."));
        QVERIFY2(seen[0].advice.contains("crystal at rest") && seen[0].advice.contains("the simulation its recipe describes"),
                 qPrintable(seen[0].advice));
        // Sorted so that the order of the buttons in the box does not matter.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Cancel", "Play", "Record"}));
    }
    const QString folder = work.filePath("marlo");
    if (started) {
        QTRY_COMPARE(FilesStartingWith(folder, "started.").size(), 1);
        ReleaseBuild(folder);
    } else {
        QTest::qWait(300);
        QVERIFY(FilesStartingWith(folder, "started.").isEmpty());
    }
    // In every row film.dat stays empty: neither Play nor Cancel records anything.
    QCOMPARE(QFileInfo(folder + "/film.dat").size(), 0);
}

void Form1Test::runModeFromParameters_data()
{
    // The same texts give the same answer as the build's own reading of "parameter.dat".
    QTest::addColumn<QByteArray>("parameters");  // "-" for no file at all, "/" for a folder
    QTest::addColumn<int>("mode");               // a FilmRunMode
    QTest::addColumn<QString>("problem");        // the start of the fault, when refused
    const int simulates = int(FilmRunMode::Simulates), playsBack = int(FilmRunMode::PlaysBack);
    const int refused = int(FilmRunMode::Refused);
    const QString runMode = "film/parameter.dat: line 18: ";
    QTest::newRow("1") << Parameters("1") << simulates << "";
    QTest::newRow("+1") << Parameters("+1") << simulates << "";
    // Base 0 reads a leading 0 as octal: "01" is 1, and "010" below is 8, which plays back.
    QTest::newRow("01, octal") << Parameters("01") << simulates << "";
    QTest::newRow("0x1, hexadecimal") << Parameters("0x1") << simulates << "";
    QTest::newRow("blank before 1") << Parameters(" \t1") << simulates << "";
    QTest::newRow("1, lines joined") << Parameters("1").replace('\n', ' ') << simulates << "";
    QTest::newRow("0") << Parameters("0") << playsBack << "";
    QTest::newRow("2") << Parameters("2") << playsBack << "";
    QTest::newRow("-1") << Parameters("-1") << playsBack << "";
    QTest::newRow("010, octal eight") << Parameters("010") << playsBack << "";
    QTest::newRow("1.0") << Parameters("1.0") << refused << runMode + "the run mode expected, found \"1.0\"";
    QTest::newRow("x") << Parameters("x") << refused << runMode + "the run mode expected, found \"x\"";
    // "8" is not an octal digit, so the conversion stops after "0". The token does not end there,
    // so the value is refused.
    QTest::newRow("08, no octal digit") << Parameters("08") << refused << runMode + "the run mode expected, found \"08\"";
    // 2147483648 exceeds INT_MAX by one, so the run mode is refused as not read.
    QTest::newRow("2^31") << Parameters("2147483648") << refused << runMode + "the run mode expected";
    QTest::newRow("1 and byte 0xFF") << Parameters("1\xFF") << refused
                                     << runMode + "byte 0xFF, read as the end of the file, stands where the record switch belongs";
    // The record switch moves into the run mode's place, and a label into the switch's.
    QTest::newRow("empty run mode") << Parameters("") << refused
                                    << "film/parameter.dat: line 19: the record switch expected, found \"Schrittgrenze:\"";
    QTest::newRow("cut before the run mode") << Parameters("").left(Parameters("").indexOf(" 0\nSchrittgrenze")) << refused
                                             << "film/parameter.dat: line 17: ends before the run mode";
    QTest::newRow("decimal comma before it") << Parameters("1").replace("0.01", "0,01") << refused
                                             << "film/parameter.dat: line 10: dt expected, found \"0,01\"";
    QTest::newRow("label of 40 characters") << Parameters("1").replace("Zeitschritt:", QByteArray(40, 'Z')) << refused
                                            << "film/parameter.dat: line 9: label word longer than 39 characters";
    QTest::newRow("cut before the walls") << Parameters("1").chopped(2) << refused
                                          << "film/parameter.dat: line 25: ends before the wall switch";
    // 4294967296 is a Count value read over the long long range, so the file is still accepted.
    QTest::newRow("step limit beyond 2^32") << Parameters("1").replace("Schrittgrenze: n\n0", "Schrittgrenze: n\n4294967296")
                                            << simulates << "";
    QTest::newRow("empty file") << QByteArray() << refused << "film/parameter.dat: line 1: ends before a label word";
    QTest::newRow("missing") << QByteArray("-") << refused << "film/parameter.dat: cannot be opened";
    QTest::newRow("a folder") << QByteArray("/") << refused << "film/parameter.dat: is not a regular file";
}

void Form1Test::runModeFromParameters()
{
    QFETCH(QByteArray, parameters);
    QFETCH(int, mode);
    QFETCH(QString, problem);
    QVERIFY(QDir(work.path()).mkdir("film"));
    if (parameters == "/")
        QVERIFY(QDir(work.path()).mkdir("film/parameter.dat"));
    else if (parameters != "-")
        WriteFile(work.filePath("film/parameter.dat"), parameters);
    // The relative folder name resolves against the working folder, so each problem text starts
    // with "film/parameter.dat". It is compared by prefix because texts such as "cannot be opened
    // (...)" go on.
    const RunModeReading reading = ReadFilmRunMode("film");
    QCOMPARE(int(reading.mode), mode);
    if (problem.isEmpty())
        QVERIFY2(reading.problem.isEmpty(), qPrintable(reading.problem));
    else
        QVERIFY2(reading.problem.startsWith(problem), qPrintable(reading.problem));
}

void Form1Test::exitStatus_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("status");
    // File > Quit ends the launcher with status 1, while closing the window ends it with 0.
    QTest::newRow("File > Quit") << "quit" << 1;
    QTest::newRow("window closed") << "close" << 0;
}

void Form1Test::exitStatus()
{
    QFETCH(QString, mode);
    QFETCH(int, status);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildModeVariable, mode);
    child.setProcessEnvironment(environment);
    // The child is this same executable; main sees the variable and runs RunChild. waitForFinished
    // waits up to its default of 30 seconds.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), status);
}

namespace {

// The marlo folder as the launcher finds it before the films are recorded.
void MakeUnrecordedMarlo(const QDir& work)
{
    MakeFilmFolder(work, "marlo");
    QVERIFY(QFile::remove(work.filePath("marlo/film.dat")));
    // The folder's .dat files are replaced by the real marlo film's inputs from FILMS_DIR;
    // QFile::copy does not overwrite an existing file, so each is removed first.
    for (const QString& input : QDir(FILMS_DIR "/marlo").entryList({"*.dat"}, QDir::Files)) {
        QFile::remove(work.filePath("marlo/" + input));
        QVERIFY(QFile::copy(FILMS_DIR "/marlo/" + input, work.filePath("marlo/" + input)));
    }
}

QStringList Scratch(const QDir& work)
{
    // The scratch folders of recordings, ".recording-" followed by a suffix, left in marlo; they
    // are hidden, so QDir::Hidden is needed.
    return QDir(work.filePath("marlo")).entryList({".recording-*"}, QDir::AllEntries | QDir::Hidden);
}

int LineCount(const QString& path)
{
    QFile file(path);
    // -1 when the file cannot be opened, so a missing file is told apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : -1;
}

// Answers the offer to record: presses Record and remembers what the offer said.
ModalHandler<QMessageBox>* PressRecord(QStringList& seen)
{
    // Stores the text and the informative text, so offer.value(0) and offer.value(1) are the
    // offer's. A box without Record is closed, and polling stops in both cases.
    return new ModalHandler<QMessageBox>([&seen](QMessageBox& box) {
        seen << box.text() << box.informativeText();
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == "Record") {
                button->click();
                return true;
            }
        }
        box.close();
        return true;
    });
}

// Answers the offer with Record and the failure that follows with OK, keeping both boxes' texts.
ModalHandler<QMessageBox>* PressRecordThenOk(QStringList& seen)
{
    // Keeps polling until four texts are stored: two from the offer, answered with Record, and two
    // from the failure box that follows, answered with OK. A box with neither button is closed and
    // ends the polling.
    return new ModalHandler<QMessageBox>([&seen](QMessageBox& box) {
        seen << box.text() << box.informativeText();
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == "Record" || box.standardButton(button) == QMessageBox::Ok) {
                button->click();
                return seen.size() == 4;
            }
        }
        box.close();
        return true;
    });
}

}  // namespace

void Form1Test::recordsAMissingFilmThenPlaysIt()
{
    const QDir dir(work.path());
    MakeUnrecordedMarlo(dir);
    TForm1 form;
    form.SetRecorderProgram(FILMREC);
    form.show();

    QStringList offer;
    std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecord(offer));
    form.findChild<QPushButton*>("Button2")->click();

    QCOMPARE(offer.value(0), QString("Film marlo has not been recorded yet."));
    QVERIFY2(offer.value(1).contains("Record it now? That runs the simulation its recipe describes"), qPrintable(offer.value(1)));
    // The whole film of the recipe, in place, and nothing left of the recording.
    QCOMPARE(LineCount(dir.filePath("marlo/energie.dat")), 6600);
    QVERIFY(QFileInfo(dir.filePath("marlo/film.dat")).size() > 0);
    QVERIFY(Scratch(dir).isEmpty());
    // Then the film plays.
    QTRY_COMPARE(FilesStartingWith(dir.filePath("marlo"), "started.").size(), 1);
    ReleaseBuild(dir.filePath("marlo"));
}

namespace {

// As the installed film folder: another owner's (root may write anywhere, so ownership decides).
void MakeNotOurs(const QString& folder)
{
    // Run as root, permissions do not stop writing, so the folder is given to another owner;
    // otherwise, taking away the write permission is enough.
    if (geteuid() == 0)
        QVERIFY(chown(folder.toLocal8Bit().constData(), 65534, 65534) == 0);
    else
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
}

// Undoes MakeNotOurs so that cleanup can remove the folder's contents.
void MakeOurs(const QString& folder)
{
    if (geteuid() == 0)
        QVERIFY(chown(folder.toLocal8Bit().constData(), 0, 0) == 0);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

}  // namespace

void Form1Test::userFilmStandsInOnlyForAFolderNotOurs_data()
{
    QTest::addColumn<bool>("folderOurs");
    QTest::newRow("the film folder is not ours (installed)") << false;
    QTest::newRow("the film folder is ours (a copy, the source tree)") << true;
}

void Form1Test::userFilmStandsInOnlyForAFolderNotOurs()
{
    QFETCH(bool, folderOurs);
    const QDir dir(work.path());
    MakeFilmFolder(dir, "tovik");
    const QString user = UserFilmFolder("tovik");
    // Follows from init's XDG_DATA_HOME: the user's folder for a film lies under the working
    // folder's "data".
    QCOMPARE(user, dir.filePath("data/md2d-suite/films/tovik"));
    QVERIFY(QDir().mkpath(user));
    WriteFile(user + "/film.dat", "0.000000\t0\t0\t0\n");
    WriteFile(user + "/parameter.dat", Parameters("0"));
    if (!folderOurs)
        MakeNotOurs(dir.filePath("tovik"));
    TForm1 form;
    form.show();

    form.findChild<QPushButton*>("Button1")->click();

    // The folder's build, started in the user's folder only for a folder that is not ours.
    const QString playing = folderOurs ? dir.filePath("tovik") : user;
    const QString other = folderOurs ? user : dir.filePath("tovik");
    QTRY_COMPARE(FilesStartingWith(playing, "started.").size(), 1);
    QCOMPARE(Lines(playing + '/' + FilesStartingWith(playing, "started.").first()),
             (QStringList{QDir(playing).canonicalPath(), "0"}));
    QVERIFY(FilesStartingWith(other, "started.").isEmpty());
    ReleaseBuild(playing);
    MakeOurs(dir.filePath("tovik"));
}

void Form1Test::userFilmIsCheckedAsTheFolderIs()
{
    const QDir dir(work.path());
    MakeFilmFolder(dir, "tovik");
    const QString user = UserFilmFolder("tovik");
    QVERIFY(QDir().mkpath(user));
    WriteFile(user + "/film.dat", "0.000000\t0\t0\t0\n");
    // Only the user's copy holds the unreadable run mode, so the refusal shows that the user's
    // parameter.dat is read, not the film folder's.
    WriteFile(user + "/parameter.dat", Parameters("1.0"));
    MakeNotOurs(dir.filePath("tovik"));
    TForm1 form;
    form.show();

    QList<Shown> seen;
    const std::unique_ptr<ModalHandler<QMessageBox>> closer(NoteAndAnswerOk(seen));
    form.findChild<QPushButton*>("Button1")->click();

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QString("Film tovik cannot be started."));
    QVERIFY2(seen[0].advice.contains(user + "/parameter.dat: line 18: the run mode expected, found \"1.0\""),
             qPrintable(seen[0].advice));
    QTest::qWait(300);
    QVERIFY(FilesStartingWith(user, "started.").isEmpty());
    MakeOurs(dir.filePath("tovik"));
}

void Form1Test::recordsIntoTheUserFolderWhenTheFolderIsNotOurs_data()
{
    QTest::addColumn<QByteArray>("userRecipe");
    QTest::addColumn<int>("frames");
    QTest::newRow("the film's recipe") << QByteArray() << 6600;
    // As filmrec --film does, the recording follows the recipe and script in the user's folder.
    QTest::newRow("the user's own recipe") << QByteArray("seed 4294967295\nframes 5\n") << 5;
}

void Form1Test::recordsIntoTheUserFolderWhenTheFolderIsNotOurs()
{
    QFETCH(QByteArray, userRecipe);
    QFETCH(int, frames);
    const QDir dir(work.path());
    MakeUnrecordedMarlo(dir);
    MakeNotOurs(dir.filePath("marlo"));
    const QString user = UserFilmFolder("marlo");
    if (!userRecipe.isEmpty()) {
        QVERIFY(QDir().mkpath(user));
        WriteFile(user + "/recipe", userRecipe);
        WriteFile(user + "/script.txt", "0 cK\n");
    }
    TForm1 form;
    form.SetRecorderProgram(FILMREC);
    form.show();

    QStringList offer;
    std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecord(offer));
    form.findChild<QPushButton*>("Button2")->click();

    // The offer must name the user's folder as the place it will record into.
    QVERIFY2(offer.value(1).contains("into your own folder " + user), qPrintable(offer.value(1)));
    QCOMPARE(LineCount(user + "/energie.dat"), frames);
    QVERIFY(QFileInfo(user + "/film.dat").size() > 0);
    // The user's folder can record again by itself: the inputs are there.
    for (const char* name : {"parameter.dat", "nullage.dat", "lager.dat"})
        QVERIFY2(QFile::exists(user + '/' + name), name);
    // The folder that is not ours gets no film.dat.
    QVERIFY(!QFile::exists(dir.filePath("marlo/film.dat")));
    QVERIFY(QDir(user).entryList({".recording-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    // Then it plays there with the folder's build.
    QTRY_COMPARE(FilesStartingWith(user, "started.").size(), 1);
    ReleaseBuild(user);
    MakeOurs(dir.filePath("marlo"));
}

void Form1Test::userFolderByTheXdgRule_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");  // under the test's folder; empty: none
    QTest::newRow("XDG_DATA_HOME") << "/xdg" << "/home" << "xdg/md2d-suite/films/marlo";
    QTest::newRow("a relative XDG_DATA_HOME is ignored") << "xdg" << "/home" << "home/.local/share/md2d-suite/films/marlo";
    QTest::newRow("no XDG_DATA_HOME") << "" << "/home" << "home/.local/share/md2d-suite/films/marlo";
    QTest::newRow("neither") << "" << "" << "";
    QTest::newRow("only relative ones") << "xdg" << "home" << "";
}

void Form1Test::userFolderByTheXdgRule()
{
    QFETCH(QString, xdg);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    const QDir dir(work.path());
    // A value starting with "/" is placed under the working folder, for example "/xdg" becomes the
    // working folder followed by "/xdg". A relative value is set as it stands and must be ignored.
    const auto set = [&](const char* name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, (value.startsWith('/') ? work.path() + value : value).toLocal8Bit());
    };
    // HOME is restored at the end of this test; init sets XDG_DATA_HOME again before the next one.
    const QByteArray oldHome = qgetenv("HOME");
    set("XDG_DATA_HOME", xdg);
    set("HOME", home);
    QCOMPARE(UserFilmFolder("marlo"), folder.isEmpty() ? QString() : dir.filePath(folder));

    // Without a folder of the user's, Record into it says so and leaves everything as it was.
    if (folder.isEmpty()) {
        MakeUnrecordedMarlo(dir);
        MakeNotOurs(dir.filePath("marlo"));
        TForm1 form;
        form.SetRecorderProgram(FILMREC);
        form.show();
        QStringList seen;
        std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecordThenOk(seen));
        form.findChild<QPushButton*>("Button2")->click();
        QCOMPARE(seen.value(2), QString("Film marlo could not be recorded."));
        QVERIFY2(seen.value(3).contains("Neither XDG_DATA_HOME nor HOME names a folder of yours")
                     && seen.value(3).contains("filmrec --film marlo --into DIR"),
                 qPrintable(seen.value(3)));
        QVERIFY(!QFile::exists(dir.filePath("marlo/film.dat")));
        // A failed recording must not create the folder that a relative XDG_DATA_HOME would name.
        QVERIFY(!QFile::exists(dir.filePath("xdg")));
        MakeOurs(dir.filePath("marlo"));
    }
    qputenv("HOME", oldHome);
}

void Form1Test::recordingKeepsALockedScratchFolder()
{
    const QDir dir(work.path());
    MakeUnrecordedMarlo(dir);
    // A filmrec --film recording into the same folder, alive: its scratch folder is locked.
    QVERIFY(QDir(dir.filePath("marlo")).mkdir(".recording-Live01"));
    // flock on a folder opened with O_DIRECTORY: the held lock marks Live01 as the scratch folder
    // of a live recording.
    const int live = ::open(QFile::encodeName(dir.filePath("marlo/.recording-Live01")).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(live >= 0 && ::flock(live, LOCK_EX | LOCK_NB) == 0);
    // One killed outright: its lock is free.
    QVERIFY(QDir(dir.filePath("marlo")).mkdir(".recording-Dead01"));
    const QString program = dir.filePath("stand-in-filmrec");
    // The script writes two lines into energie.dat and a film.dat in the folder named by its
    // second argument, and reports its progress on standard error.
    WriteFile(program,
              "#!/bin/sh\ncd \"$2\" && printf '1\\n2\\n' > energie.dat && echo x > film.dat && "
              "echo 'progress: 2 of 2 frames' >&2\n",
              QFile::ExeOwner);
    TForm1 form;
    form.SetRecorderProgram(program);
    form.show();

    QStringList offer;
    std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecord(offer));
    form.findChild<QPushButton*>("Button2")->click();

    QCOMPARE(LineCount(dir.filePath("marlo/energie.dat")), 2);
    // Only the locked scratch folder is left: the unlocked Dead01 and the recording's own scratch
    // folder are gone.
    QCOMPARE(Scratch(dir), QStringList{".recording-Live01"});
    ::close(live);
    QTRY_COMPARE(FilesStartingWith(dir.filePath("marlo"), "started.").size(), 1);
    ReleaseBuild(dir.filePath("marlo"));
}

void Form1Test::recordingWaitsWhileAnotherRecordsTheFolder()
{
    const QDir dir(work.path());
    MakeUnrecordedMarlo(dir);
    // A recorder writing the folder's records holds its lock, as every recorder takes it, and
    // names itself there.
    const int held = ::open(QFile::encodeName(dir.filePath("marlo/.records.lock")).constData(), O_RDWR | O_CREAT, 0644);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // The zeroed struct makes l_start and l_len 0, which locks the whole file. An open file
    // description lock conflicts even with a lock taken by another open of the same file in this
    // process, where the launcher also runs.
    QVERIFY(held >= 0 && ::fcntl(held, F_OFD_SETLK, &whole) == 0);
    // The process id and the program name written into the lock file come back in the message the
    // test checks.
    const QByteArray holder = QByteArray::number(::getpid()) + " filmrec\n";
    QCOMPARE(::write(held, holder.constData(), holder.size()), ssize_t(holder.size()));
    TForm1 form;
    form.SetRecorderProgram(FILMREC);
    form.show();

    QStringList seen;
    std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecordThenOk(seen));
    form.findChild<QPushButton*>("Button2")->click();
    ::close(held);

    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[2], QString("Film marlo could not be recorded."));
    QVERIFY2(seen[3].contains(dir.filePath("marlo") + " is being recorded by filmrec (process " +
                              QString::number(::getpid()) + "); one recording per film folder at a time"),
             qPrintable(seen[3]));
    QVERIFY(!QFile::exists(dir.filePath("marlo/film.dat")));
    QVERIFY(Scratch(dir).isEmpty());
}

void Form1Test::buildThatStopsSaysWhy_data()
{
    // An empty build means the real tovik build at TOVIK_BUILD, spoiled as damage says.
    QTest::addColumn<QByteArray>("build");       // a stand-in script; empty: the real tovik build
    QTest::addColumn<QString>("damage");         // of the real build's folder
    QTest::addColumn<QStringList>("advice");     // each must appear; empty: no message at all
    QTest::newRow("refuses its inputs")
        << QByteArray("#!/bin/sh\necho 'tovik: lager.dat: line 2: an atom number expected' >&2\nexit 1\n") << QString()
        << QStringList{"tovik: lager.dat: line 2: an atom number expected", "exit status 1"};
    // The script kills itself with SIGABRT, and the message must name signal 6 and show the last
    // line it wrote.
    QTest::newRow("aborts") << QByteArray("#!/bin/sh\necho 'going down' >&2\nkill -ABRT $$\n") << QString()
                            << QStringList{"going down", "signal 6"};
    QTest::newRow("ends well at once") << QByteArray("#!/bin/sh\nexit 0\n") << QString() << QStringList{};
    // A last line of 3 MB is shown at once, cut to a readable length.
    QTest::newRow("ends on a line of 3 MB")
        << QByteArray("#!/bin/sh\n{ printf 'tovik: at fault '; head -c 3000000 /dev/zero | tr '\\0' x; } >&2\nexit 1\n")
        << QString() << QStringList{"tovik: at fault xxxx", "xxxx [...]", "exit status 1"};
    QTest::newRow("the real build with dt 0") << QByteArray() << "dt 0" << QStringList{"parameter.dat: line 10", "dt"};
    QTest::newRow("the real build without nullage.dat")
        << QByteArray() << "no nullage.dat" << QStringList{"nullage.dat", "exit status 1"};
}

void Form1Test::buildThatStopsSaysWhy()
{
    QFETCH(QByteArray, build);
    QFETCH(QString, damage);
    QFETCH(QStringList, advice);
    const QDir dir(work.path());
    MakeFilmFolder(dir, "tovik");
    if (!build.isEmpty()) {
        WriteFile(dir.filePath("tovik/tovik"), build, QFile::ExeOwner);
    } else {
        QFile::remove(dir.filePath("tovik/tovik"));
        QVERIFY(QFile::copy(TOVIK_BUILD, dir.filePath("tovik/tovik")));
        // parameter.dat and film.dat already come from MakeFilmFolder, and energie.dat is left
        // out.
        for (const QString& input : QDir(FILMS_DIR "/tovik").entryList({"*.dat"}, QDir::Files))
            if (input != "parameter.dat" && input != "film.dat" && input != "energie.dat")
                QVERIFY(QFile::copy(FILMS_DIR "/tovik/" + input, dir.filePath("tovik/" + input)));
        if (damage == "dt 0")
            WriteFile(dir.filePath("tovik/parameter.dat"), Parameters("0").replace("dt\n0.01", "dt\n0"));
        else
            QVERIFY(QFile::remove(dir.filePath("tovik/nullage.dat")));
    }
    TForm1 form;
    form.show();
    QList<Shown> seen;
    const std::unique_ptr<ModalHandler<QMessageBox>> closer(NoteAndAnswerOk(seen));
    form.findChild<QPushButton*>("Button1")->click();

    if (advice.isEmpty()) {
        // Waits 1.5 s to see that a build ending well raises no message.
        QTest::qWait(1500);
        QCOMPARE(seen.size(), 0);
        return;
    }
    // The real build may take a while to stop, so this waits up to 15 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 15000);
    QCOMPARE(seen[0].caption, QString("Error"));
    QCOMPARE(seen[0].text, QString("Film tovik stopped."));
    QVERIFY2(seen[0].advice.contains(QDir(dir.filePath("tovik")).absolutePath()), qPrintable(seen[0].advice));
    for (const QString& part : advice)
        QVERIFY2(seen[0].advice.contains(part), qPrintable(part + " not in: " + seen[0].advice.left(2000)));
    QVERIFY2(seen[0].advice.size() < 5000, qPrintable(QString::number(seen[0].advice.size())));
}

void Form1Test::installedFilmsStandInForTheFoldersNotHere()
{
    // An installed film folder, named relative to the launcher's program as an installed launcher names it.
    const QDir dir(work.path());
    QVERIFY(dir.mkdir("installed"));
    const QDir installed(dir.filePath("installed"));
    MakeFilmFolder(installed, "tovik");
    MakeFilmFolder(installed, "marlo");
    // The installed folder is named relative to the test program's own folder, as UseFilmFolders
    // expects.
    const QString fromProgram = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(installed.path());
    // The user's own copy of one film, where the launcher is started.
    MakeFilmFolder(dir, "marlo");
    UseFilmFolders(fromProgram);
    QCOMPARE(QDir::currentPath(), dir.path());
    // Where the current folder holds a film folder, that folder is used by its relative name; a
    // film not present here resolves to the installed folder's canonical path.
    QCOMPARE(FilmFolder("marlo"), QString("marlo"));
    QCOMPARE(FilmFolder("tovik"), installed.canonicalPath() + "/tovik");
    {
        TForm1 form;
        form.show();
        form.findChild<QPushButton*>("Button1")->click();
        form.findChild<QPushButton*>("Button2")->click();
        QTRY_COMPARE(FilesStartingWith(installed.filePath("tovik"), "started.").size(), 1);
        QTRY_COMPARE(FilesStartingWith(dir.filePath("marlo"), "started.").size(), 1);
        QVERIFY(FilesStartingWith(installed.filePath("marlo"), "started.").isEmpty());
        for (const QString& folder : {installed.filePath("tovik"), dir.filePath("marlo")}) {
            ReleaseBuild(folder);
        }
    }
    // Started where no film folder is, it works in the installed film folder.
    QVERIFY(QDir(dir.filePath("marlo")).removeRecursively());
    UseFilmFolders(fromProgram);
    // With no film folder here, UseFilmFolders moves the current folder into the installed one, so
    // FilmFolder again gives a relative name.
    QCOMPARE(QDir::currentPath(), installed.canonicalPath());
    QCOMPARE(FilmFolder("marlo"), QString("marlo"));
    UseFilmFolders("no installed films here");
}

void Form1Test::endedFilmsAreCollected()
{
    // The system hands the launched builds to the launcher when they are orphaned, as it does
    // to the first process of a container.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    MakeFilmFolder(QDir(work.path()), "tovik");
    // The release file exists before the clicks, so both builds end at once.
    WriteFile(work.filePath("tovik/release"), {});
    TForm1 form;
    form.show();

    form.findChild<QPushButton*>("Button1")->click();
    form.findChild<QPushButton*>("Button1")->click();

    QTRY_COMPARE(FilesStartingWith(work.filePath("tovik"), "finished.").size(), 2);
    // Each build names itself in its record; once collected, it is gone from the process table
    // (uncollected, it would stay there as a zombie).
    for (const QString& record : FilesStartingWith(work.filePath("tovik"), "finished.")) {
        // The process id comes from the record's name, for example "finished.4711" gives
        // /proc/4711.
        const QString process = "/proc/" + record.section('.', 1);
        QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(process), qPrintable(process), 10000);
    }
    // The flag is cleared so that later tests run as before.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 0) == 0);
}

void Form1Test::failedRecordingLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<QByteArray>("recorder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("recorder reports an error")
        << QByteArray("#!/bin/sh\necho 'filmrec: nullage.dat line 3: not a number' >&2\nexit 1\n")
        << "filmrec stopped: filmrec: nullage.dat line 3: not a number";
    // The script writes 2 frames and reports 2 of 6600; the launcher must report the recording as
    // ended early, not accept it.
    QTest::newRow("recorder stops early")
        << QByteArray("#!/bin/sh\ncd \"$2\" && printf '1\\n2\\n' > energie.dat && echo x > film.dat\n"
                      "echo 'progress: 2 of 6600 frames' >&2\n")
        << "filmrec ended after 2 of 6600 frames.";
    // With an empty script, no program is written at that path, so the recorder cannot start.
    QTest::newRow("recorder cannot start") << QByteArray() << "could not be started";
}

void Form1Test::failedRecordingLeavesTheFolderAsItWas()
{
    QFETCH(QByteArray, recorder);
    QFETCH(QString, reason);
    const QDir dir(work.path());
    MakeUnrecordedMarlo(dir);
    // What a launcher killed while recording leaves: the next recording removes it.
    QVERIFY(QDir(dir.filePath("marlo")).mkdir(".recording-AbC123"));
    WriteFile(dir.filePath("marlo/.recording-AbC123/energie.dat"), "from a killed launcher\n");
    const QString program = dir.filePath("stand-in-filmrec");
    if (!recorder.isEmpty())
        WriteFile(program, recorder, QFile::ExeOwner);
    TForm1 form;
    form.SetRecorderProgram(program);
    form.show();

    QStringList seen;
    std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecordThenOk(seen));
    form.findChild<QPushButton*>("Button2")->click();

    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[2], QString("Film marlo could not be recorded."));
    QVERIFY2(seen[3].contains(reason), qPrintable(seen[3]));
    QVERIFY(!QFile::exists(dir.filePath("marlo/film.dat")));
    QVERIFY(!QFile::exists(dir.filePath("marlo/energie.dat")));
    QVERIFY(Scratch(dir).isEmpty());
    QVERIFY(FilesStartingWith(dir.filePath("marlo"), "started.").isEmpty());
}

void Form1Test::cancelledRecordingLeavesTheFolderAsItWas()
{
    const QDir dir(work.path());
    MakeUnrecordedMarlo(dir);
    // Records a frame every tenth of a second, far too slowly to finish before Cancel.
    const QString program = dir.filePath("stand-in-filmrec");
    // 600 frames at a tenth of a second each take about a minute, far longer than the test waits
    // before pressing Cancel.
    WriteFile(program,
              "#!/bin/sh\ncd \"$2\" || exit 1\ni=0\nwhile [ $i -lt 600 ]; do echo $i >> energie.dat; "
              "echo \"progress: $i of 600 frames\" >&2; sleep 0.1; i=$((i + 1)); done\necho x > film.dat\n",
              QFile::ExeOwner);
    TForm1 form;
    form.SetRecorderProgram(program);
    form.show();

    QStringList offer;
    std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecord(offer));
    int shownFrames = -1;
    // Runs beside the Record handler; each handler acts only on the dialogs of its own type.
    // Returning false keeps polling every 5 ms until 3 frames have shown.
    ModalHandler<QProgressDialog> cancel([&](QProgressDialog& progress) {
        if (progress.value() < 3)
            return false;  // cancel once some frames have shown
        shownFrames = progress.value();
        progress.findChild<QPushButton*>()->click();  // the user's Cancel
        return true;
    });
    form.findChild<QPushButton*>("Button2")->click();

    // A value between 3 and 599 shows that Cancel came after progress was shown and before the
    // recording ended.
    QVERIFY2(shownFrames >= 3 && shownFrames < 600, qPrintable(QString::number(shownFrames)));
    QVERIFY(!QFile::exists(dir.filePath("marlo/film.dat")));
    QVERIFY(!QFile::exists(dir.filePath("marlo/energie.dat")));
    QVERIFY(Scratch(dir).isEmpty());
    QVERIFY(FilesStartingWith(dir.filePath("marlo"), "started.").isEmpty());
}

void Form1Test::recordingRefusesARecordThatIsNoFile()
{
    // A folder path holding "%1" and "%2" comes out in the texts as it is.
    QVERIFY(QDir(work.path()).mkdir("films %1 %2"));
    const QDir dir(QDir(work.path()).filePath("films %1 %2"));
    QVERIFY(QDir::setCurrent(dir.path()));
    MakeUnrecordedMarlo(dir);
    QVERIFY(QDir(dir.filePath("marlo")).mkdir("film.dat"));
    WriteFile(dir.filePath("marlo/energie.dat"), "older log\n");
    TForm1 form;
    form.SetRecorderProgram(FILMREC);
    form.show();

    QStringList seen;
    std::unique_ptr<ModalHandler<QMessageBox>> answer(PressRecordThenOk(seen));
    form.findChild<QPushButton*>("Button2")->click();

    QCOMPARE(seen.size(), 4);
    // The relative name "marlo" resolves against the new current folder, which contains "%1 %2".
    QVERIFY2(seen[1].contains(QDir("marlo").absolutePath() + " holds no") && seen[1].contains("its recipe describes"),
             qPrintable(seen[1]));
    QVERIFY2(seen[3].contains("marlo/film.dat\" is a folder, not a record"), qPrintable(seen[3]));
    QFile log(dir.filePath("marlo/energie.dat"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The earlier energie.dat must survive the refused recording byte for byte.
    QCOMPARE(log.readAll(), QByteArray("older log\n"));
    QVERIFY(QFileInfo(dir.filePath("marlo/film.dat")).isDir());
    QVERIFY(Scratch(dir).isEmpty());
}

// Whether process `pid` has ended (a zombie nobody reaped has ended too).
bool ProcessEnded(qint64 pid)
{
    // If the stat file cannot be opened, no such process exists, and it counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows ") " after the command name. lastIndexOf is used because the name
    // itself may contain ')'. In "1234 (sh) S 1", the letter found is 'S'.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

void Form1Test::recorderEndsWithAKilledLauncher()
{
    const QDir dir(work.path());
    MakeUnrecordedMarlo(dir);
    // A recorder that says who it is, then records nothing for half a minute.
    const QString program = dir.filePath("stand-in-filmrec");
    // The script writes its process id to "$2/../recorder.pid", which lands in marlo, so its
    // second argument is a folder directly inside marlo.
    WriteFile(program, "#!/bin/sh\necho $$ > \"$2/../recorder.pid\"\ni=0\nwhile [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done\n",
              QFile::ExeOwner);
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildModeVariable, "record");
    environment.insert("LAUNCHER_TEST_RECORDER", program);
    launcher.setProcessEnvironment(environment);
    launcher.setWorkingDirectory(dir.path());
    launcher.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 20 s, since the child must first start, show its window, answer the offer and
    // start the recorder.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir.filePath("marlo/recorder.pid")).size() > 0, 20000);
    QFile pidFile(dir.filePath("marlo/recorder.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(!ProcessEnded(pid));
    // QProcess::kill sends SIGKILL, so the launcher cannot clean up. The recorder must end by
    // itself within 10 seconds, although its own loop would run for 30.
    launcher.kill();
    QVERIFY(launcher.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(ProcessEnded(pid), 10000);
}

void Form1Test::contentsAndF1OpenHelp_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Help > Contents") << false;
    QTest::newRow("F1") << true;
}

void Form1Test::contentsAndF1OpenHelp()
{
    QFETCH(bool, byKey);
    UrlRecorder recorder;
    // Any local file handed to the desktop goes to the recorder instead; the handler is removed
    // again before the checks.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    TForm1 form;
    form.show();
    // The key click only reaches the form once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    if (byKey)
        QTest::keyClick(&form, Qt::Key_F1);
    else
        form.findChild<QAction*>("Contens1")->trigger();

    QDesktopServices::unsetUrlHandler("file");
    // The help is the program's own window: nothing is handed to the desktop.
    QVERIFY(recorder.opened.isEmpty());
    auto* help = form.findChild<HelpWindow*>();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->Browser()->documentTitle(), QString("The launcher"));

    // A teacher's page per film, reached from the contents list.
    QStringList titles;
    for (int row = 0; row < help->ContentsList()->count(); ++row)
        titles << help->ContentsList()->item(row)->text();
    for (const QString& film : FilmDirectories) {
        const int row = static_cast<int>(titles.indexOf("Film " + film));
        QVERIFY2(row >= 0, qPrintable(titles.join(", ")));
        help->ContentsList()->setCurrentRow(row);
        QCOMPARE(help->Browser()->documentTitle(), "Film " + film);
        const QString page = help->Browser()->toPlainText();
        QVERIFY2(page.contains("What happens when") && page.contains("Which chart to watch"), qPrintable(film));
    }
}

void Form1Test::infoShowsInfoBoxModally()
{
    WriteFile(work.filePath("copyright.txt"), "licence");
    TForm1 form;
    form.show();

    bool shown = false;
    ModalHandler<TFrmInfoBox> closer([&](TFrmInfoBox& box) {
        shown = box.isModal() && box.windowTitle() == "Info";
        box.findChild<QPushButton*>("BtnOk")->click();
        return true;
    });
    form.findChild<QAction*>("Info1")->trigger();

    QVERIFY(shown);
}

int main(int argc, char* argv[])
{
    // The same executable runs the tests or, when the variable is set, a launcher. The choice is
    // made before any QApplication exists, because RunChild makes its own.
    const QByteArray childMode = qgetenv(ChildModeVariable);
    if (!childMode.isEmpty())
        return RunChild(argc, argv, childMode);
    QApplication app(argc, argv);
    Form1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_film_window.moc"
