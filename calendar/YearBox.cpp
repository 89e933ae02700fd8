#include "YearBox.h"

#include "ErrorBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

YearBox::YearBox(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { ++m_edits; });
}

void YearBox::keyPressEvent(QKeyEvent *event)
{
    bool taken = false;
    const bool ran = platform::guarded([&] {
        if (m_onKeyDown)
            taken = m_onKeyDown(this, event->key(), event->modifiers());
    });
    if (!ran || taken) {
        event->accept();
        return;
    }
    forgetOldEdits();
    QLineEdit::keyPressEvent(event);
}

void YearBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const bool byLeftPress = event->reason() == Qt::MouseFocusReason
                             && (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (!byLeftPress)
        selectAll();
}

// The middle button neither moves the caret nor, on X11, pastes the selection:
// a middle press that brings the focus leaves the whole text selected.
void YearBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void YearBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void YearBox::contextMenuEvent(QContextMenuEvent *event)
{
    forgetOldEdits();
    QLineEdit::contextMenuEvent(event);
}

void YearBox::dropEvent(QDropEvent *event)
{
    forgetOldEdits();
    QLineEdit::dropEvent(event);
}

void YearBox::inputMethodEvent(QInputMethodEvent *event)
{
    forgetOldEdits();
    QLineEdit::inputMethodEvent(event);
}

namespace {

// What the user sees of the box's text: the text, the caret and the selection.
struct Shown
{
    QString text;
    int cursor;
    int start;
    int length;

    explicit Shown(const QLineEdit *box)
        : text(box->text()), cursor(box->cursorPosition()), start(box->selectionStart()),
          length(int(box->selectedText().size()))
    {
    }

    void restore(QLineEdit *box) const
    {
        if (length == 0)
            box->setCursorPosition(cursor);
        else if (cursor == start)
            box->setSelection(start + length, -length);
        else
            box->setSelection(start, length);
    }
};

} // namespace

void YearBox::forgetOldEdits()
{
    if (m_edits < UndoLimit)
        return;
    m_edits = 0;
    // Setting the text anew is QLineEdit's one way to clear its undo history.
    // The last step survives it: the text before it is read by undoing it, and
    // the step is made again as one edit that Ctrl+Z takes back.
    const QSignalBlocker quiet(this);
    const bool modified = isModified();
    const Shown now(this);
    const bool stepBack = isUndoAvailable();
    if (stepBack)
        undo();
    const Shown before(this);
    setText(before.text);
    if (stepBack) {
        selectAll();
        insert(now.text);
    }
    now.restore(this);
    setModified(modified);
}
