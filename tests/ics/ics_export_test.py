#!/usr/bin/env python3
"""veltaro-cli ics, read back with a real iCalendar parser (python3-icalendar) and its rule
expansion (python3-dateutil), and checked against an excerpt of the chinese-days data package.

    ics_export_test.py VELTARO_CLI SHIPPED_HOLIDAY_FILE PACKAGE_SAMPLE_JSON
"""

import datetime
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

import icalendar
from dateutil.rrule import rrulestr

CLI, SHIPPED, SAMPLE = sys.argv[1:4]

PLANS = """<Quorvane><RemindList><DateType>
<Item Year="Any" Month="10" Day="1" Action="0" Hour="9">国庆, 升旗; 早起 \\ 穿正装，带上国旗和相机，再叫上全家人一起去广场看升旗仪式</Item>
<Item Year="2026" Month="12" Day="31" Action="0" Hour="20">single</Item>
<Item Year="Any" Month="Any" Day="15" Action="0" Hour="7">monthly</Item>
<Item Lunar="1" Year="Any" Month="8" Day="15" Action="0" Hour="20">中秋</Item>
<Item Year="Any" Month="2" Day="30" Action="0" Hour="8">never</Item>
</DateType><WeeklyType>
<Item Weekly="5" Action="0" Hour="7">mon wed</Item>
<Item Weekly="31" WorkingDays="1" Action="0" Hour="8">work</Item>
</WeeklyType></RemindList></Quorvane>"""

NOW = datetime.datetime(2026, 9, 1, 12, 0, 0)


def date_of(value):
    return value if not isinstance(value, datetime.datetime) else value.date()


class IcsExport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = pathlib.Path(tempfile.mkdtemp())
        shutil.copy(SHIPPED, folder / "Holiday.xml")
        (folder / "RemindInfo.xml").write_text(PLANS, encoding="utf-8")
        result = subprocess.run(
            [CLI, "ics", "--years", "2026", "2027", "--now", NOW.strftime("%Y-%m-%d %H:%M:%S"),
             "--data-dir", str(folder), "--lang", "en"],
            capture_output=True, check=True)
        shutil.rmtree(folder)
        cls.raw = result.stdout
        cls.calendar = icalendar.Calendar.from_ical(cls.raw)
        cls.events = cls.calendar.walk("VEVENT")
        with open(SAMPLE, encoding="utf-8") as sample:
            cls.package = json.load(sample)

    def events_with_uid(self, prefix):
        return [event for event in self.events if str(event["UID"]).startswith(prefix)]

    def plan_events(self, summary):
        return [event for event in self.events_with_uid("plan-")
                if str(event["SUMMARY"]) == summary]

    def test_lines_are_folded_crlf_lines(self):
        lines = self.raw.split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        for line in lines:
            self.assertLessEqual(len(line), 75, line)
            self.assertNotIn(b"\n", line)
        self.assertEqual(self.calendar["VERSION"], "2.0")
        for event in self.events:
            for name in ("UID", "DTSTAMP", "DTSTART", "SUMMARY"):
                self.assertIn(name, event)
        uids = [str(event["UID"]) for event in self.events]
        self.assertEqual(len(uids), len(set(uids)))

    def test_holds_the_official_schedule_of_the_years(self):
        days = {}
        for event in self.events_with_uid("schedule-"):
            days[date_of(event.decoded("DTSTART"))] = str(event["SUMMARY"])
        expected = {}
        for key, mark in (("holidays", "off"), ("workdays", "work")):
            for date, value in self.package[key].items():
                if date.startswith("2026"):
                    expected[datetime.date.fromisoformat(date)] = mark + " " + value.split(",")[0]
        self.assertEqual(set(days), set(expected))
        for date, summary in days.items():
            self.assertTrue(summary.startswith(expected[date]), (date, summary))

    def test_holds_the_festivals(self):
        festivals = {(date_of(event.decoded("DTSTART")), str(event["SUMMARY"]))
                     for event in self.events_with_uid("holiday-")}
        self.assertIn((datetime.date(2026, 10, 1), "National Day"), festivals)
        # Mid-Autumn by the package's own days off, and 2027's by the lunar calendar.
        mid_autumn = [date for date, value in self.package["holidays"].items()
                      if value.startswith("Mid-autumn") and date.startswith("2026")]
        self.assertIn((datetime.date.fromisoformat(min(mid_autumn)), "Mid-Autumn Festival"),
                      festivals)
        self.assertIn((datetime.date(2027, 9, 15), "Mid-Autumn Festival"), festivals)
        self.assertFalse(any(date.year == 2028 for date, _ in festivals))

    def first_occurrences(self, event, count):
        rule = rrulestr(event["RRULE"].to_ical().decode(), dtstart=event.decoded("DTSTART"))
        return [rule[i] for i in range(count)]

    def test_gregorian_and_weekly_plans_repeat_by_rule(self):
        national, = self.plan_events("国庆, 升旗; 早起 \\ 穿正装，带上国旗和相机，再叫上全家人一起去广场看升旗仪式")
        self.assertEqual(self.first_occurrences(national, 2),
                         [datetime.datetime(2026, 10, 1, 9), datetime.datetime(2027, 10, 1, 9)])
        monthly, = self.plan_events("monthly")
        self.assertEqual(self.first_occurrences(monthly, 3),
                         [datetime.datetime(2026, 9, 15, 7), datetime.datetime(2026, 10, 15, 7),
                          datetime.datetime(2026, 11, 15, 7)])
        weekly, = self.plan_events("mon wed")
        self.assertEqual(self.first_occurrences(weekly, 3),
                         [datetime.datetime(2026, 9, 2, 7), datetime.datetime(2026, 9, 7, 7),
                          datetime.datetime(2026, 9, 9, 7)])
        single, = self.plan_events("single")
        self.assertNotIn("RRULE", single)
        self.assertEqual(single.decoded("DTSTART"), datetime.datetime(2026, 12, 31, 20))
        self.assertEqual(self.plan_events("never"), [])
        for event in (national, monthly, weekly, single):
            self.assertEqual(len(event.walk("VALARM")), 1)

    def test_lunar_and_working_day_plans_are_expanded(self):
        moon = [event.decoded("DTSTART") for event in self.plan_events("中秋")]
        self.assertEqual(moon, [datetime.datetime(2026, 9, 25, 20),
                                datetime.datetime(2027, 9, 15, 20)])

        work = {date_of(event.decoded("DTSTART")) for event in self.plan_events("work")}
        days_off = {datetime.date.fromisoformat(d) for d in self.package["holidays"]}
        workdays = {datetime.date.fromisoformat(d) for d in self.package["workdays"]}
        expected = set()
        day = NOW.date()
        while day < datetime.date(2028, 9, 1):
            # 2027 has no data: Monday to Friday.
            if day in workdays or (day.weekday() < 5 and day not in days_off):
                expected.add(day)
            day += datetime.timedelta(days=1)
        self.assertEqual(work, expected)
        self.assertIn(datetime.date(2026, 10, 10), work)
        self.assertFalse(any(datetime.date(2026, 10, d) in work for d in range(1, 8)))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
