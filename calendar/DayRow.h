// One day of a list of days (DayList.h): what the command line writes and
// the own days' module turns into iCalendar events.
#pragma once

#include <QDate>
#include <QString>

namespace daylist {

struct Row
{
    QDate date;
    QString name;
    bool predicted = false;
};

} // namespace daylist
