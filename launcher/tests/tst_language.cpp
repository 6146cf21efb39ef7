#include "film_window.h"
#include "program_language.h"

#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

// The launcher in the language of its environment: run once per language (the test's name
// says which), as the environment is read once per process.
class LanguageTest : public QObject {
    Q_OBJECT

    void Check(QLocale::Language language, const char* title, const char* play, const QStringList& menus)
    {
        UseUserLanguage();
        QCOMPARE(QLocale().language(), language);
        TForm1 form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(title));
        const auto buttons = form.findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^Button[1-5]$")));
        QCOMPARE(buttons.size(), 5);
        for (const QPushButton* button : buttons) QCOMPARE(button->text(), QString::fromUtf8(play));
        QStringList shown;
        for (const QAction* menu : form.menuBar()->actions()) shown << menu->text();
        QCOMPARE(shown, menus);
        // QApplication took every category from the environment; numbers printed keep the point.
        char number[16];
        std::snprintf(number, sizeof number, "%.2f", 0.25);
        QCOMPARE(QByteArray(number), QByteArray("0.25"));
    }

private slots:
    void german() { Check(QLocale::German, "Filme abspielen", "Abspielen", {"Datei", "Hilfe"}); }
    void english() { Check(QLocale::English, "Play Animation", "Play", {"File", "Help"}); }
};

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
