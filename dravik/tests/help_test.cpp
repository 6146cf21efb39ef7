// The help window: its pages, their links, and how the main window opens it.
#include "help_window.h"
#include "main_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QScreen>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>

using namespace dravik;

namespace {

QString Resource(const QString& page, const QString& folder = ":/help/")
{
    QFile file(folder + page);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// ":/help/" and the folder of each translation, ":/help/LANG/".
QStringList HelpFolders()
{
    QStringList folders{":/help/"};
    for (QDirIterator it(":/help", QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();)
        folders << it.next() + '/';
    return folders;
}

QStringList Links(const QString& html)
{
    QStringList links;
    static const QRegularExpression href(R"re(href\s*=\s*"([^"]*)")re", QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& m : href.globalMatch(html))
        links << m.captured(1);
    return links;
}

bool HasAnchor(const QString& html, const QString& anchor)
{
    return html.contains("name=\"" + anchor + '"') || html.contains("id=\"" + anchor + '"');
}

// Stands in for the desktop's handler of local files.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void contentsAndF1OpenHelp_data();
    void contentsAndF1OpenHelp();
    void everyPageIsListedOnce();
    void everyLinkResolves_data();
    void everyLinkResolves();
    void contentsListFollowsTheBrowser();
    void followsTheLanguage_data();
    void followsTheLanguage();
    void followsTheSystemLocale();
    void cleanup() { QLocale::setDefault(QLocale::system()); }
};

void HelpWindowTest::contentsAndF1OpenHelp_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Help > Contents") << false;
    QTest::newRow("F1") << true;
}

void HelpWindowTest::contentsAndF1OpenHelp()
{
    QFETCH(bool, byKey);
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    TFrmExpPib form(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(!form.Help()->isVisible());

    if (byKey)
        QTest::keyClick(&form, Qt::Key_F1);
    else
        form.Contents->trigger();

    QDesktopServices::unsetUrlHandler("file");
    // The help is the program's own window: nothing is handed to the desktop.
    QVERIFY(recorder.opened.isEmpty());
    QTRY_VERIFY(form.Help()->isVisible());
    // Wholly on the screen the main window is on, whatever that screen's size.
    const QRect screen = form.screen()->availableGeometry(), help = form.Help()->frameGeometry();
    QVERIFY2(screen.contains(help), qPrintable(QString("help %1,%2 %3x%4 on a screen of %5x%6")
                                                   .arg(help.x()).arg(help.y()).arg(help.width()).arg(help.height())
                                                   .arg(screen.width()).arg(screen.height())));
    QCOMPARE(form.Help()->Browser()->documentTitle(), QString("The experiment"));
    QStringList titles;
    for (int row = 0; row < form.Help()->ContentsList()->count(); ++row)
        titles << form.Help()->ContentsList()->item(row)->text();
    QCOMPARE(titles, (QStringList{"The experiment", "The window and its controls", "Menus and the options dialog",
                                  "What p means here", "The log \"pv.dat\""}));
    // The menu item keeps its text and has no shortcut of its own; F1 belongs to the window.
    QCOMPARE(form.Contents->text(), QString("Contents"));
    QVERIFY(form.Contents->shortcut().isEmpty());
}

void HelpWindowTest::everyPageIsListedOnce()
{
    QSet<QString> compiled;
    for (QDirIterator it(":/help", QDir::Files); it.hasNext();)
        compiled << QFileInfo(it.next()).fileName();
    const QSet<QString> listed(HelpWindow::Pages.cbegin(), HelpWindow::Pages.cend());
    QCOMPARE(listed.size(), HelpWindow::Pages.size());
    QCOMPARE(compiled, listed);

    HelpWindow help;
    QCOMPARE(help.ContentsList()->count(), HelpWindow::Pages.size());
    QSet<QString> titles;
    for (int row = 0; row < help.ContentsList()->count(); ++row) {
        const QString title = help.ContentsList()->item(row)->text();
        // A page without a title would be listed under its file name.
        QVERIFY2(!title.endsWith(".html"), qPrintable(title));
        titles << title;
    }
    QCOMPARE(titles.size(), HelpWindow::Pages.size());
}

void HelpWindowTest::everyLinkResolves_data()
{
    QTest::addColumn<QString>("folder");
    for (const QString& folder : HelpFolders())
        QTest::newRow(qPrintable(folder)) << folder;
}

void HelpWindowTest::everyLinkResolves()
{
    QFETCH(QString, folder);
    HelpWindow help;
    int followed = 0;
    for (const QString& page : HelpWindow::Pages) {
        const QString html = Resource(page, folder);
        QVERIFY2(!html.isEmpty(), qPrintable(folder + page));
        for (const QString& link : Links(html)) {
            const QString where = folder + page + " -> " + link;
            const QUrl url(link);
            // Nothing outside the pages: no network, no viewer.
            QVERIFY2(url.isRelative() && url.host().isEmpty(), qPrintable(where));
            const QString target = url.path().isEmpty() ? page : url.path();
            const QString targetHtml = Resource(target, folder);
            QVERIFY2(!targetHtml.isEmpty(), qPrintable(where));
            if (url.hasFragment())
                QVERIFY2(HasAnchor(targetHtml, url.fragment()), qPrintable(where));

            // The browser gets there, too, and stays in the pages' language.
            help.Browser()->setSource(QUrl("qrc" + folder + page));
            help.Browser()->setSource(help.Browser()->source().resolved(url));
            QCOMPARE(help.Browser()->source().toString(), "qrc" + folder + QFileInfo(target).fileName());
            QVERIFY2(!help.Browser()->toPlainText().trimmed().isEmpty(), qPrintable(where));
            ++followed;
        }
    }
    QVERIFY(followed > HelpWindow::Pages.size());
}

void HelpWindowTest::followsTheLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("firstTitle");
    QTest::newRow("English") << "en_US" << ":/help/" << "The experiment";
    QTest::newRow("German") << "de_DE" << ":/help/de/" << "Der Versuch";
    QTest::newRow("Swiss German") << "de_CH" << ":/help/de/" << "Der Versuch";
    QTest::newRow("no pages in Polish") << "pl_PL" << ":/help/" << "The experiment";
}

// main sets the default locale to the program's language; the help shows that language's pages.
void HelpWindowTest::followsTheLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, folder);
    QFETCH(QString, firstTitle);
    QLocale::setDefault(QLocale(locale));
    HelpWindow help;
    QCOMPARE(help.Folder(), folder);
    QCOMPARE(help.ContentsList()->item(0)->text(), firstTitle);
    QCOMPARE(help.Browser()->documentTitle(), firstTitle);
    // Every page of the list comes from there, under its title there.
    for (int row = 0; row < help.ContentsList()->count(); ++row) {
        help.ContentsList()->setCurrentRow(row);
        QCOMPARE(help.Browser()->source().toString(), "qrc" + folder + HelpWindow::Pages[row]);
        QCOMPARE(help.Browser()->documentTitle(), help.ContentsList()->item(row)->text());
        const QString html = Resource(HelpWindow::Pages[row], folder);
        const QString lang = folder == ":/help/" ? "en" : folder.section('/', -2, -2);
        QVERIFY2(html.contains("<html lang=\"" + lang + "\">"), qPrintable(folder + HelpWindow::Pages[row]));
    }
}

// Run with the locale of the environment by dravik.help_de (LANG=de_DE.UTF-8), which names the
// folder expected: nothing but the environment chooses the pages.
void HelpWindowTest::followsTheSystemLocale()
{
    const QString expected = qEnvironmentVariable("HELP_FOLDER_EXPECTED");
    if (expected.isEmpty())
        QSKIP("run by dravik.help_de, under a German locale");
    HelpWindow help;
    QCOMPARE(help.Folder(), expected);
    QCOMPARE(help.Browser()->source().toString(), "qrc" + expected + HelpWindow::Pages[0]);
}

void HelpWindowTest::contentsListFollowsTheBrowser()
{
    HelpWindow help;
    help.ShowContents();
    QCOMPARE(help.ContentsList()->currentRow(), 0);

    const int last = static_cast<int>(HelpWindow::Pages.size()) - 1;
    help.Browser()->setSource(QUrl("qrc:/help/" + HelpWindow::Pages[last]));
    QCOMPARE(help.ContentsList()->currentRow(), last);
    help.Browser()->backward();
    QCOMPARE(help.ContentsList()->currentRow(), 0);

    // Closed by Escape and reopened, the help starts again at its first page.
    help.ContentsList()->setCurrentRow(last);
    QCOMPARE(help.Browser()->source().fileName(), HelpWindow::Pages[last]);
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QTest::keyClick(help.Browser(), Qt::Key_Escape);
    QVERIFY(!help.isVisible());
    help.ShowContents();
    QCOMPARE(help.Browser()->source().fileName(), HelpWindow::Pages[0]);
    QCOMPARE(help.ContentsList()->currentRow(), 0);
}

QTEST_MAIN(HelpWindowTest)
#include "help_test.moc"
