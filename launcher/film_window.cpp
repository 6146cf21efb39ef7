/*
 * TForm1 builds a fixed window of film boxes from the FilmBoxes table, and each box's Play button
 * reaches PlayFilm through a handler that names one film. PlayFilm picks the folder to run in,
 * asks Builds to start the build there, and turns each refusal into a modal message. A film with
 * no frames or an empty "film.dat" is first routed through OfferRecording, which may record it
 * with RecordFilm and then call PlayFilm again. A build that fails later, after it has started,
 * arrives through the BuildFailed signal and is shown without blocking the window.
 */
#include "film_window.h"

#include "film_boxes.h"
#include "film_recording.h"
#include "program_language.h"
#include "program_look.h"
#include "user_films.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <iterator>

namespace {

// The click handlers of the film boxes, in the order of FilmBoxes.
constexpr void (TForm1::*FilmClicks[])() = {&TForm1::Button1Click, &TForm1::Button2Click, &TForm1::Button3Click,
                                            &TForm1::Button4Click, &TForm1::Button5Click};
// The box at index i is wired to FilmClicks[i], so this order decides which film each box plays; a
// box added without a handler stops the build here.
static_assert(std::size(FilmClicks) == std::size(FilmBoxes));

// Wide enough that a folder's path and a command stay on one line where they can.
const QString WideMessage =
    QStringLiteral("QLabel#qt_msgbox_label, QLabel#qt_msgbox_informativelabel { min-width: 30em; }");

// The text is translated here, and adjustSize sizes the label to that text, because move alone
// would leave it at its default size and could clip a longer translation.
void PlaceLabel(QWidget* parent, const char* name, int left, int top, const char* text)
{
    auto* label = new QLabel(Tr(text), parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
}

}  // namespace

// recorderProgram starts as the filmrec found beside the launcher, or empty when there is none, in
// which case OfferRecording never offers a recording; SetRecorderProgram can replace it later.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      recorderProgram(RecorderBesideLauncher())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Tr("Play Animation"));
    setFont(ProgramFont());

    auto* client = new QWidget(this);
    // All boxes, buttons and hints are placed at absolute coordinates inside this fixed client
    // area.
    client->setFixedSize(523, 508);
    setCentralWidget(client);
    CreateFilmBoxes(client);
    CreateKeyHints(client);
    CreateMainMenu();
    // F1 beside the menu item, which itself carries no shortcut.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TForm1::Contens1Click);
    // Builds reports a failure only after the build has been running, so the failure reaches this
    // window through this signal rather than as a result of Start.
    connect(&Builds, &FilmBuilds::BuildFailed, this, &TForm1::ShowBuildFailure);

    // The client area is fixed; the window grows only by the menu bar and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(213, 111);
}

void TForm1::CreateFilmBoxes(QWidget* client)
{
    // Each box is 425 by 65 at its table's top, with the Play button at its left and one or two
    // lines of text beside it.
    for (std::size_t i = 0; i < std::size(FilmBoxes); ++i) {
        const FilmBox& film = FilmBoxes[i];
        auto* box = new QGroupBox(Tr(film.caption), client);
        box->setObjectName(QLatin1String(film.box));
        box->setGeometry(48, film.top, 425, 65);

        auto* button = new QPushButton(Tr("Play"), box);
        button->setObjectName(QLatin1String(film.button));
        button->setGeometry(16, 24, 75, 25);
        connect(button, &QPushButton::clicked, this, FilmClicks[i]);

        PlaceLabel(box, film.firstLabel, 136, 24, film.firstLine);
        // The second line sits 12 pixels below the first and is placed only when the table gives
        // it a label name.
        if (film.secondLabel)
            PlaceLabel(box, film.secondLabel, 136, 36, film.secondLine);
    }
}

void TForm1::CreateKeyHints(QWidget* client)
{
    for (const KeyHint& hint : KeyHints)
        PlaceLabel(client, hint.label, 48, hint.top, hint.text);
}

void TForm1::CreateMainMenu()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* File1 = MainMenu1->addMenu(Tr("File"));
    File1->setObjectName(QStringLiteral("File1"));
    QAction* Quit1 = File1->addAction(Tr("Quit"), this, &TForm1::Quit1Click);
    Quit1->setObjectName(QStringLiteral("Quit1"));

    QMenu* Help1 = MainMenu1->addMenu(Tr("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    QAction* Contens1 = Help1->addAction(Tr("Contents"), this, &TForm1::Contens1Click);
    Contens1->setObjectName(QStringLiteral("Contens1"));
    QAction* Info1 = Help1->addAction(Tr("Info"), this, &TForm1::Info1Click);
    Info1->setObjectName(QStringLiteral("Info1"));
}

void TForm1::Button1Click() { PlayFilm(QStringLiteral("tovik")); }
void TForm1::Button2Click() { PlayFilm(QStringLiteral("marlo")); }
void TForm1::Button3Click() { PlayFilm(QStringLiteral("sadrel")); }
void TForm1::Button4Click() { PlayFilm(QStringLiteral("pembly")); }
void TForm1::Button5Click() { PlayFilm(QStringLiteral("quenby")); }

// Play first tries the build as it stands. Only an empty or missing film leads to a recording
// offer, and every other refusal ends in one message box built by the switch below.
void TForm1::PlayFilm(const QString& film)
{
    const QString folder = FilmFolder(film);
    // A film the user recorded again stands in for the film of a folder the user may not write.
    const QString runFolder = RecordsIntoUserFolder(folder) && UserFilmRecorded(film) ? UserFilmFolder(film) : folder;
    FilmStartResult result = Builds.Start(film, runFolder);
    if (result.outcome == FilmStart::FilmEmpty) {
        // True means the offer took over (it recorded and replayed, failed, or was cancelled).
        // False means there was no recorder or recipe, or the user chose Play, so the empty film
        // is started anyway.
        if (OfferRecording(film, folder, RecordingOffer::EmptyFilm))
            return;
        // With startEmptyFilm set, Start no longer answers FilmEmpty, but it can still answer any
        // other refusal, which the switch then reports.
        result = Builds.Start(film, runFolder, true);
    }
    if (result.outcome == FilmStart::Started)
        return;

    const QString program = FilmProgramFile(film);
    // This is the folder that holds the film folder. For example, "/opt/films/tovik" gives
    // "/opt/films", and a relative "tovik" gives the working directory.
    const QString here = QFileInfo(folder).absolutePath();
    QString caption = Tr("Error");
    QString text;
    QString advice;
    switch (result.outcome) {
    case FilmStart::ProgramMissing:
        text = Tr("File not found!");
        advice = Tr("Film %1 cannot be played: its program \"%2\" is not in %3.\n\n"
                                "Build the suite and lay out the films with \"bash scripts/run.sh\" in the "
                                "suite's folder; it starts the launcher in the folder of the films.")
                     .arg(film, program, here);
        break;
    case FilmStart::ProgramNotRunnable:
        text = Tr("Film %1 cannot be started.").arg(film);
        advice = Tr("Its program \"%1\" in %2 is not executable.\n\n"
                                "Build it again with \"bash scripts/run.sh\" in the suite's folder, "
                                "or make it executable with \"chmod +x %1\".")
                     .arg(program, here);
        break;
    case FilmStart::ParametersRefused:
        text = Tr("Film %1 cannot be started.").arg(film);
        advice = Tr("Its build would stop at once: %1\n\n"
                                "After the two label words of its ninth group, \"parameter.dat\" holds the "
                                "run mode: 1 simulates, any other whole number plays \"film.dat\" back. "
                                "See Help > Contents, \"Files of a film folder\".")
                     .arg(result.detail);
        break;
    case FilmStart::NotRecorded:
        // This is the same offer as for an empty film; the message below appears only when there
        // is nothing to offer.
        if (OfferRecording(film, folder, RecordingOffer::NoFilm))
            return;
        caption = Tr("Film not recorded");
        text = Tr("Film %1 has not been recorded yet.").arg(film);
        advice = Tr("Its folder %1 holds no \"film.dat\".\n\n"
                                "\"filmrec --film %2\" records it into your own film folder, where Play "
                                "finds it; in the suite's source folder \"bash scripts/run.sh\" records "
                                "every missing film. See Help > Contents, \"Recording a film\".")
                     .arg(QDir(runFolder).absolutePath(), film);
        break;
    case FilmStart::StartFailed:
        text = Tr("Film %1 could not be started.").arg(film);
        advice = Tr("Starting \"%1\" in %2 failed: %3\n\n"
                                "Build it again with \"bash scripts/run.sh\" in the suite's folder.")
                     .arg(program, here, result.detail);
        break;
    // These cases are listed so the switch covers every outcome, but neither reaches this point:
    // Started returned above, and FilmEmpty is not returned once startEmptyFilm is set.
    case FilmStart::Started:
    case FilmStart::FilmEmpty:
        break;
    }
    QMessageBox message(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    message.setInformativeText(advice);
    message.setStyleSheet(WideMessage);
    // The message is modal, so Play cannot be pressed again until it is dismissed.
    message.exec();
}

void TForm1::ShowBuildFailure(const QString& film, const QString& runFolder, const QString& reason)
{
    // Not modal in its own loop: the builds go on being watched, and other films can be played.
    auto* message = new QMessageBox(QMessageBox::NoIcon, Tr("Error"),
                                    Tr("Film %1 stopped.").arg(film), QMessageBox::Ok, this);
    // Each failure message is created on the heap and deletes itself when closed, so repeated
    // failures do not pile up until the window is destroyed.
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setInformativeText(Tr("Its build in %1 ended with this message:\n\n%2\n\n"
                                               "Mend what it names, then press Play again. See Help > Contents, "
                                               "\"Files of a film folder\".")
                                    .arg(QDir(runFolder).absolutePath(), reason));
    message->setStyleSheet(WideMessage);
    // open returns at once, unlike exec, so the poll timer of Builds keeps running while the
    // message is shown.
    message->open();
}

bool TForm1::OfferRecording(const QString& film, const QString& folder, RecordingOffer offer)
{
    // The recipe is checked here for the film folder and read again below for the target folder,
    // whose own recipe may differ.
    if (recorderProgram.isEmpty() || !RecipeFor(film, folder))
        return false;

    // A folder that is not ours (the installed one) keeps its state; the film goes to the
    // user's own folder instead, where Play finds it from then on.
    const bool intoUserFolder = RecordsIntoUserFolder(folder);
    // For a film folder that is not the user's own, the recording is made into the user's copy of
    // that film instead.
    const QString target = intoUserFolder ? UserFilmFolder(film) : folder;
    // into is empty when the recording stays in the film folder, and then the "%3" in the texts
    // below vanishes.
    const QString into = intoUserFolder && !target.isEmpty()
        ? Tr(" into your own folder %1").arg(target)
        : QString();
    const QString absoluteFolder = QDir(folder).absolutePath();
    const QString recordTime = Tr("runs the simulation its recipe describes, which takes from a few "
                                              "seconds to a minute.");
    QMessageBox question(QMessageBox::NoIcon, {}, {}, QMessageBox::Cancel, this);
    QPushButton* play = nullptr;
    if (offer == RecordingOffer::NoFilm) {
        question.setWindowTitle(Tr("Film not recorded"));
        question.setText(Tr("Film %1 has not been recorded yet.").arg(film));
        question.setInformativeText(Tr("Its folder %1 holds no \"film.dat\".\n\nRecord it now%3? That %2")
                                        .arg(absoluteFolder, recordTime, into));
    } else {
        question.setWindowTitle(Tr("Film empty"));
        question.setText(Tr("Film %1 holds no frames.").arg(film));
        question.setInformativeText(Tr("Its \"film.dat\" in %1 is empty, as a recording stopped at "
                                                   "its start leaves it.\n\nPlay shows the crystal at rest, "
                                                   "paused. Record%3 %2")
                                        .arg(absoluteFolder, recordTime, into));
        // The Play button is added only for an empty film. For a missing film, play stays null and
        // the check after exec is skipped.
        play = question.addButton(Tr("Play"), QMessageBox::AcceptRole);
    }
    question.setStyleSheet(WideMessage);
    QPushButton* record = question.addButton(Tr("Record"), QMessageBox::AcceptRole);
    question.setDefaultButton(record);
    question.exec();
    if (play && question.clickedButton() == play)
        return false;
    // Cancel, or closing the box, counts as handled, so the caller shows no further message.
    if (question.clickedButton() != record)
        return true;

    RecordingResult result{RecordingResult::Recorded, {}};
    // A user folder that cannot be prepared ends as a failure, with PrepareUserFilmFolder's reason
    // shown to the user.
    if (intoUserFolder && !PrepareUserFilmFolder(film, folder, result.reason)) {
        result.outcome = RecordingResult::Failed;
    } else {
        // The user's folder may hold a recipe and script of the user's own, which the recording follows.
        const std::optional<FilmRecipe> recipe = RecipeFor(film, target);
        result = recipe ? RecordFilm(target, *recipe, recorderProgram, this)
                        : RecordingResult{RecordingResult::Failed, Tr("Film %1 has no recipe.").arg(film)};
    }
    if (result.outcome == RecordingResult::Recorded) {
        // A finished recording is played straight away: PlayFilm works out its run folder again,
        // which now can be the user's copy.
        PlayFilm(film);
    } else if (result.outcome == RecordingResult::Failed) {
        QMessageBox failed(QMessageBox::NoIcon, Tr("Error"),
                           Tr("Film %1 could not be recorded.").arg(film), QMessageBox::Ok, this);
        failed.setInformativeText(result.reason);
        failed.setStyleSheet(WideMessage);
        failed.exec();
    }
    return true;
}

void TForm1::Quit1Click()
{
    // Ends the event loop without asking the window, so the process exits with status 1.
    QCoreApplication::exit(1);
}

void TForm1::Contens1Click()
{
    // This is reached both from the menu item and from the F1 shortcut.
    Help.ShowContents();
}

void TForm1::Info1Click()
{
    // The box is modal; its result is not used.
    FrmInfoBox.exec();
}
