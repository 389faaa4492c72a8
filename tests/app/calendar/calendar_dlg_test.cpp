// The perpetual calendar window on Qt's offscreen platform: captions, navigation and its limits,
// clicks, the links' pages and the keys, with a clock that stands still.
#include "app/calendar/quorvane_calendar_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/banner.h"
#include "app/calendar/month_grid_view.h"
#include "app/static_link.h"
#include "fake_clock.h"
#include "platform/interface_language.h"
#include "recorder/recorder_test_support.h"
#include "widget_test_support.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {
namespace {

// 2008-10-01 has seven holidays: five Gregorian ones, then two lunar ones (the 3rd of the ninth
// lunar month).
constexpr std::string_view kHolidayFile = R"(<Quorvane><Holiday>
<SolarHoliday><Month Index="10">
  <Item Day="1" Chinese="国庆节" English="National Day" ID="11"/>
  <Item Day="1" Chinese="国际音乐日" English="Music Day" ID="12"/>
  <Item Day="1" Chinese="老人节" English="Older Persons" ID="13"/>
  <Item Day="1" Chinese="节日四" English="Fourth" ID="14"/>
  <Item Day="1" Chinese="节日五" English="Fifth" ID="15"/>
</Month></SolarHoliday>
<LunarHoliday><Month Index="9">
  <Item Day="3" Chinese="农历六" English="Sixth" ID="16"/>
  <Item Day="3" Chinese="农历七" English="Seventh" ID="17"/>
</Month></LunarHoliday>
<MonthWeekly></MonthWeekly></Holiday></Quorvane>)";

constexpr std::string_view kSite = "https://www.veltaro.com/veltaro6/";

// Page joins the site base to a relative page and query, so each expected address below is written
// only by its page, e.g. Page("History.asp?...&LangID=9").
QString Page(const std::string& path) {
    return QString::fromStdString(std::string(kSite) + path);
}

// Centre of a cell of the grid in the grid's own coordinates; the tests pass row -1 to land in the
// weekday header row above row 0.
QPoint CellCentre(int row, int column) {
    return MonthGridView::CellRect(row, column).center();
}

// One widget application serves the whole suite. Each test loads kHolidayFile afresh and opens
// windows through Open, which shares the fixture's holidays, language and clock with the window.
// One test changes `language` after opening and expects the grid to follow, so the window sees
// later changes to that field.
class CalendarDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::WidgetApplication(); }
    // ASSERT stops the test before any window opens when the holiday XML fails to load.
    void SetUp() override { ASSERT_TRUE(holidays.LoadXml(kHolidayFile)); }

    // A window opened on `today` at noon.
    std::unique_ptr<CQuorvaneCalendarDlg> Open(int year, int month, int day) {
        // The clock is set before construction, so the window takes this date as today and selects
        // it on opening.
        clock.now = testing::LocalSeconds(year, month, day, 12, 0, 0);
        return std::make_unique<CQuorvaneCalendarDlg>(holidays, language, clock);
    }
    // What the window shows: the selection and both lists.
    static LocalDate Shown(const CQuorvaneCalendarDlg& window) {
        // Year list index 0 is 1900 and month index 0 is January, so 2024-09 must show as indices
        // 124 and 8. EXPECT rather than ASSERT lets a mismatch be reported while the selection is
        // still returned for the caller's own check.
        EXPECT_EQ(window.YearList->currentIndex() + 1900, window.Selection().year);
        EXPECT_EQ(window.MonthList->currentIndex() + 1, window.Selection().month);
        EXPECT_EQ(window.Grid->Grid().year, window.Selection().year);
        EXPECT_EQ(window.Grid->Grid().month, window.Selection().month);
        EXPECT_EQ(window.Grid->Grid().selectedDay, window.Selection().day);
        return window.Selection();
    }
    // Unused holiday links are hidden rather than removed, so only the links not hidden count, in
    // the window's order.
    static QStringList VisibleHolidays(const CQuorvaneCalendarDlg& window) {
        QStringList names;
        for (const CStaticLink* link : window.HolidayLinks) {
            if (!link->isHidden()) {
                names << link->text();
            }
        }
        return names;
    }

    // Read by the window whenever it paints its grid and links; the window's captions are fixed
    // from its value at opening.
    int language = kLanguageEnglish;
    // Starts at 0; Open and the font test set `now` before building a window.
    testing::FakeClock clock{0};
    CTessvarXmlParse holidays;
    // Collects the addresses opened while the fixture lives; OpensOnTodayWithItsLinks reads them
    // from Opened.
    testing::OpenedUrls browser;
};

TEST_F(CalendarDlgTest, CaptionsFollowTheLanguageAtOpening) {
    const struct {
        int language;
        const char* title;
        QStringList buttons;
        const char* january;
        const char* history;
        const char* more;
        const char* banner;
    } cases[] = {
        {kLanguageChinese,
         "万年历 - Veltaro",
         {"上一年", "下一年", "上一月", "下一月", "今天", "关闭"},
         "一月",
         "历史上的今天",
         "更多...",
         "Calendar.asp?LangID=4"},
        {kLanguageEnglish,
         "Perpetual Calendar - Veltaro",
         {"Last Year", "Next Year", "Last Month", "Next Month", "Today", "Close"},
         "January",
         "History Today",
         "More...",
         "Calendar.asp?LangID=9"},
    };
    // A fresh window per language, because the captions keep the language the window opened in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language = c.language;
        const auto window = Open(2024, 9, 10);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::Window)) << "a taskbar entry of its own";
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed in size";
        QStringList buttons;
        for (const QPushButton* button :
             {window->LastYearButton, window->NextYearButton, window->LastMonthButton,
              window->NextMonthButton, window->TodayButton, window->CloseButton}) {
            buttons << button->text();
        }
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_TRUE(window->TodayButton->isDefault());
        // 1900 to 2100 inclusive is 201 entries.
        EXPECT_EQ(window->YearList->count(), 201);
        EXPECT_EQ(window->YearList->itemText(0), "1900");
        EXPECT_EQ(window->YearList->itemText(200), "2100");
        ASSERT_EQ(window->MonthList->count(), 12);
        EXPECT_EQ(window->MonthList->itemText(0), QString::fromUtf8(c.january));
        EXPECT_EQ(window->HistoryTodayLink->text(), QString::fromUtf8(c.history));
        EXPECT_EQ(window->MoreLink->text(), QString::fromUtf8(c.more));
        EXPECT_EQ(window->PageBanner->Address(), Page(c.banner));
        // 476 x 234 is seven 68-pixel columns by a 30-pixel header plus six 34-pixel rows.
        EXPECT_EQ(window->Grid->size(), QSize(476, 234));
        // Every control a keyboard user can reach must carry a name a screen reader can speak; the
        // class name tells which control failed.
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            if (control->isVisibleTo(window.get()) && control->focusPolicy() != Qt::NoFocus) {
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << control->metaObject()->className();
            }
        }
        // Every control inside the window.
        for (const QWidget* control :
             window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Direct children's geometry is in the window's coordinates, so containment in rect()
            // means nothing is cut off at the edges.
            EXPECT_TRUE(window->rect().contains(control->geometry()))
                << control->metaObject()->className();
        }
    }
}

// With the desktops' fonts (Xfce, GNOME, KDE) every button has room for its caption and the style's
// margins, and a holiday name wider than its link is cut there and read whole from its tooltip
// and by screen readers.
TEST_F(CalendarDlgTest, TextsFitTheirControlsInTheDesktopsFonts) {
    // Two holidays on 8 March whose English names are long enough to test eliding in the links.
    CTessvarXmlParse longNames;
    ASSERT_TRUE(longNames.LoadXml(R"(<Quorvane><Holiday><SolarHoliday><Month Index="3">
      <Item Day="8" Chinese="国际劳动妇女节" English="International Women's Day" ID="1"/>
      <Item Day="8" Chinese="植树造林与保护森林纪念日" English="International Day of Forests and Trees" ID="2"/>
    </Month></SolarHoliday><LunarHoliday></LunarHoliday><MonthWeekly></MonthWeekly></Holiday>
    </Quorvane>)"));
    // The application font is global, so it is saved here and restored at the end to keep it from
    // leaking into later tests.
    const QFont original = QApplication::font();
    const std::pair<const char*, int> fonts[] = {
        {"DejaVu Sans", 10}, {"Cantarell", 11}, {"Noto Sans", 10}};
    for (const auto& [family, points] : fonts) {
        QApplication::setFont(QFont(QString::fromUtf8(family), points));
        for (const int shownLanguage : {kLanguageEnglish, kLanguageChinese}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(shownLanguage));
            language = shownLanguage;
            clock.now = testing::LocalSeconds(2024, 3, 8, 12, 0, 0);
            CQuorvaneCalendarDlg window(longNames, language, clock);
            // A null rect intersects nothing, so the first button passes the overlap check and
            // each later one is compared with its left neighbour.
            QRect previous;
            for (const QPushButton* button :
                 {window.LastYearButton, window.NextYearButton, window.LastMonthButton,
                  window.NextMonthButton, window.TodayButton, window.CloseButton}) {
                // A width below the size hint would cut the caption or the style's margins.
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << button->text().toStdString();
                EXPECT_FALSE(button->geometry().intersects(previous))
                    << button->text().toStdString();
                EXPECT_TRUE(window.rect().contains(button->geometry()));
                previous = button->geometry();
            }
            const QStringList names = VisibleHolidays(window);
            ASSERT_EQ(names.size(), 2);
            for (int index = 0; index < 2; ++index) {
                const CStaticLink* link = window.HolidayLinks[static_cast<std::size_t>(index)];
                EXPECT_TRUE(window.LinkBox->geometry().contains(link->geometry()));
                EXPECT_EQ(link->accessibleName(), names[index]);
                // Elided exactly when the full name is wider than the link. The tooltip then
                // carries the full name; otherwise it shows the page the link opens.
                const bool fits =
                    link->fontMetrics().horizontalAdvance(names[index]) <= link->width();
                EXPECT_EQ(link->IsElided(), !fits);
                EXPECT_EQ(link->toolTip(), fits ? link->Target() : names[index]);
            }
            if (shownLanguage == kLanguageEnglish) {
                // The English name of the second holiday is wider than the link in every font
                // tried, so eliding is exercised at least once.
                EXPECT_TRUE(window.HolidayLinks[1]->IsElided()) << "far wider than the link area";
            }
        }
    }
    QApplication::setFont(original);
}

TEST_F(CalendarDlgTest, OpensOnTodayWithItsLinks) {
    language = kLanguageEnglish;
    const auto window = Open(2008, 10, 1);
    EXPECT_EQ(Shown(*window), (LocalDate{2008, 10, 1}));
    // Seven holidays: the first five, in the lookup's order, each with its page.
    EXPECT_EQ(VisibleHolidays(*window),
              (QStringList{"National Day", "Music Day", "Older Persons", "Fourth", "Fifth"}));
    // LangID is 9 in English and 4 in Chinese; Type=1 and the item's ID (12 for Music Day) pick
    // the holiday page.
    EXPECT_EQ(window->HolidayLinks[1]->Target(),
              Page("Holiday.asp?Year=2008&Month=10&Day=1&ID=12&Type=1&LangID=9"));
    EXPECT_EQ(window->HistoryTodayLink->Target(),
              Page("History.asp?Year=2008&Month=10&Day=1&LangID=9"));
    // More... uses ID=-1 and Type=-1 for the page listing all of the day's holidays.
    EXPECT_EQ(window->MoreLink->Target(),
              Page("Holiday.asp?Year=2008&Month=10&Day=1&ID=-1&Type=-1&LangID=9"));
    // A click opens the link's own target exactly once.
    QTest::mouseClick(window->MoreLink, Qt::LeftButton);
    EXPECT_EQ(browser.Opened, QStringList{window->MoreLink->Target()});
}

TEST_F(CalendarDlgTest, ClicksFollowTheHitRuleAndMoveTheLinks) {
    language = kLanguageChinese;
    // With the 1st in column 2, row 0 columns 0 and 1 are blank. Row 1 starts on the 6th, and row
    // 4 starts on the 27th, so row 4 column 4 is the 31st and row 5 is blank.
    const auto window = Open(2008, 10, 1);  // 1 October 2008 a Wednesday: column 2
    const struct {
        QPoint point;
        LocalDate shown;
        int holidays;
    } cases[] = {
        {CellCentre(1, 0), {2008, 10, 6}, 0},
        {CellCentre(-1, 2), {2008, 10, 1}, 5},  // the header row counts as the first row
        {CellCentre(-1, 1), {2008, 10, 1}, 5},  // above a blank cell: nothing
        {CellCentre(0, 0), {2008, 10, 1}, 5},   // a blank cell: nothing
        {CellCentre(4, 4), {2008, 10, 31}, 0},
        {CellCentre(5, 0), {2008, 10, 31}, 0},  // blank after the last day
    };
    // Cases run in order on one window, so a click on a blank cell keeps the previous selection:
    // the 31st stays selected in the last case.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x() << ',' << c.point.y());
        QTest::mouseClick(window->Grid, Qt::LeftButton, {}, c.point);
        EXPECT_EQ(Shown(*window), c.shown);
        EXPECT_EQ(VisibleHolidays(*window).size(), c.holidays);
        // The History link follows every change of selection, including its day.
        EXPECT_EQ(window->HistoryTodayLink->Target(),
                  Page("History.asp?Year=2008&Month=10&Day=" + std::to_string(c.shown.day) +
                       "&LangID=4"));
    }
    // Back on the 1st, the first link shows the Chinese name and the Chinese LangID.
    QTest::mouseClick(window->Grid, Qt::LeftButton, {}, CellCentre(-1, 2));
    EXPECT_EQ(window->HolidayLinks[0]->text(), QStringLiteral("国庆节"));
    EXPECT_EQ(window->HolidayLinks[0]->Target(),
              Page("Holiday.asp?Year=2008&Month=10&Day=1&ID=11&Type=1&LangID=4"));
}

TEST_F(CalendarDlgTest, NavigationStopsAtJanuary1900AndDecember2100) {
    const struct {
        LocalDate today;
        QPushButton* const CQuorvaneCalendarDlg::*button;
        LocalDate shown;
    } cases[] = {
        {{1900, 1, 15}, &CQuorvaneCalendarDlg::LastMonthButton, {1900, 1, 15}},
        {{1900, 1, 15}, &CQuorvaneCalendarDlg::LastYearButton, {1900, 1, 15}},
        {{1900, 6, 15}, &CQuorvaneCalendarDlg::LastYearButton, {1900, 6, 15}},
        {{2100, 12, 31}, &CQuorvaneCalendarDlg::NextMonthButton, {2100, 12, 31}},
        {{2100, 12, 31}, &CQuorvaneCalendarDlg::NextYearButton, {2100, 12, 31}},
        {{1950, 1, 20}, &CQuorvaneCalendarDlg::LastMonthButton, {1949, 12, 20}},
        {{1949, 12, 20}, &CQuorvaneCalendarDlg::NextMonthButton, {1950, 1, 20}},
        {{2024, 3, 31}, &CQuorvaneCalendarDlg::LastMonthButton, {2024, 2, 29}},
        {{2024, 2, 29}, &CQuorvaneCalendarDlg::NextYearButton, {2025, 2, 28}},
        {{2099, 6, 1}, &CQuorvaneCalendarDlg::NextYearButton, {2100, 6, 1}},
    };
    // Each case opens its own window, so the starting date is always the clock's today. The cases
    // check that no move goes before January 1900 or after December 2100, that the day is clamped
    // to the target month (31 March to 29 February, 29 February 2024 to 28 February 2025), and
    // that 2099 still reaches 2100.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.today.year << '-' << c.today.month << '-' << c.today.day);
        const auto window = Open(c.today.year, c.today.month, c.today.day);
        QTest::mouseClick(window.get()->*c.button, Qt::LeftButton);
        EXPECT_EQ(Shown(*window), c.shown);
    }
}

// The captions keep the language the window opened in; the grid and the links take a language
// switched meanwhile at their next paint, a click included.
TEST_F(CalendarDlgTest, AClickAfterALanguageSwitchPaintsTheGridInTheNewLanguage) {
    language = kLanguageEnglish;
    const auto window = Open(2024, 2, 10);
    language = kLanguageChinese;
    // February 2024 begins on Thursday (column 3), so row 0 column 6 is the 4th. Cells are stored
    // row by row, making it cells[6] and the 5th cells[7].
    QTest::mouseClick(window->Grid, Qt::LeftButton, {}, CellCentre(0, 6));  // the 4th, 立春
    EXPECT_EQ(window->Grid->Language(), kLanguageChinese);
    EXPECT_EQ(window->Grid->Grid().cells[6].text, "4\n立春");
    EXPECT_EQ(window->Grid->Grid().cells[7].kind, CellKind::Plain);
    // The History link takes the new language; the Today caption keeps English from the opening.
    EXPECT_EQ(window->HistoryTodayLink->text(), QStringLiteral("历史上的今天"));
    EXPECT_EQ(window->TodayButton->text(), QStringLiteral("Today"));
}

TEST_F(CalendarDlgTest, TheListsCarryTheDayOverWithinTheNewMonth) {
    const auto window = Open(2024, 1, 31);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it as the window would receive it.
    window->MonthList->setCurrentIndex(1);
    emit window->MonthList->activated(1);
    EXPECT_EQ(Shown(*window), (LocalDate{2024, 2, 29}));
    window->YearList->setCurrentIndex(2023 - 1900);
    emit window->YearList->activated(2023 - 1900);
    EXPECT_EQ(Shown(*window), (LocalDate{2023, 2, 28}));
    window->MonthList->setCurrentIndex(2);
    emit window->MonthList->activated(2);
    // The 28th, not the 31st: the day clamped for February replaced the selection.
    EXPECT_EQ(Shown(*window), (LocalDate{2023, 3, 28})) << "the clamped day is the selection";
}

TEST_F(CalendarDlgTest, EnterIsTodayAndEscapeCloses) {
    const auto window = Open(2024, 9, 10);
    // Shown so that keyboard focus, the default button and Escape handling act as they would for a
    // user.
    window->show();
    QTest::mouseClick(window->NextYearButton, Qt::LeftButton);
    // September 2025 begins on Monday (column 0), so row 2 column 3 is 1 + 14 + 3 = the 18th.
    QTest::mouseClick(window->Grid, Qt::LeftButton, {}, CellCentre(2, 3));
    EXPECT_EQ(Shown(*window), (LocalDate{2025, 9, 18}));
    window->YearList->setFocus();
    // Return in the year list goes to the default Today button, which restores the clock's date
    // and keeps the window open.
    QTest::keyClick(window->YearList, Qt::Key_Return);
    EXPECT_EQ(Shown(*window), (LocalDate{2024, 9, 10}));
    EXPECT_TRUE(window->isVisible());
    QSignalSpy rejected(window.get(), &QDialog::rejected);
    // Escape rejects the dialog once and hides it.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace veltaro
