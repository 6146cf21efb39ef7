/*
 * Checks that the main window's control texts and a number conversion error come out in the
 * language the process takes from its environment. Check sets that language, confirms QLocale now
 * reports it, and builds the window. It then looks up each named control and compares its shown
 * text with the expected UTF-8 string. Last it checks that C formatting through snprintf still
 * writes a decimal point. Each slot supplies the expected texts for one language.
 */
#include "main_window.h"
#include "number_text.h"
#include "program_language.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLocale>
#include <QTest>

#include <cstdio>

// The window in the language of its environment: run once per language (the test's name says
// which), as the environment is read once per process.
class LanguageTest : public QObject {
    Q_OBJECT

    struct Shown {
        const char* control;
        const char* text;
    };

    void Check(QLocale::Language language, const QList<Shown>& shown, const char* refusal)
    {
        // Runs before the locale comparison and before the window is built, so both see the
        // language it sets.
        UseUserLanguage();
        QCOMPARE(QLocale().language(), language);
        dravik::TFrmExpPib form(false);
        for (const Shown& s : shown) {
            QWidget* control = form.findChild<QWidget*>(s.control);
            QVERIFY2(control, s.control);
            // A group box shows its text as a title and a button as its text, so the cast decides
            // which of the two is compared.
            const auto* box = qobject_cast<QGroupBox*>(control);
            const auto* button = qobject_cast<QAbstractButton*>(control);
            QCOMPARE(box ? box->title() : button->text(), QString::fromUtf8(s.text));
        }
        // The refusal text quotes the input, and its quote marks differ by language, as the two
        // slots show.
        QCOMPARE(dravik::ConversionErrorText(QStringLiteral("0,5x")), QString::fromUtf8(refusal));
        char number[16];
        // Whatever the window's language, the C library's formatting must keep the point, so 0.25
        // prints as "0.25".
        std::snprintf(number, sizeof number, "%.2f", 0.25);
        QCOMPARE(QByteArray(number), QByteArray("0.25"));
    }

private slots:
    void german()
    {
        Check(QLocale::German,
              {{"BtnStart", "Start"}, {"BtnStop", "Stopp"}, {"BtnContinue", "Weiter"}, {"GroupBox2", "Druck"},
               {"GroupBox1", "Temperatur"}, {"CheckBox1", "Markieren"}, {"Button2", "p um dp senken"}},
              "„0,5x“ ist keine gültige Dezimalzahl.");
    }
    void english()
    {
        Check(QLocale::English,
              {{"BtnStart", "Start"}, {"BtnStop", "Stop"}, {"BtnContinue", "Continue"}, {"GroupBox2", "Pressure"},
               {"GroupBox1", "Temperature"}, {"CheckBox1", "Mark a Particle"}, {"Button2", "decrease p by dp"}},
              "'0,5x' is not a valid floating point value.");
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
