#!/usr/bin/env python3
"""The ISO 8601 week of every day around the years given, from Python's own
datetime.date.isocalendar(), a reference Tenro does not share.

  isoweeks.py YEAR...   one line a day, YYYY-MM-DD<TAB>week, from a week
                        before each year's first day to a week after its last"""
import datetime
import sys

days = set()
for year in map(int, sys.argv[1:]):
    first = datetime.date(year, 1, 1) - datetime.timedelta(days=7) if year > 1 else datetime.date(1, 1, 1)
    last = datetime.date(year, 12, 31) + datetime.timedelta(days=7)
    day = first
    while day <= last:
        days.add(day)
        day += datetime.timedelta(days=1)
for day in sorted(days):
    print(f"{day.isoformat()}\t{day.isocalendar()[1]}")
