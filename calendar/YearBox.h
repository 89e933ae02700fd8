// The year box: a one-line edit that hands every key press to the window's
// key-down handler before handling it itself, and that selects its whole
// text whenever it gains the focus other than by a press of the left button,
// so that typing replaces the year.
#pragma once

#include <QLineEdit>

#include <functional>

class YearBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit YearBox(QWidget *parent = nullptr);

    // Called with every key press before the box handles it. Key is the Qt key
    // code; a handler that returns true keeps the press from the box. The box
    // calls it inside its own catch: an error it raises goes to the error box
    // and the press goes no further.
    using KeyDownHandler = std::function<bool(QObject *Sender, int Key, Qt::KeyboardModifiers Shift)>;
    void setOnKeyDown(KeyDownHandler handler) { m_onKeyDown = std::move(handler); }

    // After this many edits the box forgets all but the last step that Ctrl+Z
    // takes back, so that its memory does not grow with use.
    static constexpr int UndoLimit = 32;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void forgetOldEdits();

    KeyDownHandler m_onKeyDown;
    int m_edits = 0; // since the undo history was last cleared
};
