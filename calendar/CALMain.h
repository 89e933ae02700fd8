// Tenro's window: the twelve month grids of one year under their labels, and
// the year box that moves all of them to another year. A right click anywhere
// but in the year box opens a menu that colours the days as Japanese calendars
// print them, prints the year, or saves it as PDF or PNG.
#pragma once

#include "DayColours.h"
#include "Settings.h"
#include "YearNavigation.h"
#include "YearPage.h"
#include "Years.h"

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <array>
#include <functional>

class AlmanacOption;
class QAction;
class QLabel;
class QMenu;
class OwnDaysMenu;
class QPrinter;
class TodayMark;
class YearBox;

namespace platform {
class TCalendar;
}

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // Where the date and the time come from: the grids start on its day and
    // today's frame follows it; the system's clock unless one is given.
    using Clock = std::function<QDateTime()>;
    explicit TForm1(QWidget *parent = nullptr, Clock clock = [] { return QDateTime::currentDateTime(); });

    // The window as designed, frame and caption included; the client area is
    // what is left inside a 4-pixel frame and a 19-pixel caption.
    static constexpr QSize DesignedOuterSize{626, 477};
    static constexpr int FrameWidth = 4;
    static constexpr int CaptionHeight = 19;
    static constexpr QSize ClientSize{DesignedOuterSize.width() - 2 * FrameWidth,
                                      DesignedOuterSize.height() - 2 * FrameWidth - CaptionHeight};

    // Where the window's outer frame goes on a screen of this size: centred,
    // each halving truncated toward zero.
    static QPoint centredPosition(QSize screen);

    // The grid of a month, 1 to 12; always use this.
    platform::TCalendar *calendar(int month) const { return Calendar.at(month - 1); }

    // Shows a year as if it had been typed and Enter pressed: in the box,
    // selected, and every grid on it. The command line's year, and every move
    // through the years.
    void showYear(int year);

    // Sundays and holidays in red, Saturdays in blue; off unless the user
    // turned it on, which is remembered for the next start.
    bool coloursOn() const { return m_coloursOn; }
    void setColoursOn(bool on);

    // Weeks from Monday, and ISO week numbers beside them, in every grid and
    // on the page; off unless the user turned them on, remembered as the
    // colours are.
    bool mondayFirst() const { return m_weeks.startOfWeek == 1; }
    void setMondayFirst(bool on);
    bool weekNumbers() const { return m_weeks.numbers; }
    void setWeekNumbers(bool on);

    // Where the remembered choices live (TenroSettings.h).
    static platform::Settings settings();

    // The user's own days (days.ics) and their commands in the menu.
    OwnDaysMenu *ownDays() const { return m_ownDays; }

    // Where printing and saving ask the user: the print dialog (false when
    // cancelled; unset, the system's) and the file dialog (an empty name when
    // cancelled). Tests answer in their place.
    std::function<bool(QPrinter *)> choosePrinter;
    std::function<QString(const QString &suggested)> chooseSaveFile;

    // The years the window shows.
    static constexpr int FirstYear = tenro::FirstYear;
    static constexpr int LastYear = tenro::LastYear;

    // Today's frame.
    TodayMark *todayMark() const { return m_todayMark; }
    // 「六曜を表示」: the almanac in the tooltips and on the page.
    AlmanacOption *almanac() const { return m_almanac; }

    // A name typed without .pdf or .png takes the suffix of the chosen filter.
    static QString withSuffix(const QString &fileName, bool pngChosen);

public slots:
    void FormCreate();
    // True where it took the key, which the box then never sees.
    bool Edit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    void printYear();
    void saveYear();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QLabel *label(int month) const { return Label.at(month - 1); }
    void createActions();
    void applyColours(bool on);
    void applyWeeks(const yearpage::Weeks &weeks);
    int shownYear() const;
    // Moves from the year shown by so many years (YearNavigation.h).
    void stepYear(int steps);
    void applyOwnDays();
    yearpage::Style pageStyle(int year) const;
    QDate dateUnder(const QContextMenuEvent *event) const;

    YearBox *Edit1 = nullptr;
    std::array<platform::TCalendar *, 12> Calendar{};
    std::array<QLabel *, 12> Label{};
    bool m_coloursOn = false;
    yearpage::Weeks m_weeks;
    DayColours m_dayColours;
    // The menu's commands, made once the window is up; Ctrl+P and Ctrl+S reach
    // the last two from anywhere in the window.
    QAction *actColours = nullptr;
    QAction *actMondayFirst = nullptr;
    QAction *actWeekNumbers = nullptr;
    QAction *actPrint = nullptr;
    QAction *actSave = nullptr;
    // Moving through the years: 「今年に戻る」 (Ctrl+T), Ctrl+Page Up, Ctrl+Page Down.
    QAction *actThisYear = nullptr;
    QAction *actPreviousYear = nullptr;
    QAction *actNextYear = nullptr;
    QMenu *m_menu = nullptr;
    yearnavigation::WheelNotches m_wheelNotches;
    TodayMark *m_todayMark = nullptr;
    AlmanacOption *m_almanac = nullptr;
    OwnDaysMenu *m_ownDays = nullptr;
    Clock m_clock;
};

extern TForm1 *Form1;

// Moves all twelve grids of Form1 to the year; years outside 1 to 9998 are ignored.
void ApplyYear(int Year);
