"""The days of the solar terms and new moons in China Standard Time, from Debian's python3-ephem.

A solar term is the moment the Sun's apparent geocentric ecliptic longitude (of date, with
nutation and aberration) reaches 285 + 15 * term degrees, term 0 being 小寒 at the start of the
Gregorian year. Every moment is turned into a day at UTC+8, before 1929 as well.
"""

import math

import ephem

CHINA_OFFSET_HOURS = 8
TERMS_PER_YEAR = 24
_sun = ephem.Sun()


def _sun_longitude(moment):
    _sun.compute(moment)
    return ephem._libastro.eq_ecl(moment, _sun.g_ra, _sun.g_dec)[0]


def _wrapped(angle):
    """The angle brought into [-pi, pi)."""
    return (angle + math.pi) % (2 * math.pi) - math.pi


def term_moment(year, term):
    """The ephem.Date (UT) of solar term 0..23 of a Gregorian year."""
    target = math.radians((285 + 15 * term) % 360)
    # The Sun moves about a degree a day; start from the term's mean day.
    guess = ephem.Date((year, 1, 6)) + term * 365.2422 / TERMS_PER_YEAR
    moment = ephem.newton(lambda d: _wrapped(_sun_longitude(d) - target), guess, guess + ephem.hour)
    return ephem.Date(moment)


def china_date(moment):
    """(year, month, day, minutes after midnight) of an ephem.Date at UTC+8."""
    year, month, day, hour, minute, second = ephem.Date(moment + CHINA_OFFSET_HOURS * ephem.hour).tuple()
    return year, month, day, hour * 60 + minute + second / 60


def minutes_from_midnight(moment):
    """How far a moment lies from the nearest midnight at UTC+8, in minutes."""
    minutes = china_date(moment)[3]
    return min(minutes, 24 * 60 - minutes)


def new_moons(first, last):
    """The ephem.Dates of the new moons from the date `first` to the date `last` (tuples)."""
    moment = ephem.next_new_moon(ephem.Date(first) - 1)
    end = ephem.Date(last) + 1
    while moment < end:
        yield moment
        moment = ephem.next_new_moon(moment + 1)
