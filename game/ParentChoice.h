// The parent's choice, shown in child mode once 終了 has been held long
// enough: leave the game, leave child mode or go on, and the settings a parent
// sets for the child: the sound, how loud, and the play-time limit. It lies
// over the whole game window, so that nothing of the game behind it can be
// reached, and keeps each setting as it is changed. A child never sees a menu.
#pragma once

#include <QWidget>

class QAbstractButton;
class Sounds;

class ParentChoice : public QWidget
{
    Q_OBJECT
public:
    enum class Choice { GoOn, LeaveChildMode, EndGame };

    // Shown at once over window, 「つづける」 with the focus.
    ParentChoice(Sounds *sounds, QWidget *window);

    // The limit chosen, in minutes (0: none).
    int minutes() const { return m_minutes; }

signals:
    // The parent chose; the choice is closed.
    void chosen(ParentChoice::Choice choice);
    // The play-time limit was changed to minutes.
    void minutesChanged(int minutes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void choose(Choice choice);

    int m_minutes = 0;
    bool m_chosen = false;
};
