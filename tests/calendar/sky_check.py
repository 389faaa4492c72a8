"""Checks the companion's solar-term days and lunar month starts against the sky, as computed by
Debian's python3-ephem.

    /usr/bin/python3 sky_check.py path/to/veltaro-cli

Terms within a few minutes of midnight may fall on either day (the day rests on the ephemeris's
minute and on the predicted clock error for future years); they are listed, not failed.
"""

import datetime
import pathlib
import subprocess
import sys

import ephem

# The shared ephemeris helpers of the table generator; no bytecode is left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import sky_days  # noqa: E402

FIRST_YEAR, LAST_YEAR = 1900, 2100
NEAR_MIDNIGHT_MINUTES = 5
BEIJING_MEAN_TIME_HOURS = 7 + 45 / 60 + 40 / 3600
LUNAR_FIRST, LUNAR_LAST = "1900-01-31", "2100-02-08"
# The six lunar months that do not begin on the China Standard Time day of their new moon. Before
# 1929 the calendar was reckoned in Beijing mean time: these months begin on the new moon's day
# there. The later three new moons fall within three minutes before midnight, and the months begin
# the next day.
BEIJING_MEAN_TIME_MOONS = {datetime.date(1906, 4, 23), datetime.date(1916, 2, 3),
                           datetime.date(1920, 11, 10)}
MIDNIGHT_MOONS = {datetime.date(2057, 9, 28), datetime.date(2089, 9, 4),
                  datetime.date(2097, 8, 7)}
# The equinoxes and solstices by ephem's own search, a second route to four terms of each year.
CARDINAL_TERMS = {5: ephem.next_vernal_equinox, 11: ephem.next_summer_solstice,
                  17: ephem.next_autumnal_equinox, 23: ephem.next_winter_solstice}


def companion(program, *arguments):
    return subprocess.run([program, *arguments], check=True, capture_output=True,
                          text=True).stdout.splitlines()


def china_day(moment, offset_hours=sky_days.CHINA_OFFSET_HOURS):
    return datetime.date(*ephem.Date(moment + offset_hours * ephem.hour).tuple()[:3])


def moment_text(moment):
    return f"{ephem.Date(moment + sky_days.CHINA_OFFSET_HOURS * ephem.hour)} CST"


def check_term(shown, moment, what, faults, near_midnight):
    sky = china_day(moment)
    if sky == shown:
        return
    either_day = sky_days.minutes_from_midnight(moment) < NEAR_MIDNIGHT_MINUTES
    found = near_midnight if either_day and abs(sky - shown).days == 1 else faults
    found.append(f"{what}: shown {shown}, the sky {moment_text(moment)}")


def check_terms(program, faults):
    near_midnight = []
    lines = companion(program, "terms", str(FIRST_YEAR), str(LAST_YEAR))
    if len(lines) != LAST_YEAR - FIRST_YEAR + 1:
        faults.append(f"terms wrote {len(lines)} lines")
    for line in lines:
        year, *days = (int(field) for field in line.split())
        if len(days) != sky_days.TERMS_PER_YEAR:
            faults.append(f"terms of {year}: {len(days)} days")
            continue
        for term, day in enumerate(days):
            shown = datetime.date(year, term // 2 + 1, day)
            check_term(shown, sky_days.term_moment(year, term), f"{year} term {term}", faults,
                       near_midnight)
        for term, search in CARDINAL_TERMS.items():
            check_term(datetime.date(year, term // 2 + 1, days[term]), search(str(year)),
                       f"{year} term {term} by ephem's own search", faults, [])
    print(f"{len(lines) * sky_days.TERMS_PER_YEAR} term days checked; the sky within "
          f"{NEAR_MIDNIGHT_MINUTES} minutes of midnight puts these on the day after or before:")
    for entry in near_midnight or ["(none)"]:
        print("  " + entry)


def month_starts(program):
    starts = []
    for line in companion(program, "lunar", LUNAR_FIRST, LUNAR_LAST):
        date, _, _, day, *_ = line.split()
        if day == "1":
            starts.append(datetime.date.fromisoformat(date))
    return starts


def month_begins_as_named(start, moon):
    sky = china_day(moon)
    if start in BEIJING_MEAN_TIME_MOONS:
        return sky != start and china_day(moon, BEIJING_MEAN_TIME_HOURS) == start
    if sky in MIDNIGHT_MOONS:
        return (start - sky).days == 1 and sky_days.minutes_from_midnight(moon) < 3
    return sky == start


def check_month_start(start, moon, faults):
    if not month_begins_as_named(start, moon):
        faults.append(f"month of {start}: the new moon is {moment_text(moon)}")


def check_lunar_months(program, faults):
    starts = month_starts(program)
    first, last = (datetime.date.fromisoformat(day) for day in (LUNAR_FIRST, LUNAR_LAST))
    moons = [moon for moon in sky_days.new_moons(first.timetuple()[:3], last.timetuple()[:3])
             if first <= china_day(moon) <= last]
    if len(moons) != len(starts):
        faults.append(f"{len(starts)} lunar months but {len(moons)} new moons")
        return
    for start, moon in zip(starts, moons):
        check_month_start(start, moon, faults)
    print(f"{len(starts)} lunar month starts checked against the new moons")


def main():
    faults = []
    check_terms(sys.argv[1], faults)
    check_lunar_months(sys.argv[1], faults)
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
