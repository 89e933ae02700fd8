// The year box: a one-line edit that hands every key press to the window's
// key-down handler before handling it itself, and that selects its whole
// text whenever it gains the focus other than by a press of the left button,
// so that typing replaces the year.
#pragma once

#include <QLineEdit>

class YearBox : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    // key is the Qt key code; a slot that sets it to 0 keeps the press from the box.
    void keyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
