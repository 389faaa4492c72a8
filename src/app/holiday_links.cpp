/*
 * Creates a fixed set of link widgets and fills them from one day's holiday list, and captions and
 * aims the day's history and all-holidays links. Each target address comes from HolidayPageAddress
 * or HistoryPageAddress, built from the day's year, month and day and the language.
 * MakeHolidayLinks builds the links once; ShowHolidayLinks and ShowDayPageLinks then set their
 * captions, targets and visibility.
 */
#include "app/holiday_links.h"

#include "app/static_link.h"
#include "platform/interface_language.h"
#include "web/page_address.h"

namespace veltaro {

HolidayLinkSet MakeHolidayLinks(QWidget* parent) {
    // Value-initialised, so every slot is null until the loop below gives it a link.
    HolidayLinkSet links{};
    for (CStaticLink*& link : links) {
        link = new CStaticLink(parent);
    }
    return links;
}

void ShowHolidayLinks(std::span<CStaticLink* const> links,
                      const std::vector<HolidayEntry>& holidays, const LocalDate& day,
                      int language) {
    for (std::size_t index = 0; index < links.size(); ++index) {
        CStaticLink* link = links[index];
        // Holidays beyond the number of links are never shown, and links beyond the number of
        // holidays are hidden: 3 holidays on 5 links show links 0 to 2 and hide links 3 and 4.
        if (index >= holidays.size()) {
            link->hide();
            continue;
        }
        const HolidayEntry& entry = holidays[index];
        link->SetCaption(QString::fromStdString(entry.name));
        link->SetTarget(QString::fromStdString(
            HolidayPageAddress(day.year, day.month, day.day, entry.id, entry.type, language)));
        // Shown again because an earlier call with fewer holidays may have hidden this link.
        link->show();
    }
}

void ShowDayPageLinks(CStaticLink& historyLink, CStaticLink& moreLink, const LocalDate& day,
                      int language) {
    const bool chinese = ShowsChineseTexts(language);
    historyLink.SetCaption(chinese ? QStringLiteral("历史上的今天")
                                   : QStringLiteral("History Today"));
    moreLink.SetCaption(chinese ? QStringLiteral("更多...") : QStringLiteral("More..."));
    historyLink.SetTarget(
        QString::fromStdString(HistoryPageAddress(day.year, day.month, day.day, language)));
    moreLink.SetTarget(QString::fromStdString(
        HolidayPageAddress(day.year, day.month, day.day, kAllHolidays, kAllHolidays, language)));
}

}  // namespace veltaro
