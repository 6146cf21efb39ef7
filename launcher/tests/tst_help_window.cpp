/*
 * Qt Test checks of HelpWindow against the help pages compiled into resources under ":/help/",
 * with one subfolder for each translation. Small helpers read a page from a given folder, list
 * those folders, pull href values out of HTML and look for a name or id anchor. The tests use them
 * to compare the resource files with HelpWindow::Pages, to follow every link in every folder both
 * by reading files and through the window's browser, and to see which folder the window picks for
 * a locale. cleanup puts the default locale back after each test, since followsTheLanguage changes
 * it.
 */
#include "help_window.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>

namespace {

// Returns the page decoded as UTF-8, or an empty string when the resource cannot be opened, so
// callers treat empty as missing; a page that exists but is empty looks the same.
QString Resource(const QString& page, const QString& folder = ":/help/")
{
    QFile file(folder + page);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// ":/help/" and the folder of each translation, ":/help/LANG/".
QStringList HelpFolders()
{
    QStringList folders{":/help/"};
    // Only directories directly under ":/help" are listed, each given a trailing slash so that
    // folder + page forms a resource path, e.g. ":/help/de" becomes ":/help/de/".
    for (QDirIterator it(":/help", QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();)
        folders << it.next() + '/';
    return folders;
}

QStringList Links(const QString& html)
{
    QStringList links;
    // Captures the double-quoted value of each href, case-insensitively and with spaces allowed
    // around "="; single-quoted or unquoted values are not matched. Static, so the pattern is
    // compiled once.
    static const QRegularExpression href(R"re(href\s*=\s*"([^"]*)")re", QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& m : href.globalMatch(html))
        links << m.captured(1);
    return links;
}

bool HasAnchor(const QString& html, const QString& anchor)
{
    // Only the exact double-quoted forms name="x" and id="x" count as an anchor.
    return html.contains("name=\"" + anchor + '"') || html.contains("id=\"" + anchor + '"');
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void everyPageIsListedOnce();
    void everyLinkResolves_data();
    void everyLinkResolves();
    void contentsListFollowsTheBrowser();
    void followsTheLanguage_data();
    void followsTheLanguage();
    void followsTheSystemLocale();
    void cleanup() { QLocale::setDefault(QLocale::system()); }
};

void HelpWindowTest::everyPageIsListedOnce()
{
    QSet<QString> compiled;
    // No recursion, so only the top-level page files are compared with the list, not the
    // translated copies in subfolders.
    for (QDirIterator it(":/help", QDir::Files); it.hasNext();)
        compiled << QFileInfo(it.next()).fileName();
    // A set drops duplicates, so equal sizes on the next line prove no page is listed twice.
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
    // Titles must be distinct too: two pages sharing a title would shrink the set below the page
    // count.
    QCOMPARE(titles.size(), HelpWindow::Pages.size());
}

void HelpWindowTest::everyLinkResolves_data()
{
    QTest::addColumn<QString>("folder");
    // One data row for each help folder, named after it, so every translation's links are checked
    // on their own.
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
            // A link with only a fragment, such as "#top", points into the page itself.
            const QString target = url.path().isEmpty() ? page : url.path();
            const QString targetHtml = Resource(target, folder);
            QVERIFY2(!targetHtml.isEmpty(), qPrintable(where));
            if (url.hasFragment())
                QVERIFY2(HasAnchor(targetHtml, url.fragment()), qPrintable(where));

            // The browser gets there, too, and stays in the pages' language.
            help.Browser()->setSource(QUrl("qrc" + folder + page));
            help.Browser()->setSource(help.Browser()->source().resolved(url));
            // Resolving keeps the folder, so a link on a page in ":/help/de/" must land on the
            // page in ":/help/de/", not on the untranslated one.
            QCOMPARE(help.Browser()->source().toString(), "qrc" + folder + QFileInfo(target).fileName());
            QVERIFY2(!help.Browser()->toPlainText().trimmed().isEmpty(), qPrintable(where));
            ++followed;
        }
    }
    // The total must exceed the number of pages, so a folder whose links all vanished, or a
    // pattern that matched nothing, fails instead of passing with nothing checked.
    QVERIFY(followed > HelpWindow::Pages.size());
}

void HelpWindowTest::contentsListFollowsTheBrowser()
{
    HelpWindow help;
    // ShowContents starts at the first page, row 0.
    help.ShowContents();
    QCOMPARE(help.ContentsList()->currentRow(), 0);

    const int last = static_cast<int>(HelpWindow::Pages.size()) - 1;
    help.Browser()->setSource(QUrl("qrc:/help/" + HelpWindow::Pages[last]));
    // Setting the browser's source directly must move the list's selection to the matching row.
    QCOMPARE(help.ContentsList()->currentRow(), last);
    // Going back through the browser's history to the first page moves the selection back to row
    // 0.
    help.Browser()->backward();
    QCOMPARE(help.ContentsList()->currentRow(), 0);

    // Closed by Escape and reopened, the help starts again at its first page.
    help.ContentsList()->setCurrentRow(last);
    // The other direction: choosing a row loads that page in the browser.
    QCOMPARE(help.Browser()->source().fileName(), HelpWindow::Pages[last]);
    // The Escape key click below reaches the window only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QTest::keyClick(help.Browser(), Qt::Key_Escape);
    QVERIFY(!help.isVisible());
    help.ShowContents();
    // Although the last page was showing when it closed, reopening starts again at Pages[0].
    QCOMPARE(help.Browser()->source().fileName(), HelpWindow::Pages[0]);
    QCOMPARE(help.ContentsList()->currentRow(), 0);
}

void HelpWindowTest::followsTheLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("firstTitle");
    QTest::newRow("English") << "en_GB" << ":/help/" << "The launcher";
    QTest::newRow("German") << "de_DE" << ":/help/de/" << "Der Starter";
    // Only the language matters, not the territory: Austrian German gets the German folder.
    QTest::newRow("Austrian German") << "de_AT" << ":/help/de/" << "Der Starter";
    // A language without a folder falls back to the untranslated pages in ":/help/".
    QTest::newRow("no pages in French") << "fr_FR" << ":/help/" << "The launcher";
    QTest::newRow("C") << "C" << ":/help/" << "The launcher";
}

// main sets the default locale to the program's language; the help shows that language's pages.
void HelpWindowTest::followsTheLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, folder);
    QFETCH(QString, firstTitle);
    // Set before HelpWindow is built, because the window is expected to pick its folder from the
    // default locale.
    QLocale::setDefault(QLocale(locale));
    HelpWindow help;
    QCOMPARE(help.Folder(), folder);
    QCOMPARE(help.ContentsList()->item(0)->text(), firstTitle);
    QCOMPARE(help.Browser()->source().toString(), "qrc" + folder + HelpWindow::Pages[0]);
    QCOMPARE(help.Browser()->documentTitle(), firstTitle);
    // Every page of the list comes from there, under its title there.
    for (int row = 0; row < help.ContentsList()->count(); ++row) {
        help.ContentsList()->setCurrentRow(row);
        QCOMPARE(help.Browser()->source().toString(), "qrc" + folder + HelpWindow::Pages[row]);
        QCOMPARE(help.Browser()->documentTitle(), help.ContentsList()->item(row)->text());
        const QString html = Resource(HelpWindow::Pages[row], folder);
        // The language code is the last folder name, e.g. ":/help/de/" gives "de"; the top folder
        // holds the English pages.
        const QString lang = folder == ":/help/" ? "en" : folder.section('/', -2, -2);
        QVERIFY2(html.contains("<html lang=\"" + lang + "\">"), qPrintable(folder + HelpWindow::Pages[row]));
    }
}

// Run with the locale of the environment by launcher.tst_help_window_de (LANG=de_DE.UTF-8), which
// names the folder expected: nothing but the environment chooses the pages.
void HelpWindowTest::followsTheSystemLocale()
{
    const QString expected = qEnvironmentVariable("HELP_FOLDER_EXPECTED");
    // Without the variable the test is skipped, so a plain run does not depend on the machine's
    // locale.
    if (expected.isEmpty())
        QSKIP("run by launcher.tst_help_window_de, under a German locale");
    HelpWindow help;
    QCOMPARE(help.Folder(), expected);
    QCOMPARE(help.Browser()->source().toString(), "qrc" + expected + HelpWindow::Pages[0]);
}

QTEST_MAIN(HelpWindowTest)
#include "tst_help_window.moc"
