// The small dialog that names an own day: its name, and whether it comes back
// every year on its date. The date itself is the day the menu was opened on.
#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;

class OwnDayDialog : public QDialog
{
    Q_OBJECT
public:
    // title: 「記念日を追加」 or 「記念日を編集」; dateText names the day.
    OwnDayDialog(QWidget *parent, const QString &title, const QString &dateText);

    QString name() const; // as typed, without the spaces around it
    void setName(const QString &name);
    bool yearly() const;
    void setYearly(bool yearly);

    QLineEdit *edtName = nullptr;
    QCheckBox *chkYearly = nullptr;
    QDialogButtonBox *buttons = nullptr;

private:
    void enableOk();
};
