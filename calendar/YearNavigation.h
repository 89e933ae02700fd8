// Moving the twelve grids through the years without typing: Page Up and Page
// Down in the year box, Ctrl+Page Up and Ctrl+Page Down anywhere in the
// window, the mouse wheel (a year a notch, down for later; a touchpad's fine
// steps are added up to whole notches) and Ctrl+T, back to the current year.
// Every move ends as if the year had been typed and Enter pressed: the year
// box shows the year, selected, and ApplyYear moves the grids. The years stop
// at 1 and 9998 without a word.
#pragma once

#include <QObject>

class QAction;
class QWheelEvent;
class TForm1;

class YearNavigation : public QObject
{
    Q_OBJECT
public:
    explicit YearNavigation(TForm1 *window);

    // The commands and their shortcuts, made with the window's other commands.
    void createActions();
    QAction *actThisYear = nullptr;     // 「今年に戻る」, Ctrl+T
    QAction *actPreviousYear = nullptr; // Ctrl+Page Up
    QAction *actNextYear = nullptr;     // Ctrl+Page Down

    // The year box's keys: true when the key moved the years (or would have,
    // but for the last year), so that the box leaves it alone.
    bool yearBoxKey(int key, Qt::KeyboardModifiers modifiers);

    // A wheel event that reached the window.
    void wheel(QWheelEvent *event);

    // Moves from the year shown by so many years, as far as 1 or 9998; false
    // where the grids are there already.
    bool step(int years);
    // Shows the year as Enter in the year box would.
    void showYear(int year);

    // The clock's year, or the nearest one the window shows.
    static int currentYear();

    // A wheel notch, in the eighths of a degree that Qt counts.
    static constexpr int Notch = 120;

private:
    TForm1 *m_window;
    int m_wheelAngle = 0; // turned since the last whole notch, in the same direction
};
