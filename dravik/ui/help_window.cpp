#include "help_window.h"

#include "program_language.h"

#include <algorithm>


#include <QFile>
#include <QScreen>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace dravik {

const QStringList HelpWindow::Pages{
    "index.html", "controls.html", "options.html", "pressure.html", "log.html",
};

namespace {

// The pages in the program's language (the default locale, which main sets to the language of
// the program's translation) where they are translated (under :/help/LANG/), else the English.
QString PageFolder()
{
    const QString translated = QStringLiteral(":/help/") + QLocale().name().section(QLatin1Char('_'), 0, 0) + '/';
    return QFile::exists(translated + HelpWindow::Pages[0]) ? translated : QStringLiteral(":/help/");
}

// The list shows each page under its own title, so the two cannot drift apart.
QString PageTitle(const QString& folder, const QString& page)
{
    QFile file(folder + page);
    if (!file.open(QIODevice::ReadOnly))
        return page;
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    return title.isEmpty() ? page : title;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), folder(PageFolder())
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(Tr("Dravik Help"));

    contents = new QListWidget;
    contents->setObjectName(QStringLiteral("HelpContents"));
    for (const QString& page : Pages)
        contents->addItem(PageTitle(folder, page));

    browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links to anything outside the pages would need a viewer or the network; there are none.
    browser->setOpenExternalLinks(false);

    auto* back = new QPushButton(Tr("Back"));
    auto* forward = new QPushButton(Tr("Forward"));
    auto* start = new QPushButton(Tr("Contents"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(start, &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(start);
    buttons->addStretch();

    auto* splitter = new QSplitter;
    splitter->addWidget(contents);
    splitter->addWidget(browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 610});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);
    resize(820, 600);

    connect(contents, &QListWidget::currentRowChanged, this, &HelpWindow::ShowPage);
    connect(browser, &QTextBrowser::sourceChanged, this, &HelpWindow::MarkPage);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    ShowPage(0);
}

void HelpWindow::ShowContents()
{
    if (!isVisible())
        ShowPage(0);
    if (!placed)
        PlaceOnScreen();
    show();
    raise();
    activateWindow();
}

// The first time, over the main window but wholly on its screen, shrunk to a smaller screen:
// centred on the tall main window it would hang below a screen of 1024 lines. Later the
// window stays where the user left it.
void HelpWindow::PlaceOnScreen()
{
    placed = true;
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* onScreen = over ? over->screen() : screen();
    if (!onScreen)
        return;
    // Room for the frame the window manager adds: a title bar above, borders around.
    const QRect room = onScreen->availableGeometry().marginsRemoved(QMargins(8, 32, 8, 8));
    QRect place(QPoint(), size().boundedTo(room.size()));
    place.moveCenter(over ? over->frameGeometry().center() : room.center());
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height() + 1));
    setGeometry(place);
}

void HelpWindow::ShowPage(int row)
{
    if (row < 0 || row >= Pages.size())
        return;
    const QUrl url(QStringLiteral("qrc") + folder + Pages[row]);
    if (browser->source() != url)
        browser->setSource(url);
}

void HelpWindow::MarkPage(const QUrl& source)
{
    // A link followed inside the pages moves the mark in the list without reloading the page.
    const int row = static_cast<int>(Pages.indexOf(source.fileName()));
    const QSignalBlocker quiet(contents);
    contents->setCurrentRow(row);
}

}  // namespace dravik
