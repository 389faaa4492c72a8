#pragma once

#include <array>
#include <span>
#include <vector>

#include "calendar/holidays.h"
#include "calendar/local_date_time.h"

class QWidget;

namespace veltaro {

class CStaticLink;

// How many holidays of a day a window shows as links.
inline constexpr int kHolidayLinkCount = 5;
using HolidayLinkSet = std::array<CStaticLink*, kHolidayLinkCount>;

// New links on `parent`, for ShowHolidayLinks.
HolidayLinkSet MakeHolidayLinks(QWidget* parent);

// Shows the first holidays of `day` on `links`, top to bottom, each with its own page; the links
// left over are hidden.
void ShowHolidayLinks(std::span<CStaticLink* const> links,
                      const std::vector<HolidayEntry>& holidays, const LocalDate& day,
                      int language);

// Captions the day's history link and the link to all its holidays in `language`, and aims them
// at the pages of `day`.
void ShowDayPageLinks(CStaticLink& historyLink, CStaticLink& moreLink, const LocalDate& day,
                      int language);

}  // namespace veltaro
