/*
 * Builds the fixed-size "Particles" dialog by hand, placing three labelled input fields and an OK
 * button at absolute pixel positions. The fields are public members: the owner fills them before
 * exec() and reads them afterwards, and the dialog neither checks nor stores their values.
 */
#include "options_dialog.h"

#include "count_spin_edit.h"
#include "program_language.h"
#include "program_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

namespace dravik {
namespace {

// The label's top-left corner goes to (left, top); adjustSize then fits the label's size to its
// translated text.
QLabel* PlacedLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

}  // namespace

TFrmOptionsPiB::TFrmOptionsPiB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOptionsPiB"));
    setWindowTitle(Tr("Particles"));
    setWindowIcon(ProgramIcon());
    setFont(ProgramFont());
    // The size is fixed because every child sits at absolute coordinates, and nothing would follow
    // a resize.
    setFixedSize(278, 216);
    move(715, 486);

    Label1 = PlacedLabel(this, "Label1", Tr("Number of particles (1..100)"), 16, 40);
    SpinEdit1 = new CountSpinEdit(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 101);  // the model has room for 101
    SpinEdit1->setGeometry(192, 32, 65, 22);

    Label3 = PlacedLabel(this, "Label3", Tr("Initial pressure"), 16, 72);
    // A plain line edit with no validator, so any text can come back from it.
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setGeometry(192, 72, 65, 21);

    Label2 = PlacedLabel(this, "Label2", Tr("Maximal delay between 2 timesteps"), 16, 104);
    SpinEdit2 = new CountSpinEdit(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(INT_MIN, INT_MAX);
    SpinEdit2->setGeometry(192, 104, 65, 22);

    BtnQuit = new QPushButton(Tr("OK"), this);
    BtnQuit->setObjectName(QStringLiteral("BtnQuit"));
    BtnQuit->setGeometry(112, 168, 75, 25);
    connect(BtnQuit, &QPushButton::clicked, this, &TFrmOptionsPiB::BtnQuitClick);
}

// OK only accepts; closing the window instead rejects the dialog.
void TFrmOptionsPiB::BtnQuitClick() { accept(); }

}  // namespace dravik
