// The main window's controls, their places and defaults, and its creation.
#include "main_window.h"

#include "help_window.h"
#include "image_widget.h"
#include "info_box.h"
#include "options_dialog.h"
#include "program_language.h"
#include "program_look.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>

namespace dravik {
namespace {

// Size of the client area below the menu bar. Both the central ImageWidget and the box view's
// image use it, so drawImage copies pixel for pixel.
constexpr int ClientWidth = 769;
constexpr int ClientHeight = 536;

// Sets the object name and hands the same pointer back, so creation, naming and assignment fit in
// one expression. It works for any QObject type, menus included.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A control with a text, named and placed at its design geometry.
template <typename W>
W* Placed(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    // The text goes through Tr here, so callers pass the untranslated literal, marked with TrNoop
    // where it should be collected for translation.
    auto* widget = Named(new W(Tr(text), parent), name);
    widget->setGeometry(l, t, w, h);
    return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    return Placed<QPushButton>(parent, name, text, l, t, w, h);
}

// Labels get only a position. adjustSize fits each one to its translated text, so a longer
// translation widens the label.
QLabel* Label(QWidget* parent, const char* name, const char* text, int l, int t)
{
    auto* label = Named(new QLabel(Tr(text), parent), name);
    label->move(l, t);
    label->adjustSize();
    return label;
}

// Read-outs start at "0" in a fixed 62×13 box. ShowObservables later replaces only the text, so
// the layout never shifts.
QLabel* ValueLabel(QWidget* parent, const char* name, int l, int t)
{
    auto* label = Named(new QLabel(QStringLiteral("0"), parent), name);
    label->setGeometry(l, t, 62, 13);
    return label;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    return Placed<QCheckBox>(parent, name, text, l, t, w, h);
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    return Placed<QLineEdit>(parent, name, text, l, t, w, h);
}

// The 0..100 range is what the run code assumes. For the Slow/Fast bar, a value v gives a delay of
// (100 − v) percent of maxDelay_. For the Scale bar, the value is handed to BoxView::ApplyScale.
QScrollBar* ScrollBar(QWidget* parent, const char* name, int position, int l, int t, int w, int h)
{
    auto* s = Named(new QScrollBar(Qt::Horizontal, parent), name);
    s->setRange(0, 100);
    s->setValue(position);
    s->setGeometry(l, t, w, h);
    return s;
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const char* title, int l, int t, int w, int h)
{
    return Placed<QGroupBox>(parent, name, title, l, t, w, h);
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* text, int l, int t, int w, int h)
{
    return Placed<QRadioButton>(parent, name, text, l, t, w, h);
}

// A colour sample: four spaces give the label content, and autoFillBackground makes the Window
// colour fill its 12×13 rect beside each temperature button. Label4's colour is read back as the
// custom temperature's marker colour.
QLabel* Swatch(QWidget* parent, const char* name, int top, QColor colour)
{
    auto* s = Named(new QLabel(QStringLiteral("    "), parent), name);
    s->setGeometry(104, top, 12, 13);
    s->setAutoFillBackground(true);
    QPalette palette = s->palette();
    palette.setColor(QPalette::Window, colour);
    s->setPalette(palette);
    return s;
}

}  // namespace

// The model is built before the views because it is declared before them. The views render into
// images of the client-area size and of the diagram pane's 449×401 size.
TFrmExpPib::TFrmExpPib(bool logRequested, QWidget* parent)
    : QMainWindow(parent),
      model_(std::make_unique<PistonBox>()),
      box_(ClientWidth, ClientHeight, ButtonFace()),
      diagram_(449, 401, ButtonFace(), ProgramFont())
{
    setObjectName(QStringLiteral("FrmExpPib"));
    setWindowTitle(QStringLiteral("Dravik"));
    setWindowIcon(ProgramIcon());
    setFont(ProgramFont());
    BuildControls();
    BuildMenu();
    // The client area, without the menu bar, has the laid-out size.
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(118, 119);
    // Handlers must be connected before FormCreate runs, because its setChecked calls rely on
    // toggled signals to run RadioButton5Click and CheckBox3Click.
    ConnectHandlers();
    FormCreate(logRequested);
    // The dialogs are parented to the window, which deletes them. Each is created once and reused
    // on every menu choice.
    frmOptionsPiB_ = new TFrmOptionsPiB(this);
    frmInfoBox_ = new TFrmInfoBox(this);
    help_ = new HelpWindow(this);
}

TFrmExpPib::~TFrmExpPib() = default;

void TFrmExpPib::BuildControls()
{
    // The central widget paints by copying from the box view's image in FormRedraw. It never draws
    // the controls' background itself.
    ClientArea = Named(new ImageWidget([this](QPainter& p, const QRect& r) { FormRedraw(p, r); }, this),
                       "ClientArea");
    ClientArea->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(ClientArea);
    QWidget* c = ClientArea;

    // The diagram pane is a child of the client area at x 312. PaintBox1Paint copies into it from
    // the diagram surface.
    PaintBox1 = Named(new ImageWidget([this](QPainter& p, const QRect& r) { PaintBox1Paint(p, r); }, c),
                      "PaintBox1");
    PaintBox1->setGeometry(312, 0, 449, 401);

    // Created before the buttons so that it lies beneath them.
    Bevel1 = Named(new QFrame(c), "Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 488, 289, 41);
    BtnStart = Button(c, "BtnStart", TrNoop("Start"), 16, 496, 57, 25);
    BtnStop = Button(c, "BtnStop", TrNoop("Stop"), 88, 496, 57, 25);
    BtnContinue = Button(c, "BtnContinue", TrNoop("Continue"), 160, 496, 57, 25);
    BtnClearDistribution = Button(c, "BtnClearDistribution", TrNoop("Clear"), 232, 496, 57, 25);

    Label11 = Label(c, "Label11", TrNoop("Scale:"), 24, 432);
    // Scale starts at 0 here, and PrepareView moves it to 50 at every Start. Slow/Fast starts at
    // 100, where the delay works out as (100 − 100) × maxDelay_ × 0.01 = 0.
    ScrollBar1 = ScrollBar(c, "ScrollBar1", 0, 64, 432, 121, 16);
    Label12 = Label(c, "Label12", TrNoop("Slow/Fast:"), 8, 456);
    ScrollBar2 = ScrollBar(c, "ScrollBar2", 100, 64, 456, 121, 17);
    CheckBox1 = CheckBox(c, "CheckBox1", TrNoop("Mark a Particle"), 208, 432, 97, 17);
    CheckBox3 = CheckBox(c, "CheckBox3", TrNoop("Errorbars"), 208, 456, 65, 17);

    GroupBox2 = GroupBox(c, "GroupBox2", TrNoop("Pressure"), 312, 408, 161, 121);
    Label5 = Label(GroupBox2, "Label5", "dp =", 24, 24);
    // This text and MaskEdit3's are parsed by ReadNumber on every change and again when Start is
    // pressed.
    MaskEdit1 = Edit(GroupBox2, "MaskEdit1", "0,125", 48, 24, 41, 17);
    Button2 = Button(GroupBox2, "Button2", TrNoop("decrease p by dp"), 16, 48, 121, 25);
    // Its state is read in each iteration of RunLoop and passed to TimeStep.
    CheckBox2 = CheckBox(GroupBox2, "CheckBox2", TrNoop("Automatic decrease p"), 16, 80, 129, 17);
    Label6 = Label(GroupBox2, "Label6", TrNoop(" if <dV> <"), 24, 96);
    MaskEdit3 = Edit(GroupBox2, "MaskEdit3", "3", 72, 96, 33, 17);

    GroupBox3 = GroupBox(c, "GroupBox3", TrNoop("Observable"), 480, 408, 113, 121);
    Label10 = Label(GroupBox3, "Label10", TrNoop("Time ="), 8, 24);
    timeLabel = ValueLabel(GroupBox3, "timeLabel", 48, 24);
    Label9 = Label(GroupBox3, "Label9", "p =", 8, 48);
    pLabel = ValueLabel(GroupBox3, "pLabel", 48, 48);
    Label7 = Label(GroupBox3, "Label7", "<V> =", 8, 72);
    VLabel = ValueLabel(GroupBox3, "VLabel", 48, 72);
    Label8 = Label(GroupBox3, "Label8", "<dV> =", 8, 96);
    dVLabel = ValueLabel(GroupBox3, "dVLabel", 48, 96);

    BuildTemperatureControls();
}

void TFrmExpPib::BuildTemperatureControls()
{
    // Only this group fills its background, using the palette's button colour as its Window
    // colour.
    GroupBox1 = GroupBox(ClientArea, "GroupBox1", TrNoop("Temperature"), 600, 408, 161, 121);
    GroupBox1->setAutoFillBackground(true);
    QPalette face = GroupBox1->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    GroupBox1->setPalette(face);

    // The three preset buttons apply fixed temperatures of 5000, 4200 and 3300. RadioButton8
    // applies the number typed in MaskEdit2 beside it.
    RadioButton5 = Radio(GroupBox1, "RadioButton5", "T > Tc = 5000", 8, 24, 89, 17);
    RadioButton6 = Radio(GroupBox1, "RadioButton6", "T = Tc = 4200", 8, 48, 89, 17);
    RadioButton7 = Radio(GroupBox1, "RadioButton7", "T < Tc = 3300", 8, 72, 89, 17);
    RadioButton8 = Radio(GroupBox1, "RadioButton8", "T =", 8, 96, 41, 17);
    MaskEdit2 = Edit(GroupBox1, "MaskEdit2", "0", 48, 96, 49, 17);
    // The swatch colours equal the tempColor_ that each radio handler sets: red, green and blue
    // for the presets. Label4 is the custom colour that Button1 changes.
    Label1 = Swatch(GroupBox1, "Label1", 24, QColor(255, 0, 0));
    Label2 = Swatch(GroupBox1, "Label2", 48, QColor(0, 128, 0));
    Label3 = Swatch(GroupBox1, "Label3", 72, QColor(0, 0, 255));
    Label4 = Swatch(GroupBox1, "Label4", 96, QColor(128, 0, 0));
    Button1 = Button(GroupBox1, "Button1", TrNoop("Color"), 120, 96, 33, 17);
}

void TFrmExpPib::BuildMenu()
{
    // The trailing spaces in the menu titles widen their entries in the menu bar.
    File1 = Named(menuBar()->addMenu(Tr("&Program      ")), "File1");
    Quit1 = File1->addAction(Tr("&Quit"));
    Quit1->setObjectName(QStringLiteral("Quit1"));
    Options1 = Named(menuBar()->addMenu(Tr("&Options        ")), "Options1");
    ParticlesinaBox1 = Options1->addAction(Tr("Particles"));
    ParticlesinaBox1->setObjectName(QStringLiteral("ParticlesinaBox1"));
    Help1 = Named(menuBar()->addMenu(Tr("&Help")), "Help1");
    Contents = Help1->addAction(Tr("Contents"));
    Contents->setObjectName(QStringLiteral("Contents"));
    Info2 = Help1->addAction(Tr("Info"));
    Info2->setObjectName(QStringLiteral("Info2"));
}

void TFrmExpPib::ConnectHandlers()
{
    connect(BtnStart, &QPushButton::clicked, this, &TFrmExpPib::BtnStartClick);
    connect(BtnStop, &QPushButton::clicked, this, &TFrmExpPib::BtnStopClick);
    connect(BtnContinue, &QPushButton::clicked, this, &TFrmExpPib::BtnContinueClick);
    connect(BtnClearDistribution, &QPushButton::clicked, this, &TFrmExpPib::BtnClearDistributionClick);
    connect(Button2, &QPushButton::clicked, this, &TFrmExpPib::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TFrmExpPib::Button1Click);
    // A radio button's click handler runs whenever it becomes selected,
    // also when the program selects it.
    const auto onSelect = [this](QRadioButton* radio, void (TFrmExpPib::*handler)()) {
        connect(radio, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    onSelect(RadioButton5, &TFrmExpPib::RadioButton5Click);
    onSelect(RadioButton6, &TFrmExpPib::RadioButton6Click);
    onSelect(RadioButton7, &TFrmExpPib::RadioButton7Click);
    onSelect(RadioButton8, &TFrmExpPib::RadioButton8Click);
    // textChanged fires on setText as well as on typing, which MaskEdit2Change relies on when it
    // rewrites its own text.
    connect(MaskEdit1, &QLineEdit::textChanged, this, &TFrmExpPib::MaskEdit1Change);
    connect(MaskEdit2, &QLineEdit::textChanged, this, &TFrmExpPib::MaskEdit2Change);
    connect(MaskEdit3, &QLineEdit::textChanged, this, &TFrmExpPib::MaskEdit3Change);
    // Only the Scale bar has a handler. ScrollBar2, CheckBox1 and CheckBox2 are polled inside
    // RunLoop at every step instead.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFrmExpPib::ScrollBar1Change);
    connect(CheckBox3, &QCheckBox::toggled, this, &TFrmExpPib::CheckBox3Click);
    connect(Quit1, &QAction::triggered, this, &TFrmExpPib::Quit1Click);
    connect(ParticlesinaBox1, &QAction::triggered, this, &TFrmExpPib::ParticlesinaBox1Click);
    connect(Contents, &QAction::triggered, this, &TFrmExpPib::ContentsClick);
    connect(Info2, &QAction::triggered, this, &TFrmExpPib::Info2Click);
    // F1 beside the menu item, which itself carries no shortcut.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TFrmExpPib::ContentsClick);
}

void TFrmExpPib::FormCreate(bool logRequested)
{
    // The particle count is set before RadioButton5 is checked, so the model has its particles
    // when RadioButton5Click applies the temperature.
    SetParticleCount(*model_, 50);
    RadioButton5->setChecked(true);  // runs RadioButton5Click
    tempColor_ = qRgb(255, 0, 0);
    CheckBox2->setChecked(true);
    CheckBox3->setChecked(true);  // runs CheckBox3Click
    // Only Start is usable at first: Stop needs a running loop and Continue needs a stopped run.
    BtnStart->setEnabled(true);
    BtnStop->setEnabled(false);
    BtnContinue->setEnabled(false);
    // The diagram bitmaps and the default box geometry come with the views.
    maxDelay_ = 10;
    SetInitialPressure(*model_, 8);
    diagram_.ErrorBarsShown = true;
    // A failed open only disables logging; the window still opens and the experiment still runs.
    if (logRequested) {
        std::string error;
        if (!log_.Open("pv.dat", error))
            ShowError(QString::fromStdString(error) + Tr("\nEquilibrium points will not be logged."));
    }
    BtnStart->setFocus();
}

}  // namespace dravik
