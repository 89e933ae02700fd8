#include "YearBox.h"

#include <QGuiApplication>
#include <QKeyEvent>

void YearBox::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    emit keyDown(this, key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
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
