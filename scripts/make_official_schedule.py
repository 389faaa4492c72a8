#!/usr/bin/env python3
"""Writes the official schedule section of resources/Holiday.xml from the npm package chinese-days.

    mkdir /tmp/cd && (cd /tmp/cd && npm install chinese-days)
    python3 scripts/make_official_schedule.py /tmp/cd/node_modules/chinese-days

The package's dist/chinese-days.json maps each official day off ("holidays") and each make-up
working day ("workdays") to "English name,Chinese name,number". The section groups the days by
the year of the State Council notice that set them: a December day of the New Year's Day break
belongs to the next year's notice. Every other part of Holiday.xml is left as it is.
"""

import json
import pathlib
import re
import sys
from xml.sax.saxutils import quoteattr

HOLIDAY_FILE = pathlib.Path(__file__).resolve().parent.parent / "resources" / "Holiday.xml"
NEW_YEAR_ENGLISH = "New Year's Day"
SECTION = re.compile(r"\n?[ \t]*<OfficialSchedule\b.*?</OfficialSchedule>", re.S)


def notice_year(date, english):
    year, month = int(date[:4]), int(date[5:7])
    return year + 1 if month == 12 and english == NEW_YEAR_ENGLISH else year


def schedule_days(data):
    for key, kind in (("holidays", "Off"), ("workdays", "Work")):
        for date, value in data[key].items():
            english, chinese = value.split(",")[:2]
            yield notice_year(date, english), date, kind, english, chinese


def section_text(data, source):
    years = {}
    for year, date, kind, english, chinese in schedule_days(data):
        years.setdefault(year, []).append((date, kind, english, chinese))
    lines = [f"    <OfficialSchedule Source={quoteattr(source)}>"]
    for year in sorted(years):
        lines.append(f'        <Year Value="{year}">')
        for date, kind, english, chinese in sorted(years[year]):
            lines.append(f'            <Day Date="{date}" Kind="{kind}" '
                         f"Chinese={quoteattr(chinese)} English={quoteattr(english)}/>")
        lines.append("        </Year>")
    lines.append("    </OfficialSchedule>")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_official_schedule.py PATH/TO/node_modules/chinese-days")
    package = pathlib.Path(sys.argv[1])
    version = json.loads((package / "package.json").read_text(encoding="utf-8"))["version"]
    data = json.loads((package / "dist" / "chinese-days.json").read_text(encoding="utf-8"))
    section = section_text(data, f"npm chinese-days {version}")
    text = SECTION.sub("", HOLIDAY_FILE.read_text(encoding="utf-8"))
    text = text.replace("</Quorvane>", section + "\n</Quorvane>", 1)
    HOLIDAY_FILE.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
