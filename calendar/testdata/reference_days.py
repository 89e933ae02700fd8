#!/usr/bin/env python3
"""The days each event of an iCalendar file covers, in Japan's time, as
Debian's python3-recurring-ical-events with python3-icalendar see them: a
reader we did not write, to compare Tenro's `--days` with.

  reference_days.py FILE FIRST_YEAR LAST_YEAR

prints date<TAB>name, one a line, sorted, each pair once. An all-day event
covers its dates up to its end (exclusive); a timed one the dates in
Asia/Tokyo from its start to just before its end (a zero-length one its start
date). Floating times are Tokyo's. Occurrences marked STATUS:CANCELLED are
left out, which the library itself does not do."""
import datetime
import sys

import icalendar
import pytz
import recurring_ical_events

TOKYO = pytz.timezone("Asia/Tokyo")


def local(value):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            return TOKYO.localize(value)
        return value.astimezone(TOKYO)
    return value


def days_of(event, first, last):
    start = event.decoded("DTSTART")
    end = event.decoded("DTEND") if "DTEND" in event else None
    if end is None and "DURATION" in event:
        end = start + event.decoded("DURATION")
    if not isinstance(start, datetime.datetime):
        stop = end if end is not None and end > start else start + datetime.timedelta(days=1)
        day, last_day = start, stop - datetime.timedelta(days=1)
    else:
        start = local(start)
        day = start.date()
        last_day = day
        if end is not None:
            end = local(end)
            if end > start:
                last_day = (end - datetime.timedelta(microseconds=1)).date()
    while day <= last_day:
        if first <= day <= last:
            yield day
        day += datetime.timedelta(days=1)


def main():
    with open(sys.argv[1], "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    first_year, last_year = int(sys.argv[2]), int(sys.argv[3])
    first, last = datetime.date(first_year, 1, 1), datetime.date(last_year, 12, 31)
    # A day before and after, since a time elsewhere may be Tokyo's next day.
    events = recurring_ical_events.of(calendar).between(
        TOKYO.localize(datetime.datetime(first_year, 1, 1)) - datetime.timedelta(days=1),
        TOKYO.localize(datetime.datetime(last_year + 1, 1, 1)) + datetime.timedelta(days=1))
    found = set()
    for event in events:
        if str(event.get("STATUS", "")).upper() == "CANCELLED":
            continue
        for day in days_of(event, first, last):
            found.add((day.isoformat(), str(event.get("SUMMARY", ""))))
    for day, name in sorted(found):
        sys.stdout.buffer.write(f"{day}\t{name}\n".encode("utf-8"))


main()
