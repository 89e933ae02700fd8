// A message box of the game window (a dialog, without minimise and maximise
// buttons, with one OK button) centred on the screen by its outer frame.
// QMessageBox settles its size only as it shows, after QDialog has placed it
// by its earlier size and over its parent; placing it again then, before it
// reaches the screen, centres it as it really is. The frame is the one the
// window manager is going to give it, asked for then; the window system is
// given the client area's corner.
#pragma once

#include <QMessageBox>

class ScreenCentredBox : public QMessageBox
{
public:
    ScreenCentredBox(const QString &title, const QString &text, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void centre(QMargins frame);
};
