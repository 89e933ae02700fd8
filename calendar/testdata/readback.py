#!/usr/bin/env python3
"""Reads Tenro's lists of days and calendars back with parsers Tenro does not
share: Python's csv and json, and Debian's python3-icalendar.

  readback.py csv|excel|json|ics FILE
                                  the days, one a line as `tenro --holidays`
                                  prints them: date<TAB>name[<TAB>予測]
  readback.py same BEFORE AFTER   every component of BEFORE is in AFTER, unchanged

Exits with 1 and says why on stderr where the file breaks its format."""
import csv
import datetime
import io
import json
import sys

from icalendar import Calendar


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def rows_of(form, data):
    if form == "excel":
        # A CSV for spreadsheets: UTF-8 after a byte order mark, as Excel reads it.
        if not data.startswith(b"\xef\xbb\xbf"):
            fail("excel: no UTF-8 byte order mark")
        data = data.decode("utf-8-sig").encode("utf-8")
        form = "csv"
    if form == "csv":
        reader = csv.reader(io.StringIO(data.decode("utf-8"), newline=""))
        if next(reader) != ["date", "name", "predicted"]:
            fail("csv: no header row date,name,predicted")
        for row in reader:
            if len(row) != 3 or row[2] not in ("true", "false"):
                fail(f"csv: bad row {row}")
            yield row[0], row[1], row[2] == "true"
    elif form == "json":
        for item in json.loads(data.decode("utf-8")):
            if set(item) != {"date", "name", "predicted"} or not isinstance(item["predicted"], bool):
                fail(f"json: bad object {item}")
            yield item["date"], item["name"], item["predicted"]
    elif form == "ics":
        calendar = Calendar.from_ical(data)
        if not str(calendar.get("PRODID", "")).startswith("-//Tenro") or str(calendar.get("VERSION")) != "2.0":
            fail("ics: not our PRODID or not version 2.0")
        uids = set()
        for event in calendar.walk("VEVENT"):
            start = event.decoded("DTSTART")
            if isinstance(start, datetime.datetime) or event.decoded("DTEND") != start + datetime.timedelta(days=1):
                fail(f"ics: not an all-day event of one day: {event}")
            uid = str(event["UID"])
            if uid in uids:
                fail(f"ics: UID twice: {uid}")
            uids.add(uid)
            yield start.isoformat(), str(event["SUMMARY"]), str(event.get("X-TENRO-PREDICTED", "")) == "TRUE"
    else:
        fail(f"unknown format {form}")


def components(path):
    with open(path, "rb") as f:
        calendar = Calendar.from_ical(f.read())
    return [c.to_ical() for c in calendar.subcomponents]


def main():
    if sys.argv[1] == "same":
        after = components(sys.argv[3])
        for component in components(sys.argv[2]):
            if component not in after:
                fail("changed or lost:\n" + component.decode("utf-8"))
        return
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    out = sys.stdout.buffer
    for date, name, predicted in rows_of(sys.argv[1], data):
        out.write(f"{date}\t{name}{chr(9) + '予測' if predicted else ''}\n".encode("utf-8"))


main()
