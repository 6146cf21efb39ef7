#include "info_box.h"
#include "info_settings.h"
#include "modal_handler.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// On failure QVERIFY2 returns from this helper only; the failure is recorded and the calling test
// goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QString MemoText(const TFrmInfoBox& box)
{
    // Looks the memo up by object name; findChild gives null if the widget is renamed.
    return box.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
}

}  // namespace

class InfoBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void boxAndMemo();
    void memoShowsFileText_data();
    void memoShowsFileText();
    void everyOpeningReloadsFile();
    void unreadableFileReportedOncePerOpening_data();
    void unreadableFileReportedOncePerOpening();

private:
    QTemporaryDir work;
    QString previousDirectory;
};

void InfoBoxTest::init()
{
    // work is made once for the test object; init only checks it and enters it.
    QVERIFY(work.isValid());
    previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
}

void InfoBoxTest::cleanup()
{
    QDir::setCurrent(previousDirectory);
    // Removing and recreating the path leaves an empty directory for the next test, since the same
    // QTemporaryDir serves every test.
    QDir(work.path()).removeRecursively();
    QDir().mkpath(work.path());
}

void InfoBoxTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    // Expected position and text of each label, one row each.
    QTest::newRow("Label1") << "Label1" << QPoint(104, 32) << "Tessaline";
    QTest::newRow("Label2") << "Label2" << QPoint(104, 48) << "Selvane";
    QTest::newRow("Label3") << "Label3" << QPoint(104, 64) << "Version 1.0 (2004)";
    QTest::newRow("Label4") << "Label4" << QPoint(104, 96) << QString(AuthorLine);
    QTest::newRow("Label5") << "Label5" << QPoint(104, 128) << "For hints and suggestions please contact:";
    QTest::newRow("Label6") << "Label6" << QPoint(104, 144) << QString(ContactAddress);
}

void InfoBoxTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    TFrmInfoBox box;
    auto* label = box.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->pos(), place);
    QCOMPARE(label->text(), text);
    QVERIFY(!text.isEmpty());
    // The label must end inside Bevel1, which starts at x 8 and is 353 wide, so its right edge
    // must be below 361.
    QVERIFY2(label->geometry().right() < 8 + 353, "the text leaves the bevel");
}

void InfoBoxTest::boxAndMemo()
{
    TFrmInfoBox box;
    QCOMPARE(box.windowTitle(), QString("Info"));
    QCOMPARE(box.size(), QSize(370, 336));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(box.font().pointSize(), 8);
    QCOMPARE(box.findChild<QFrame*>("Bevel1")->geometry(), QRect(8, 8, 353, 169));

    auto* image = box.findChild<QLabel*>("Image1");
    QCOMPARE(image->geometry(), QRect(48, 32, 33, 33));
    QCOMPARE(image->pixmap().size(), QSize(32, 32));

    auto* memo = box.findChild<QPlainTextEdit*>("Memo1");
    QCOMPARE(memo->geometry(), QRect(8, 192, 345, 89));
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The memo is editable, yet its viewport shows the forbidden cursor.
    QCOMPARE(memo->viewport()->cursor().shape(), Qt::ForbiddenCursor);

    auto* ok = box.findChild<QPushButton*>("BtnOk");
    QCOMPARE(ok->geometry(), QRect(144, 296, 75, 25));
    QCOMPARE(ok->text(), QString("Ok"));
}

void InfoBoxTest::memoShowsFileText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("memo");
    QTest::newRow("unix lines") << QByteArray("MIT License\n\nCopyright") << "MIT License\n\nCopyright";
    // CR LF pairs in the file become plain line feeds in the memo.
    QTest::newRow("windows lines") << QByteArray("MIT License\r\n\r\nCopyright\r\n") << "MIT License\n\nCopyright\n";
    QTest::newRow("utf-8") << QByteArray("\xC2\xA9 2026") << QString::fromUtf8("\u00A9 2026");
    // A lone 0xA9 byte, not valid UTF-8, must still show the same character as the UTF-8 row.
    QTest::newRow("single-byte code page") << QByteArray("\xA9 2026") << QString::fromUtf8("\u00A9 2026");
    QTest::newRow("empty") << QByteArray() << "";
}

void InfoBoxTest::memoShowsFileText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, memo);
    WriteFile(work.filePath("copyright.txt"), file);
    TFrmInfoBox box;
    // The test waits for the box to be active before reading the memo, which is expected to be
    // filled by then.
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QCOMPARE(MemoText(box), memo);
}

void InfoBoxTest::everyOpeningReloadsFile()
{
    WriteFile(work.filePath("copyright.txt"), "first");
    TFrmInfoBox box;
    QStringList memoOnOpening;
    // For each opening, once the box is active: record the memo as opened, type over it, then
    // close with Ok.
    ModalHandler<TFrmInfoBox> closer([&](TFrmInfoBox& shown) {
        if (QApplication::activeWindow() != &shown)
            return false;
        memoOnOpening << MemoText(shown);
        shown.findChild<QPlainTextEdit*>("Memo1")->setPlainText("typed by the user");
        shown.findChild<QPushButton*>("BtnOk")->click();
        return false;
    });

    // Closing with Ok is expected to give Rejected.
    QCOMPARE(box.exec(), int(QDialog::Rejected));
    // Same file again: the memo must show "first", not the text typed at the last opening.
    box.exec();
    WriteFile(work.filePath("copyright.txt"), "second");
    box.exec();

    // The second "first" shows the typed text was replaced on reopening, and "second" that the
    // file is read again at each opening rather than kept.
    QCOMPARE(memoOnOpening, (QStringList{"first", "first", "second"}));
}

void InfoBoxTest::unreadableFileReportedOncePerOpening_data()
{
    QTest::addColumn<QString>("folderInstead");  // a folder made under the file's name, if set
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << "" << "\"copyright.txt\" cannot be shown: the file does not exist.";
    QTest::newRow("a folder") << "copyright.txt" << "\"copyright.txt\" cannot be shown: it is not a plain file.";
}

void InfoBoxTest::unreadableFileReportedOncePerOpening()
{
    QFETCH(QString, folderInstead);
    QFETCH(QString, problem);
    if (!folderInstead.isEmpty())
        QVERIFY(QDir(work.path()).mkdir(folderInstead));
    TFrmInfoBox box;
    QStringList messages;
    ModalHandler<QMessageBox> reader([&](QMessageBox& message) {
        // Only a message that took the focus hands it back to the box when it closes.
        if (QApplication::activeWindow() != &message)
            return false;
        messages << message.text() << message.informativeText();
        // Cleared again only if the box reloads when the message hands the focus back.
        box.findChild<QPlainTextEdit*>("Memo1")->setPlainText("typed by the user");
        message.button(QMessageBox::Ok)->click();
        return false;
    });
    // How many message lines had been recorded when the box was last closed; each message adds
    // two, its text and its informative text.
    qsizetype closedAfterMessages = 0;
    QStringList memoWhenClosed;
    ModalHandler<TFrmInfoBox> closer([&](TFrmInfoBox& shown) {
        const qsizetype newMessageLines = messages.size() - closedAfterMessages;
        // No message yet for this opening, so the box stays open.
        if (newMessageLines == 0)
            return false;
        // Give the focus back from the one message as a window manager would, and close only
        // once the box has it, so that a message shown again at that activation is seen first.
        if (newMessageLines == 2 && QApplication::activeWindow() != &shown) {
            shown.activateWindow();
            return false;
        }
        // The memo at closing, after the message callback typed into it.
        memoWhenClosed << MemoText(shown);
        closedAfterMessages = messages.size();
        shown.findChild<QPushButton*>("BtnOk")->click();
        return false;
    });

    box.exec();
    // Each opening must show exactly one message: the fixed first line and the problem found.
    const QStringList once{"Text in das Memo-Dialogelement eingeben, wenn das Formular erschient", problem};
    QCOMPARE(messages, once);
    box.exec();
    // The second opening reports the problem again, once.
    QCOMPARE(messages, once + once);
    // Empty at both closings, so the box cleared the typed text again when the message handed the
    // focus back.
    QCOMPARE(memoWhenClosed, (QStringList{"", ""}));
}

QTEST_MAIN(InfoBoxTest)
#include "tst_info_box.moc"
