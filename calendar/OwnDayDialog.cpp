/*
 * Lays out the form for an own day and keeps its OK button in step with the name field. The
 * getters and setters go straight to the widgets, so the dialog holds no second copy of the
 * values, and enableOk() judges the same trimmed name that name() returns.
 */
#include "OwnDayDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Long enough for any name a calendar shows; the tooltip stays one line.
constexpr int MaxNameLength = 100;
} // namespace

OwnDayDialog::OwnDayDialog(QWidget *parent, const QString &title, const QString &dateText)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgOwnDay"));
    setWindowTitle(title);
    auto *layout = new QFormLayout(this);
    auto *date = new QLabel(dateText, this);
    date->setObjectName(QStringLiteral("lblDate"));
    layout->addRow(QStringLiteral("日付:"), date);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(MaxNameLength);
    layout->addRow(QStringLiteral("名前(&N):"), edtName);
    chkYearly = new QCheckBox(QStringLiteral("毎年くり返す(&Y)"), this);
    chkYearly->setObjectName(QStringLiteral("chkYearly"));
    // A new day repeats every year unless setYearly() says otherwise.
    chkYearly->setChecked(true);
    layout->addRow(chkYearly);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edtName, &QLineEdit::textChanged, this, &OwnDayDialog::enableOk);
    // textChanged comes only with a change, so the field's empty start needs this call, or OK
    // would begin enabled.
    enableOk();
}

QString OwnDayDialog::name() const
{
    return edtName->text().trimmed();
}

void OwnDayDialog::setName(const QString &name)
{
    edtName->setText(name);
    // Selected, so that typing replaces the old name at once.
    edtName->selectAll();
}

bool OwnDayDialog::yearly() const
{
    return chkYearly->isChecked();
}

void OwnDayDialog::setYearly(bool yearly)
{
    chkYearly->setChecked(yearly);
}

// A name of spaces alone trims to nothing and keeps OK disabled.
void OwnDayDialog::enableOk()
{
    // A day needs a name to be shown by.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!name().isEmpty());
}
