// The month grid: seven columns by seven rows, a header row of abbreviated
// weekday names over six week rows of day numbers. It holds one date, shows the
// month of that date with the day selected, and lets the user pick another day
// of the same month with the mouse or the keyboard. The grid is painted here
// rather than by an item view, so that every pixel follows the classic rules:
// a sunken border, raised header cells, equal cells sized from the client area.
#pragma once

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

class QPainter;

#include <functional>
#include <optional>

namespace platform {

class TCalendar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Year READ year WRITE setYear NOTIFY OnChange)
    Q_PROPERTY(int Month READ month WRITE setMonth NOTIFY OnChange)
    Q_PROPERTY(int Day READ day WRITE setDay NOTIFY OnChange)
    Q_PROPERTY(int StartOfWeek READ startOfWeek WRITE setStartOfWeek)
    Q_PROPERTY(bool UseCurrentDate READ useCurrentDate WRITE setUseCurrentDate)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int GridLineWidth READ gridLineWidth WRITE setGridLineWidth)
    Q_PROPERTY(int Col READ col)
    Q_PROPERTY(int Row READ row)

public:
    static constexpr int ColCount = 7;
    static constexpr int RowCount = 7;
    static constexpr int BorderWidth = 2;

    // Where "today" comes from: the system's date unless a clock is given.
    using Clock = std::function<QDate()>;
    explicit TCalendar(QWidget *parent = nullptr, Clock clock = [] { return QDate::currentDate(); });

    QDate today() const { return m_clock(); }

    int year() const { return m_date.year(); }
    int month() const { return m_date.month(); }
    int day() const { return m_date.day(); }
    QDate date() const { return m_date; }

    // Values below 1, a month above 12, a day the month lacks and the value
    // already held are ignored. Otherwise the date is rebuilt; when that gives
    // no date (year 1 to 9999), platform::Error is thrown and the date stays.
    void setYear(int value);
    void setMonth(int value);
    void setDay(int value);
    // The whole date at once, where one part at a time would pass through a
    // date that does not exist; throws as they do.
    void setDate(QDate date);

    int startOfWeek() const { return m_startOfWeek; }
    void setStartOfWeek(int value);
    bool useCurrentDate() const { return m_useCurrentDate; }
    void setUseCurrentDate(bool value);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    int gridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int value);

    // The selected cell.
    int col() const { return m_col; }
    int row() const { return m_row; }

    // Column 0 shows day 1 + this offset in week row 1; -5 to 1.
    int firstDayOffset() const { return m_firstDayOffset; }
    // A header cell's text is the abbreviated weekday name, even where the
    // header shows the narrow one for want of room.
    Q_INVOKABLE QString CellText(int col, int row) const;

    // Optional: a column of ISO 8601 week numbers before the seven days,
    // drawn as a fixed column beside the rows. It takes its width from the
    // day columns, so the grid keeps its size; off, the grid is as ever.
    bool weekNumbers() const { return m_weekNumbers; }
    void setWeekNumbers(bool on);
    // The week number of a week row (1 to 6): the ISO week of the row's
    // Monday, which holds six or all seven of its days whichever day starts
    // it; 0 for a row that shows no day.
    int weekNumber(int row) const;
    // The week number's cell of a row; row 0 is the corner over them. Empty
    // without week numbers.
    QRect weekNumberRect(int row) const;
    // The narrowest the week column gets; it takes what the day columns leave.
    static constexpr int MinWeekColumnWidth = 13;

    int colWidth() const;
    int rowHeight() const;
    QRect cellRect(int col, int row) const;

    // The date shown in a cell; invalid for header and blank cells.
    QDate dateAt(int col, int row) const;

    // Optional: the colour of a day's number, by date. Without it, or where it
    // gives an invalid colour, the number takes the palette's text colour; the
    // selected cell always keeps the highlight colours.
    using DayColour = std::function<QColor(QDate)>;
    void setDayColour(DayColour colour);

    // Optional: a day's mark, a colour that fills the cell behind its number;
    // on the selected cell it frames the highlight. Without it, or where it gives an invalid colour, a cell
    // is drawn as ever.
    using DayMark = std::function<QColor(QDate)>;
    void setDayMark(DayMark mark);

    // Optional: a day's description, shown as the cell's tooltip and read by a
    // screen reader. Without it a cell has no tooltip.
    using DayDescription = std::function<QString(QDate)>;
    void setDayDescription(DayDescription description);
    bool hasDayDescription() const { return bool(m_dayDescription); }
    QString dayDescription(QDate date) const;

    // Optional: a date whose cell gets a frame wherever the grid shows it.
    // The frame lies on the grid lines and the cell's outermost pixels, clear
    // of the number, so the cell keeps its own colours. Invalid: no frame.
    void setMarkedDate(QDate date);
    QDate markedDate() const { return m_markedDate; }
    static constexpr QColor MarkColour{230, 110, 0};
    static constexpr int MarkWidth = 2;

    // The seven abbreviated weekday names, Sunday first, with English names
    // standing in for any the locale leaves empty. In the narrow form, the
    // shortest the locale has ("S", "M" ... in English).
    static QStringList weekdayNames(const QLocale &locale, QLocale::FormatType format = QLocale::ShortFormat);

    // The weekday names the header shows: the abbreviated ones where each
    // fits its cell in the grid's font, else the narrow ones, so that no name
    // runs into the next.
    QStringList shownWeekdayNames() const;

    QSize sizeHint() const override { return {145, 120}; }

signals:
    void OnChange();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void changeDate(int year, int month, int day);
    void updateCalendar();
    void announceChange(bool textsChanged);
    int dayAt(int col, int row) const;
    bool selectCell(int col, int row);
    // The cell under pos as (column, row); none outside the cells.
    std::optional<QPoint> cellAt(QPoint pos) const;
    QRect clientRect() const;
    void paintWeekNumbers(QPainter &p) const;
    // Where the day columns begin, after the week column if there is one.
    int daysLeft() const;
    int weekColumnWidth() const;

    Clock m_clock;
    QDate m_date;
    int m_firstDayOffset = 0;
    int m_startOfWeek = 0;
    bool m_useCurrentDate = false;
    bool m_readOnly = false;
    int m_gridLineWidth = 1;
    bool m_weekNumbers = false;
    int m_col = 0;
    int m_row = 1;
    bool m_selecting = false;
    int m_announcedCell = -1; // child index of the selection as last announced
    QStringList m_weekdayNames;
    QStringList m_narrowWeekdayNames;
    DayColour m_dayColour;
    DayMark m_dayMark;
    DayDescription m_dayDescription;
    QDate m_markedDate;

    // Cell texts laid out once for all grids: shaping a text costs far more
    // than drawing it, and the grids only ever show 31 day numbers and 7
    // weekday names, in one font.
    struct LaidOutText
    {
        int width;
        QStaticText text;
    };
    // fontKey is font().key(), which a paint works out once for all its cells.
    const LaidOutText &laidOut(const QString &fontKey, const QString &text) const;
    const QStringList &headerNames(const QString &fontKey) const;
};

} // namespace platform
