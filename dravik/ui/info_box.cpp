/*
 * Builds a fixed-size modal dialog from hand-placed child widgets: a sunken panel holding the
 * program icon and six text lines, and an Ok button that accepts the dialog. Each text line is
 * placed by its top offset at a shared left column of 64 and sized to its own text. The window is
 * centred on the primary screen when one exists.
 */
#include "info_box.h"

#include "program_language.h"
#include "program_look.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace dravik {

const QString TFrmInfoBox::AuthorLine = QStringLiteral("Written by the Selvane simulation group");
const QString TFrmInfoBox::ContactAddress = QStringLiteral("dravik@selvane.example");

TFrmInfoBox::TFrmInfoBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInfoBox"));
    setWindowTitle(Tr("Info"));
    setWindowIcon(ProgramIcon());
    setFont(ProgramFont());
    setFixedSize(297, 212);
    // primaryScreen can be null, and the dialog then keeps its default position. Centring
    // subtracts half the fixed size: a 1920×1080 screen has centre (959, 539), giving a top-left
    // of (811, 433).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(297 / 2, 212 / 2));
    }

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 281, 153);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(16, 16, 33, 33);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));

    const struct {
        int top;
        QString text;
    } lines[] = {{16, QStringLiteral("Dravik")},
                 {32, QStringLiteral("Selvane")},
                 {48, QStringLiteral("Version 1.0 (2004)")},
                 {72, AuthorLine},
                 {112, Tr("For hints and suggestions please contact:")},
                 {128, ContactAddress}};
    for (const auto& line : lines) {
        auto* label = new QLabel(line.text, panel);
        label->move(64, line.top);
        // Sizing after the text is set lets each label grow with its translation, since none of
        // these labels has a fixed width.
        label->adjustSize();
    }

    BtnOk = new QPushButton(Tr("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(112, 176, 75, 25);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmInfoBox::BtnOkClick);
}

// Accepting makes the exec() call that showed the dialog return.
void TFrmInfoBox::BtnOkClick() { accept(); }

}  // namespace dravik
