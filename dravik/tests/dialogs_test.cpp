// The options dialog, the info box and the log of equilibrium points.
#include "count_spin_edit.h"
#include "info_box.h"
#include "options_dialog.h"
#include "gui_helpers.h"
#include "pv_log.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cstdio>

using namespace dravik;
using dravik::test::ModalAnswers;
using dravik::test::RunFor;

namespace {

// Fills the options dialog like a user and presses OK.
ModalAnswers::Answer FillOptions(const QString& count, const QString& pressure, const QString& delay,
                                 QStringList* seen = nullptr)
{
    // Each call builds an answer that the ModalAnswers poller later calls with the active modal
    // widget. It captures its texts by value, so it stays valid after this function returns. When
    // `seen` is given, it records the three values the dialog showed before anything is typed.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<TFrmOptionsPiB*>(w);
        // QVERIFY inside the lambda only returns from the lambda. A wrong widget then stays open,
        // and the next poll hands it to the next queued answer or, with none left, closes it and
        // counts it as unexpected.
        QVERIFY(dialog);
        if (seen)
            *seen << dialog->SpinEdit1->text() << dialog->MaskEdit1->text() << dialog->SpinEdit2->text();
        // The text goes into the line edit inside each spin box, as a user would type it, rather
        // than through setValue.
        dialog->SpinEdit1->findChild<QLineEdit*>()->setText(count);
        dialog->MaskEdit1->setText(pressure);
        dialog->SpinEdit2->findChild<QLineEdit*>()->setText(delay);
        dialog->BtnQuit->click();
    };
}

// An unopenable file yields "<missing>", which never equals an expected log content, not even the
// empty one checked right after the log is opened.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// The log line as the C library prints it, to check the locale-free writer.
QByteArray PrintfLine(double t, double v, double p)
{
    // QLocale::setDefault does not change the C library's locale, so this stays a decimal-point
    // reference even after the test switches the default to German.
    char line[128];
    std::snprintf(line, sizeof line, "%7.1f  %7.2f  %7.2f\r\n", t, v, p);
    return line;
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function. Making the temporary folder current puts each pv.dat there,
    // and removing it keeps one test's log from reaching the next.
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
        QFile::remove(QStringLiteral("pv.dat"));
    }

    void optionsDialogLayout();
    void optionsShowTheCurrentValuesAndTakeTheTypedOnes();
    void changedCountDisablesContinue();
    void badInitialPressureIsRefused();
    void infoBox();
    void logFormat();
    void logBytesAfterTwoDecreases();
    void noArgumentNoLog();
    void logThatCannotBeCreatedOrWritten();

private:
    // One folder serves all test functions of this object and is deleted with it.
    QTemporaryDir dir_;
};

void DialogsTest::optionsDialogLayout()
{
    TFrmOptionsPiB dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Particles"));
    QCOMPARE(dialog.size(), QSize(278, 216));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.SpinEdit1->geometry(), QRect(192, 32, 65, 22));
    QCOMPARE(dialog.MaskEdit1->geometry(), QRect(192, 72, 65, 21));
    QCOMPARE(dialog.SpinEdit2->geometry(), QRect(192, 104, 65, 22));
    QCOMPARE(dialog.BtnQuit->geometry(), QRect(112, 168, 75, 25));
    QCOMPARE(dialog.BtnQuit->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Number of particles (1..100)"));
    QCOMPARE(dialog.Label1->pos(), QPoint(16, 40));
    QCOMPARE(dialog.Label3->text(), QStringLiteral("Initial pressure"));
    QCOMPARE(dialog.Label2->text(), QStringLiteral("Maximal delay between 2 timesteps"));
    QCOMPARE(dialog.SpinEdit1->minimum(), 0);
    QCOMPARE(dialog.SpinEdit1->maximum(), 101);
}

// Traced: the dialog first shows 50, 8 and 10. The typed count 150 ends as 101, the spin box
// maximum. "7,5" is read as 7.5, and the delay -3 is kept unchanged.
void DialogsTest::optionsShowTheCurrentValuesAndTakeTheTypedOnes()
{
    TFrmExpPib form(false);
    ModalAnswers answers;
    QStringList seen;
    answers.Then(FillOptions(QStringLiteral("150"), QStringLiteral("7,5"), QStringLiteral("-3"), &seen));
    form.ParticlesinaBox1->trigger();
    QCOMPARE(seen, (QStringList{QStringLiteral("50"), QStringLiteral("8"), QStringLiteral("10")}));
    QCOMPARE(form.Model().ParticleCount, 101);
    QCOMPARE(form.Model().InitialPressure, 7.5);
    QCOMPARE(form.MaxDelay(), -3);

    // A count of -4 ends as 0, the spin box minimum.
    answers.Then(FillOptions(QStringLiteral("-4"), QStringLiteral("7.25"), QStringLiteral("x")));
    form.ParticlesinaBox1->trigger();
    QCOMPARE(form.Model().ParticleCount, 0);
    QCOMPARE(form.Model().InitialPressure, 7.25);

    // The initial pressure takes effect at the next Start, not in a running one.
    answers.Then(FillOptions(QStringLiteral("16"), QStringLiteral("6.5"), QStringLiteral("0")));
    form.ParticlesinaBox1->trigger();
    RunFor(form, form.BtnStart, 1);
    QCOMPARE(form.Model().Pressure, 6.5);
    QCOMPARE(answers.unexpected, 0);
}

// Continue survives only when the typed count equals the running one; 50 here is the count the
// form starts with.
void DialogsTest::changedCountDisablesContinue()
{
    TFrmExpPib form(false);
    ModalAnswers answers;
    RunFor(form, form.BtnStart, 5);
    QVERIFY(form.BtnContinue->isEnabled());

    answers.Then(FillOptions(QStringLiteral("50"), QStringLiteral("8"), QStringLiteral("10")));
    form.ParticlesinaBox1->trigger();
    QVERIFY2(form.BtnContinue->isEnabled(), "an unchanged count keeps Continue");

    answers.Then(FillOptions(QStringLiteral("40"), QStringLiteral("8"), QStringLiteral("10")));
    form.ParticlesinaBox1->trigger();
    QVERIFY(!form.BtnContinue->isEnabled());
    QVERIFY(form.BtnStart->isEnabled());

    // Even when the pressure text cannot be read, a changed count needs a Start.
    RunFor(form, form.BtnStart, 5);
    // Two answers are queued in order: the options dialog first, then the message box that rejects
    // "abc". The count is still taken while the pressure stays 8.
    answers.Then(FillOptions(QStringLiteral("30"), QStringLiteral("abc"), QStringLiteral("10")));
    answers.Then(answers.Press());
    form.ParticlesinaBox1->trigger();
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages[0].contains(QStringLiteral("abc")));
    QCOMPARE(form.Model().ParticleCount, 30);
    QCOMPARE(form.Model().InitialPressure, 8.0);
    QVERIFY(!form.BtnContinue->isEnabled());
    QCOMPARE(answers.unexpected, 0);
}

// Each negative text gives exactly one message box and leaves the previous pressure 8.0 in place,
// so three rounds give three messages.
void DialogsTest::badInitialPressureIsRefused()
{
    TFrmExpPib form(false);
    ModalAnswers answers;
    for (const char* bad : {"-1", "-0,5", "-3"}) {
        answers.Then(FillOptions(QStringLiteral("50"), QString::fromLatin1(bad), QStringLiteral("10")));
        answers.Then(answers.Press());
        form.ParticlesinaBox1->trigger();
        QCOMPARE(form.Model().InitialPressure, 8.0);
    }
    QCOMPARE(answers.messages.size(), 3);
    QVERIFY(answers.messages[0].contains(QStringLiteral("must not be negative")));
    QCOMPARE(answers.unexpected, 0);
}

void DialogsTest::infoBox()
{
    TFrmExpPib form(false);
    QStringList texts;
    ModalAnswers answers;
    // The answer collects every label's text before closing the box. Unanswered() being 0
    // afterwards proves the box was really opened.
    answers.Then([&](QWidget* w) {
        auto* box = qobject_cast<TFrmInfoBox*>(w);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Info"));
        QCOMPARE(box->size(), QSize(297, 212));
        QCOMPARE(box->BtnOk->geometry(), QRect(112, 176, 75, 25));
        for (auto* label : box->findChildren<QLabel*>())
            texts << label->text();
        box->BtnOk->click();
    });
    form.Info2->trigger();
    QCOMPARE(answers.Unanswered(), 0);
    for (const char* expected : {"Dravik", "Selvane", "Version 1.0 (2004)", "For hints and suggestions please contact:"})
        QVERIFY2(texts.contains(QString::fromLatin1(expected)), expected);
    QVERIFY(texts.contains(TFrmInfoBox::ContactAddress));
}

// The fields match printf's "%7.1f", "%7.2f" and "%7.2f", each after two spaces, as in PrintfLine.
void DialogsTest::logFormat()
{
    QCOMPARE(QByteArray::fromStdString(FormatLogNumbers(5000, 15.32, 348.75)), QByteArray(" 5000.0    15.32   348.75"));
    // A wider number takes more room.
    QCOMPARE(QByteArray::fromStdString(FormatLogNumbers(10000, 409.5, 0)), QByteArray("10000.0   409.50     0.00"));
}

// The form is created with logging on, so the log exists and is empty before any click. Each
// Button2 click appends one CRLF-terminated line.
void DialogsTest::logBytesAfterTwoDecreases()
{
    QByteArray expected;
    {
        TFrmExpPib form(true);
        QVERIFY(form.LogOpen());
        QCOMPARE(ReadAll(QStringLiteral("pv.dat")), QByteArray());

        // Before any Start both diagram scales are 0.
        form.Button2->click();
        expected += " 5000.0     0.00     0.00\r\n";
        QCOMPARE(ReadAll(QStringLiteral("pv.dat")), expected);

        form.RadioButton7->click();
        // From here on the default locale writes a decimal comma, yet the expected line comes from
        // printf with a point. The writer therefore has to ignore QLocale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        RunFor(form, form.BtnStart, 20);
        const double meanV = form.Model().MeanV;
        form.Button2->click();
        expected += PrintfLine(3300, 0.1 * meanV, 45 * 7.875);
        // Flushed at once: the file has the line while the program still runs.
        QCOMPARE(ReadAll(QStringLiteral("pv.dat")), expected);
    }
    // Read again after the form is destroyed: closing the log must add nothing.
    QCOMPARE(ReadAll(QStringLiteral("pv.dat")), expected);
}

// Without logging, Button2 must neither open the log nor create pv.dat.
void DialogsTest::noArgumentNoLog()
{
    {
        TFrmExpPib form(false);
        form.Button2->click();
        QVERIFY(!form.LogOpen());
    }
    QVERIFY(!QFile::exists(QStringLiteral("pv.dat")));
}

void DialogsTest::logThatCannotBeCreatedOrWritten()
{
    ModalAnswers answers;
    // A folder or a FIFO in the way: the program says so at once (a FIFO without a reader
    // would otherwise hold it for ever) and runs without a log.
    for (const bool fifo : {false, true}) {
        if (fifo)
            QCOMPARE(mkfifo("pv.dat", 0600), 0);
        else
            QVERIFY(QDir().mkdir(QStringLiteral("pv.dat")));
        answers.messages.clear();
        answers.Then(answers.Press());
        {
            TFrmExpPib form(true);
            QVERIFY(!form.LogOpen());
            QCOMPARE(answers.messages.size(), 1);
            QVERIFY(answers.messages[0].contains(QStringLiteral("pv.dat")));
            QVERIFY2(answers.messages[0].contains(fifo ? QStringLiteral("FIFO") : QStringLiteral("directory")),
                     qPrintable(answers.messages[0]));
            form.Button2->click();
        }
        // std::remove deletes both the empty directory and the FIFO, readying the next round.
        QCOMPARE(std::remove("pv.dat"), 0);
    }
    answers.messages.clear();
    // Writing to /dev/full fails with no space left, while opening it succeeds. LogOpen is
    // therefore true until the first line is written.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full to make writes fail");
    {
        // A full disk: one message at the first line, then no more attempts.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("pv.dat")));
        answers.Then(answers.Press());
        TFrmExpPib form(true);
        QVERIFY(form.LogOpen());
        form.Button2->click();
        // The second click must not produce a second message, because the failed write closed the
        // log.
        form.Button2->click();
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(answers.messages[0].contains(QStringLiteral("cannot write")));
        QVERIFY(!form.LogOpen());
        QFile::remove(QStringLiteral("pv.dat"));
    }
    QCOMPARE(answers.unexpected, 0);
}

// QTEST_MAIN builds the application and runs the private slots in order, calling init before each
// test. The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
