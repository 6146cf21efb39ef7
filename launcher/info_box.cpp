#include "info_box.h"

#include "info_settings.h"
#include "program_language.h"
#include "program_look.h"
#include "text_file.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>

namespace {

constexpr char CopyrightFile[] = "copyright.txt";
// A licence text is a few kilobytes; the bound keeps a huge file from freezing the box.
constexpr std::size_t MaxCopyrightBytes = 1 << 20;

QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Text written on older systems may be in a single-byte code page rather than UTF-8.
QString DecodeText(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A decoder that meets invalid UTF-8 sets hasError. Latin-1 then maps every byte to a
    // character, so this fallback cannot fail; a lone byte 0xE9, for example, becomes "é".
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return text;
}

}  // namespace

TFrmInfoBox::TFrmInfoBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmInfoBox"));
    setWindowTitle(Tr("Info"));
    setFont(ProgramFont());
    setFixedSize(370, 336);

    auto* Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 353, 169);

    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(48, 32, 33, 33);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(ProgramIcon());

    PlaceLabel(this, "Label1", 104, 32, QStringLiteral("Tessaline"));
    PlaceLabel(this, "Label2", 104, 48, QStringLiteral("Selvane"));
    PlaceLabel(this, "Label3", 104, 64, QStringLiteral("Version 1.0 (2004)"));
    PlaceLabel(this, "Label4", 104, 96, QString::fromUtf8(AuthorLine));
    PlaceLabel(this, "Label5", 104, 128, Tr("For hints and suggestions please contact:"));
    PlaceLabel(this, "Label6", 104, 144, QString::fromUtf8(ContactAddress));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 192, 345, 89);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->viewport()->setCursor(Qt::ForbiddenCursor);

    auto* BtnOk = new QPushButton(Tr("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(144, 296, 75, 25);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmInfoBox::BtnOkClick);
    // Enter and Escape then close the box; the memo gets the keys only when clicked.
    BtnOk->setFocus();
}

void TFrmInfoBox::FormCreate()
{
    const TextFileContents contents = ReadTextFile(CopyrightFile, MaxCopyrightBytes);
    if (contents.text) {
        Memo1->setPlainText(DecodeText(*contents.text));
        return;
    }
    // Clearing the memo keeps text from an earlier showing from lingering after the file has gone.
    Memo1->clear();
    // The message box below is modal over this box, and closing it activates the box again. This
    // flag stops that reactivation from showing the message a second time.
    if (missingFileReported)
        return;
    missingFileReported = true;
    QMessageBox message(QMessageBox::Information, QGuiApplication::applicationDisplayName(),
                        QStringLiteral("Text in das Memo-Dialogelement eingeben, wenn das Formular erschient"),
                        QMessageBox::Ok, this);
    message.setInformativeText(Tr("\"%1\" cannot be shown: %2.")
                                   .arg(QLatin1String(CopyrightFile), QString::fromStdString(contents.problem)));
    message.exec();
}

void TFrmInfoBox::BtnOkClick()
{
    // Ok closes the box through reject, so exec always returns Rejected.
    reject();
}

bool TFrmInfoBox::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormCreate();
    return QDialog::event(event);
}

void TFrmInfoBox::showEvent(QShowEvent* event)
{
    // The flag is reset here so that each new showing can report a missing file once more.
    missingFileReported = false;
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
    QDialog::showEvent(event);
}
