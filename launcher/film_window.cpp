#include "film_window.h"

#include "film_start.h"
#include "program_look.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

struct FilmBoxLayout {
    const char* box;
    int top;
    const char* caption;
    const char* firstLabel;
    const char* firstLine;
    const char* secondLabel;  // nullptr for a one-line description
    const char* secondLine;
    const char* button;
    void (TForm1::*click)();
};

// The first lines of the first two boxes end with a blank, as they always have.
constexpr FilmBoxLayout FilmBoxes[] = {
    {"GroupBox1", 24, "Film tovik", "Label1", "Phase transition austenite -> martensite upon cooling. ",
     "Label2", "Reverse transition upon reheating. 230 particles.", "Button1", &TForm1::Button1Click},
    {"GroupBox2", 104, "Film marlo", "Label3", "Phase transition austenite -> martensite upon cooling. ",
     "Label4", "Reverse transition upon reheating. 41 particles.", "Button2", &TForm1::Button2Click},
    {"GroupBox3", 184, "Film sadrel", "Label5", "Twin formation in a austenite -> martensite phase transition",
     "Label6", "298 particles.", "Button3", &TForm1::Button3Click},
    {"GroupBox4", 264, "Film pembly", "Label7", "Twin formation in a austenite -> martensite phase transition",
     "Label8", "752 particles.", "Button4", &TForm1::Button4Click},
    {"GroupBox5", 344, "Film quenby", "Label12", "Loading of a shape memory body of 41 particles.",
     nullptr, nullptr, "Button5", &TForm1::Button5Click},
};

struct KeyHint {
    const char* label;
    int top;
    const char* text;
};

constexpr KeyHint KeyHints[] = {
    {"Label9", 432, "Press \"w\" to start and pause the animation"},
    {"Label11", 448, "Press \"q\" to quit"},
    {"Label10", 464, "Press \"V\" to magnify the graphs"},
    {"Label13", 480, "Press \"v\" to shrink the graphs"},
};

void PlaceLabel(QWidget* parent, const char* name, int left, int top, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Play Animation"));
    setFont(ProgramFont());

    auto* client = new QWidget(this);
    client->setFixedSize(523, 508);
    setCentralWidget(client);
    CreateFilmBoxes(client);
    CreateKeyHints(client);
    CreateMainMenu();

    // The client area is fixed; the window grows only by the menu bar and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(213, 111);
}

void TForm1::CreateFilmBoxes(QWidget* client)
{
    for (const FilmBoxLayout& film : FilmBoxes) {
        auto* box = new QGroupBox(QString::fromUtf8(film.caption), client);
        box->setObjectName(QLatin1String(film.box));
        box->setGeometry(48, film.top, 425, 65);

        auto* button = new QPushButton(QStringLiteral("Play"), box);
        button->setObjectName(QLatin1String(film.button));
        button->setGeometry(16, 24, 75, 25);
        connect(button, &QPushButton::clicked, this, film.click);

        PlaceLabel(box, film.firstLabel, 136, 24, film.firstLine);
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

    QMenu* File1 = MainMenu1->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    QAction* Quit1 = File1->addAction(QStringLiteral("Quit"), this, &TForm1::Quit1Click);
    Quit1->setObjectName(QStringLiteral("Quit1"));

    QMenu* Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    QAction* Contens1 = Help1->addAction(QStringLiteral("Contents"), this, &TForm1::Contens1Click);
    Contens1->setObjectName(QStringLiteral("Contens1"));
    QAction* Info1 = Help1->addAction(QStringLiteral("Info"), this, &TForm1::Info1Click);
    Info1->setObjectName(QStringLiteral("Info1"));
}

void TForm1::Button1Click() { PlayFilm(QStringLiteral("tovik")); }
void TForm1::Button2Click() { PlayFilm(QStringLiteral("marlo")); }
void TForm1::Button3Click() { PlayFilm(QStringLiteral("sadrel")); }
void TForm1::Button4Click() { PlayFilm(QStringLiteral("pembly")); }
void TForm1::Button5Click() { PlayFilm(QStringLiteral("quenby")); }

void TForm1::PlayFilm(const QString& directory)
{
    if (StartFilmBuild(directory))
        return;
    QMessageBox message(QMessageBox::NoIcon, QStringLiteral("Error"), QStringLiteral("File not found!"),
                        QMessageBox::Ok, this);
    message.exec();
}

void TForm1::Quit1Click()
{
    // Ends the event loop without asking the window, so the process exits with status 1.
    QCoreApplication::exit(1);
}

void TForm1::Contens1Click()
{
    // Whatever the desktop opens help files with; a missing viewer or file goes unreported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("play.chm"))));
}

void TForm1::Info1Click()
{
    FrmInfoBox.exec();
}
