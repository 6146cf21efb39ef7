// The main window: its layout and defaults, run control, temperature and
// pressure fields.
#include "gui_helpers.h"
#include "number_text.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

using namespace dravik;
using dravik::test::ModalAnswers;
using dravik::test::RunFor;

// Each slot builds its own window, so no window state carries over between tests.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, undoing the locale that pressureStepInEitherNotation sets.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void layoutAndTexts_data();
    void layoutAndTexts();
    void stateAfterTheWindowOpens();
    void runControlStates();
    void temperaturePresets();
    void temperatureField();
    void pressureStepInEitherNotation_data();
    void pressureStepInEitherNotation();
    void unreadableFieldsKeepTheirValues();
    void noParticlesMeansNothingToSimulate();
    void clearAsksFirst();
};

// One row per control: object name, geometry relative to its parent, and shown text. The MaskEdit
// fields and the RadioButtons sit inside group boxes, which is why their positions are small.
void WindowTest::layoutAndTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    const struct {
        const char* name;
        QRect place;
        const char* text;
    } rows[] = {
        {"PaintBox1", {312, 0, 449, 401}, ""},
        {"Bevel1", {8, 488, 289, 41}, ""},
        {"BtnStart", {16, 496, 57, 25}, "Start"},
        {"BtnStop", {88, 496, 57, 25}, "Stop"},
        {"BtnContinue", {160, 496, 57, 25}, "Continue"},
        {"BtnClearDistribution", {232, 496, 57, 25}, "Clear"},
        {"ScrollBar1", {64, 432, 121, 16}, ""},
        {"ScrollBar2", {64, 456, 121, 17}, ""},
        {"CheckBox1", {208, 432, 97, 17}, "Mark a Particle"},
        {"CheckBox3", {208, 456, 65, 17}, "Errorbars"},
        {"GroupBox2", {312, 408, 161, 121}, "Pressure"},
        {"MaskEdit1", {48, 24, 41, 17}, "0,125"},
        {"Button2", {16, 48, 121, 25}, "decrease p by dp"},
        {"CheckBox2", {16, 80, 129, 17}, "Automatic decrease p"},
        {"MaskEdit3", {72, 96, 33, 17}, "3"},
        {"GroupBox3", {480, 408, 113, 121}, "Observable"},
        {"GroupBox1", {600, 408, 161, 121}, "Temperature"},
        {"RadioButton5", {8, 24, 89, 17}, "T > Tc = 5000"},
        {"RadioButton6", {8, 48, 89, 17}, "T = Tc = 4200"},
        {"RadioButton7", {8, 72, 89, 17}, "T < Tc = 3300"},
        {"RadioButton8", {8, 96, 41, 17}, "T ="},
        {"MaskEdit2", {48, 96, 49, 17}, "0"},
        {"Label4", {104, 96, 12, 13}, "    "},
        {"Button1", {120, 96, 33, 17}, "Color"},
    };
    // Row names are the object names, so a failing control is named in the report.
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.place << QString::fromLatin1(r.text);
}

void WindowTest::layoutAndTexts()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    TFrmExpPib form(false);
    auto* w = form.findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    // The geometry must match exactly, to the pixel.
    QCOMPARE(w->geometry(), place);
    QString shown;
    // Buttons come first, which covers check boxes and radio buttons. Controls of none of these
    // kinds leave the text empty, matching rows with "".
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        shown = b->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        shown = e->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        shown = g->title();
    else if (auto* l = qobject_cast<QLabel*>(w))
        shown = l->text();
    QCOMPARE(shown, text);
}

void WindowTest::stateAfterTheWindowOpens()
{
    TFrmExpPib form(false);
    // Showing and waiting for exposure makes the menu bar's height real before it is compared.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Dravik"));
    QCOMPARE(form.ClientArea->size(), QSize(769, 536));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.ClientArea->geometry().top(), form.menuBar()->height());
    // The menu titles include their trailing spaces exactly.
    QCOMPARE(form.File1->title(), QStringLiteral("&Program      "));
    QCOMPARE(form.Options1->title(), QStringLiteral("&Options        "));
    QCOMPARE(form.Help1->title(), QStringLiteral("&Help"));

    QCOMPARE(form.Model().Temperature, 5000.0);
    QCOMPARE(form.Model().WallSpeedSq, 10000.0);
    QCOMPARE(form.Model().ParticleCount, 50);
    QCOMPARE(form.Model().InitialPressure, 8.0);
    QCOMPARE(form.MaxDelay(), 10);
    QCOMPARE(form.TempColor(), qRgb(255, 0, 0));
    QVERIFY(form.RadioButton5->isChecked());
    QVERIFY(form.CheckBox2->isChecked());
    QVERIFY(form.CheckBox3->isChecked());
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(form.BtnStart->isEnabled());
    QVERIFY(!form.BtnStop->isEnabled());
    QVERIFY(!form.BtnContinue->isEnabled());
    QVERIFY(form.Options1->menuAction()->isEnabled());
    // All four observable labels start at "0".
    for (QLabel* l : {form.timeLabel, form.pLabel, form.VLabel, form.dVLabel})
        QCOMPARE(l->text(), QStringLiteral("0"));
    QCOMPARE(form.ScrollBar1->value(), 0);
    QCOMPARE(form.ScrollBar2->value(), 100);
    QVERIFY(!form.LogOpen());
}

void WindowTest::runControlStates()
{
    TFrmExpPib form(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    bool checkedWhileRunning = false;
    // A zero-delay timer fires once the event loop runs inside RunFor, i.e. while the run is
    // going. The flag proves the mid-run checks actually ran.
    QTimer::singleShot(0, &form, [&] {
        QVERIFY(!form.BtnStart->isEnabled());
        QVERIFY(form.BtnStop->isEnabled());
        QVERIFY(!form.BtnContinue->isEnabled());
        QVERIFY(!form.Options1->menuAction()->isEnabled());
        checkedWhileRunning = true;
    });
    RunFor(form, form.BtnStart, 200);
    QVERIFY(checkedWhileRunning);

    // Stopped.
    QVERIFY(form.BtnStart->isEnabled());
    QVERIFY(!form.BtnStop->isEnabled());
    QVERIFY(form.BtnContinue->isEnabled());
    QVERIFY(form.Options1->menuAction()->isEnabled());
    const int afterFirst = form.TimeCount();
    // The count can pass the requested number, so only a lower bound is checked.
    QVERIFY(afterFirst >= 200);
    QCOMPARE(form.timeLabel->text(), IntegerText(afterFirst, 10));
    // The pressure is written 8 wide with 2 decimals.
    QCOMPARE(form.pLabel->text(), QStringLiteral("    8.00"));
    QCOMPARE(form.VLabel->text(), FixedText(form.Model().MeanV, 8, 2));

    // Continue goes on counting from where Stop left off.
    RunFor(form, form.BtnContinue, 100);
    QVERIFY(form.TimeCount() >= afterFirst + 100);
    QVERIFY(form.BtnContinue->isEnabled());

    // A new Start counts from 1 again.
    RunFor(form, form.BtnStart, 1);
    QVERIFY(form.TimeCount() < afterFirst);
    // A new Start also returns the pressure to its initial 8.
    QCOMPARE(form.Model().Pressure, 8.0);
}

void WindowTest::temperaturePresets()
{
    TFrmExpPib form(false);
    const struct {
        QRadioButton* radio;
        double t;
        QRgb colour;
    } presets[] = {{form.RadioButton6, 4200, qRgb(0, 128, 0)},
                   {form.RadioButton7, 3300, qRgb(0, 0, 255)},
                   {form.RadioButton5, 5000, qRgb(255, 0, 0)}};
    // Each preset sets T, WallSpeedSq = 2T and the marker colour. RadioButton5 comes last and
    // restores the default.
    for (const auto& p : presets) {
        p.radio->click();
        QVERIFY(p.radio->isChecked());
        QCOMPARE(form.Model().Temperature, p.t);
        QCOMPARE(form.Model().WallSpeedSq, 2 * p.t);
        QCOMPARE(form.TempColor(), p.colour);
    }

    form.MaskEdit2->setText(QStringLiteral("2500"));
    // typing leaves the preset's colour
    QCOMPARE(form.TempColor(), qRgb(255, 0, 0));
    // The typed 2500 applies, with its own dark red, once RadioButton8 is chosen.
    form.RadioButton8->click();
    QCOMPARE(form.Model().Temperature, 2500.0);
    QCOMPARE(form.Model().WallSpeedSq, 5000.0);
    QCOMPARE(form.TempColor(), qRgb(128, 0, 0));

    // The queued handler answers the colour dialog that Button1 opens, and an Unanswered count of
    // 0 shows it was used.
    ModalAnswers answers;
    answers.Then([](QWidget* dialog) {
        auto* chooser = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(chooser);
        chooser->setCurrentColor(QColor(10, 20, 30));
        chooser->accept();
    });
    form.Button1->click();
    QCOMPARE(form.TempColor(), qRgb(10, 20, 30));
    // The chosen colour is also shown as Label4's background.
    QCOMPARE(form.Label4->palette().color(QPalette::Window), QColor(10, 20, 30));
    QCOMPARE(answers.Unanswered(), 0);
}

void WindowTest::temperatureField()
{
    TFrmExpPib form(false);
    form.RadioButton6->click();

    form.MaskEdit2->clear();
    QTest::keyClicks(form.MaskEdit2, QStringLiteral("12000"));
    // Typing 12000 leaves "10000" in the field, and the model takes that value.
    QCOMPARE(form.MaskEdit2->text(), QStringLiteral("10000"));
    QCOMPARE(form.Model().Temperature, 10000.0);
    QCOMPARE(form.Model().WallSpeedSq, 20000.0);

    form.MaskEdit2->setText(QString());
    // An empty field is shown as "0" and sets the temperature to 0.
    QCOMPARE(form.MaskEdit2->text(), QStringLiteral("0"));
    QCOMPARE(form.Model().Temperature, 0.0);
    QCOMPARE(form.Model().WallSpeedSq, 0.0);
    // the preset's marker colour stays
    QCOMPARE(form.TempColor(), qRgb(0, 128, 0));

    form.MaskEdit2->setText(QStringLiteral("3000,5"));
    // The comma is read as a decimal separator even under the English default locale.
    QCOMPARE(form.Model().Temperature, 3000.5);

    // A negative temperature is refused and the old one kept.
    ModalAnswers answers;
    answers.Then(answers.Press());
    form.MaskEdit2->setText(QStringLiteral("-5"));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages[0].contains(QStringLiteral("negative")));
    QCOMPARE(form.Model().Temperature, 3000.5);
    // The refused -5 leaves WallSpeedSq at 2 * 3000.5 = 6001.
    QCOMPARE(form.Model().WallSpeedSq, 6001.0);
}

void WindowTest::pressureStepInEitherNotation_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    // Two locales times two separators give four rows, each named after its locale and separator.
    for (const auto& [name, locale] : {std::pair{"German", QLocale(QLocale::German, QLocale::Germany)},
                                       std::pair{"English", QLocale(QLocale::English, QLocale::UnitedStates)}}) {
        QTest::addRow("%s, point", name) << locale << QStringLiteral("0.125");
        QTest::addRow("%s, comma", name) << locale << QStringLiteral("0,125");
    }
}

void WindowTest::pressureStepInEitherNotation()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QLocale::setDefault(locale);
    TFrmExpPib form(false);
    ModalAnswers answers;  // emptying the field is a conversion error
    answers.Then(answers.Press());
    form.MaskEdit1->clear();
    // Starting from 9 makes the later setText a real change to 0.125.
    QTest::keyClicks(form.MaskEdit1, QStringLiteral("9"));
    QCOMPARE(form.Model().PressureStep, 9.0);
    form.MaskEdit1->setText(typed);
    QCOMPARE(form.Model().PressureStep, 0.125);

    // Observables follow the system's decimal separator.
    RunFor(form, form.BtnStart, 1);
    // The German rows expect "    8,00", the English ones "    8.00".
    QCOMPARE(form.pLabel->text(), QStringLiteral("    8") + locale.decimalPoint() + QStringLiteral("00"));
    QCOMPARE(answers.unexpected, 0);
}

void WindowTest::unreadableFieldsKeepTheirValues()
{
    TFrmExpPib form(false);
    form.MaskEdit1->setText(QStringLiteral("0.5"));
    ModalAnswers answers;
    // One answer is queued for each of the four error messages expected below.
    for (int i = 0; i < 4; ++i)
        answers.Then(answers.Press());

    form.MaskEdit1->setText(QStringLiteral("1.000,5"));  // a second separator
    QCOMPARE(form.Model().PressureStep, 0.5);
    form.MaskEdit1->setText(QString());
    QCOMPARE(form.Model().PressureStep, 0.5);
    form.MaskEdit3->setText(QStringLiteral("x"));
    QCOMPARE(form.Model().DvThreshold, 0.0);
    QCOMPARE(answers.messages.size(), 3);
    // Each message quotes the refused text in single quotes.
    QVERIFY(answers.messages[0].contains(QStringLiteral("'1.000,5'")));
    QVERIFY(answers.messages[1].contains(QStringLiteral("''")));
    QVERIFY(answers.messages[2].contains(QStringLiteral("'x'")));

    // An empty threshold reads as 0, but Start reads the field as it is.
    form.MaskEdit3->setText(QString());
    QCOMPARE(form.Model().DvThreshold, 0.0);
    form.MaskEdit1->setText(QStringLiteral("0.25"));
    // Start reads the fields again. The empty threshold now fails, so no run begins: the count
    // stays 0 and Start stays enabled.
    form.BtnStart->click();
    QCOMPARE(answers.messages.size(), 4);
    QCOMPARE(form.TimeCount(), 0);
    QVERIFY(form.BtnStart->isEnabled());
    QVERIFY(!form.BtnStop->isEnabled());
    // the dp read before the failure stays
    QCOMPARE(form.Model().PressureStep, 0.25);
    QCOMPARE(answers.unexpected, 0);
}

void WindowTest::noParticlesMeansNothingToSimulate()
{
    TFrmExpPib form(false);
    ModalAnswers answers;
    // The first answer sets the particle count to 0 in the options dialog; the second answers the
    // message that Start then shows.
    answers.Then([](QWidget* dialog) {
        auto* options = qobject_cast<QDialog*>(dialog);
        QVERIFY(options);
        options->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(0);
        options->accept();
    });
    answers.Then(answers.Press());
    form.ParticlesinaBox1->trigger();
    QCOMPARE(form.Model().ParticleCount, 0);

    form.BtnStart->click();
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages[0].contains(QStringLiteral("no particles")));
    QCOMPARE(form.TimeCount(), 0);
    QVERIFY(form.BtnStart->isEnabled());
    QVERIFY(!form.BtnStop->isEnabled());
    // No run started, so not even the seed sample exists.
    QCOMPARE(form.Model().Samples, 0);
}

void WindowTest::clearAsksFirst()
{
    TFrmExpPib form(false);
    RunFor(form, form.BtnStart, 50);
    // Snapshot of the diagram's trail after a short run, to see whether Clear changed it.
    const QImage before = form.Diagram().TrailBitmap();

    ModalAnswers answers;
    answers.Then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Orvane"));
        // Cancel must leave the trail as it was, while Ok below must change it.
        answers.Press(QMessageBox::Cancel)(w);
    });
    form.BtnClearDistribution->click();
    QCOMPARE(answers.messages, QStringList{QStringLiteral("Clear the pV Diagram!")});
    QCOMPARE(form.Diagram().TrailBitmap(), before);

    answers.Then(answers.Press(QMessageBox::Ok));
    form.BtnClearDistribution->click();
    QVERIFY(form.Diagram().TrailBitmap() != before);
    QCOMPARE(answers.unexpected, 0);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
