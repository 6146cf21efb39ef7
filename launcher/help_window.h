#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QTextBrowser;
class QUrl;

// The help pages compiled into the program: a contents list beside a browser. It needs no
// viewer, file or network: every page is a resource under ":/help/", its translations under
// ":/help/LANG/"; the window shows those of the program's language.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    // The pages in the order of the contents list; the first one is shown first.
    static const QStringList Pages;

    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the window in front, at the first page if it was closed.
    void ShowContents();

    QListWidget* ContentsList() const { return contents; }
    QTextBrowser* Browser() const { return browser; }
    // Where the pages shown come from: ":/help/" or ":/help/LANG/".
    const QString& Folder() const { return folder; }

private:
    void ShowPage(int row);
    void MarkPage(const QUrl& source);

    const QString folder;
    QListWidget* contents;
    QTextBrowser* browser;
};
