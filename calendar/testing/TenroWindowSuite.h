// What the suites of Tenro's window share beside the fixture: the grids and
// labels by month, the day a grid shows, where a day's cell is, the settings
// file and its forgetting, a year typed and entered; and the set-up of the
// suites that open the window before every test (TenroWindowSuite).
#pragma once

#include "CALMain.h"
#include "TCalendar.h"
#include "TenroFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QStandardPaths>
#include <QTest>

namespace testing {

inline platform::TCalendar *grid(int month)
{
    return Form1->calendar(month);
}

inline QLabel *label(int month)
{
    return TenroFixture::label(month);
}

inline QDate dateOf(int month)
{
    return grid(month)->date();
}

// The centre of the day's cell in a grid, in the grid's own pixels.
inline QPoint centreOfDay(const platform::TCalendar *calendar, int day)
{
    using platform::TCalendar;
    for (int r = 1; r < TCalendar::RowCount; ++r)
        for (int c = 0; c < TCalendar::ColCount; ++c)
            if (calendar->CellText(c, r) == QString::number(day))
                return calendar->cellRect(c, r).center();
    return {};
}

inline QString settingsFile()
{
    return TForm1::settings().fileName();
}

// Clears the remembered settings, whatever stands in the file's place.
inline void forgetSettings()
{
    const QString file = settingsFile();
    QDir(file).removeRecursively();
    QFile::remove(file);
}

// Types the text into the year box and presses Enter.
inline void enterYear(const QString &text)
{
    TenroFixture::yearBox()->setText(text);
    TenroFixture::yearBox()->setFocus();
    QTest::keyClick(TenroFixture::yearBox(), Qt::Key_Return);
}

// A suite of the window's: each test starts with the settings forgotten and
// the window open on 15 June 2024, and the window goes after it. A suite
// derives from this and declares only its tests.
class TenroWindowSuite : public QObject
{
    Q_OBJECT
protected:
    // The window opened anew, its clock on today.
    void startOn(QDate today) { QVERIFY(m_window.open({.today = today, .active = true})); }

    TenroFixture m_window;

private slots:
    void initTestCase()
    {
        // Settings go to a folder of the test's own, never the user's.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init()
    {
        forgetSettings();
        startOn(QDate(2024, 6, 15));
    }
    void cleanup() { m_window.close(); }
};

} // namespace testing
