// The one set-up of Tenro's suites: the window made as the program makes it,
// with a clock on a chosen day, shown and set as Form1; closing it (or the
// fixture going away) deletes the window and puts Form1 back, so that no
// suite resets it itself. The
// controls only the window holds are found by their names, as a user's tools
// find them.
#pragma once

#include "CALMain.h"
#include "YearBox.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace testing {

class TenroFixture
{
public:
    struct Start
    {
        QDate today{2024, 6, 15}; // the window's clock reads this day at noon
        int year = 0;             // the year asked for on the command line; 0 for none
        bool active = false;      // wait until the window is active, not only exposed
        TForm1::Clock clock = {}; // a clock of the test's own instead of today's noon
    };

    TenroFixture() = default;
    TenroFixture(const TenroFixture &) = delete;
    TenroFixture &operator=(const TenroFixture &) = delete;
    ~TenroFixture() { close(); }

    // Makes and shows the window, a window already open closed first; true
    // once it is on the screen and its deferred menu commands are made.
    [[nodiscard]] bool open(const Start &start)
    {
        close();
        TForm1::Clock clock = start.clock;
        if (!clock)
            clock = [today = start.today] { return QDateTime(today, QTime(12, 0)); };
        Form1 = new TForm1(nullptr, clock);
        if (start.year != 0)
            Form1->showYear(start.year);
        Form1->show();
        if (!(start.active ? QTest::qWaitForWindowActive(Form1) : QTest::qWaitForWindowExposed(Form1)))
            return false;
        return QTest::qWaitFor([] { return action("actColours") != nullptr; });
    }
    [[nodiscard]] bool open() { return open(Start{}); }

    void close()
    {
        delete Form1;
        Form1 = nullptr;
    }

    static YearBox *yearBox() { return Form1->findChild<YearBox *>(QStringLiteral("Edit1")); }
    static QLabel *label(int month)
    {
        return Form1->findChild<QLabel *>(QStringLiteral("Label%1").arg(month));
    }
    // A command of the window's: actColours, actPrint, actSave, actThisYear …
    static QAction *action(const char *name) { return Form1->findChild<QAction *>(QLatin1String(name)); }
    // The window's own menu, once it has been asked for.
    static QMenu *contextMenu() { return Form1->findChild<QMenu *>(QStringLiteral("mnuContext")); }
};

} // namespace testing
