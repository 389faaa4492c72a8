// The main window's content on Qt's offscreen platform: today's holidays, the banner's pages, the
// links and the keys.
#include "app/main_window_view.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/about_dlg.h"
#include "app/banner.h"
#include "app/run_history_view.h"
#include "app/static_link.h"
#include "app/today_holidays_box.h"
#include "platform/interface_language.h"
#include "recorder/recorder_test_support.h"
#include "widget_test_support.h"
#include "xml/tessvar_xml_parse.h"

namespace veltaro {
namespace {

// 2024-10-01 has seven holidays: five Gregorian ones, then two lunar ones (the 29th of the eighth
// lunar month).
constexpr std::string_view kHolidayFile = R"(<Quorvane><Holiday>
<SolarHoliday><Month Index="10">
  <Item Day="1" Chinese="国庆节" English="National Day" ID="11"/>
  <Item Day="1" Chinese="国际音乐日" English="International Music Day" ID="12"/>
  <Item Day="1" Chinese="国际老人节" English="International Day of Older Persons" ID="13"/>
  <Item Day="1" Chinese="节日四" English="Fourth" ID="14"/>
  <Item Day="1" Chinese="节日五" English="Fifth" ID="15"/>
</Month></SolarHoliday>
<LunarHoliday><Month Index="8">
  <Item Day="29" Chinese="农历六" English="Sixth" ID="16"/>
  <Item Day="29" Chinese="农历七" English="Seventh" ID="17"/>
</Month></LunarHoliday>
<MonthWeekly></MonthWeekly></Holiday></Quorvane>)";

// Matches all seven entries of kHolidayFile on one day, two more than the box has links for, so
// the test can show which five win.
constexpr LocalDate kSevenHolidays{2024, 10, 1};
// Matches no entry in either list, so showing it after kSevenHolidays shows whether the old
// holiday links are hidden or left standing.
constexpr LocalDate kNoHolidays{2024, 10, 2};

// Lists the captions of the box's links that are not hidden, in a fixed order: the holiday links
// as the box holds them, then the history link, then the more link. A whole visible row can then
// be compared with one list.
QStringList VisibleCaptions(const TodayHolidaysBox& box) {
    QStringList captions;
    // Copied into a vector of const pointers so the two single links can be appended and all of
    // them walked in one loop.
    std::vector<const CStaticLink*> links(box.HolidayLinks.begin(), box.HolidayLinks.end());
    links.push_back(box.HistoryTodayLink);
    links.push_back(box.MoreLink);
    for (const CStaticLink* link : links) {
        if (!link->isHidden()) {
            captions << link->text();
        }
    }
    return captions;
}

// Tests set language after the view is built and expect the next ShowToday or RetranslateHistory
// to follow it, so it is a member the view is given rather than a value fixed at construction.
class MainWindowViewTest : public ::testing::Test {
protected:
    // One widget application serves every test of the suite; it is made once, before the first
    // test.
    static void SetUpTestSuite() { testing::WidgetApplication(); }
    void SetUp() override {
        ASSERT_TRUE(holidays.LoadXml(kHolidayFile));
        // Zero margins let the view fill the dialog edge to edge; the banner test compares the
        // banner's width with the dialog's and relies on this.
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }

    int language = kLanguageEnglish;
    // Two past runs of 1000 ms each, plus the live run, make three runs: the history box titles
    // the live one the 3rd startup, and ShowLastTime moves ViewedRun from 3 to 2.
    PastRuns runLog{RunRecords{testing::RunStartedAt(0, 1000), testing::RunStartedAt(0, 1000)}};
    // The live run starts at 08:00 on the seven-holiday day and has lasted 0 ms.
    const LiveRun currentRun{testing::RunStartedAt(testing::LocalSeconds(2024, 10, 1, 8, 0, 0), 0)};
    CTessvarXmlParse holidays;
    QDialog dialog;
    // Members are built in declaration order, so runLog, currentRun, language and the dialog exist
    // before the view. The dialog owns the view and deletes it before those members are destroyed.
    MainWindowView* view = new MainWindowView(runLog, currentRun, language, &dialog);
    // Collects, in order, each URL the view asks to open, so a click can be checked without a
    // browser.
    testing::OpenedUrls browser;
};

TEST_F(MainWindowViewTest, ADayOfSevenHolidaysShowsTheFirstFiveWithTheirPages) {
    view->ShowToday(holidays, kSevenHolidays);
    EXPECT_EQ(VisibleCaptions(*view->Holidays),
              (QStringList{"National Day", "International Music Day",
                           "International Day of Older Persons", "Fourth", "Fifth", "History Today",
                           "More..."}));
    // Every page link shares this prefix; the checks below differ only in the query.
    const QString base = "https://www.veltaro.com/veltaro6/";
    // Link 1 is the second solar entry, ID 12; solar entries carry Type=1, while the lunar one
    // checked further down carries Type=2.
    EXPECT_EQ(view->Holidays->HolidayLinks[1]->Target(),
              base + "Holiday.asp?Year=2024&Month=10&Day=1&ID=12&Type=1&LangID=9");
    EXPECT_EQ(view->Holidays->HistoryTodayLink->Target(),
              base + "History.asp?Year=2024&Month=10&Day=1&LangID=9");
    // The More link names no single holiday, so both ID and Type are -1.
    EXPECT_EQ(view->Holidays->MoreLink->Target(),
              base + "Holiday.asp?Year=2024&Month=10&Day=1&ID=-1&Type=-1&LangID=9");
    EXPECT_EQ(view->Holidays->title(), "Holiday Info");
    // Names longer than the panel widen it rather than being cut off.
    dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
    dialog.show();
    for (const CStaticLink* link : view->Holidays->HolidayLinks) {
        EXPECT_GE(link->width(), link->sizeHint().width()) << link->text().toStdString();
    }

    // Link 4 is the fifth solar entry, so the opened page carries ID=15.
    QTest::mouseClick(view->Holidays->HolidayLinks[4], Qt::LeftButton);
    EXPECT_EQ(browser.Opened,
              QStringList{base + "Holiday.asp?Year=2024&Month=10&Day=1&ID=15&Type=1&LangID=9"});
}

TEST_F(MainWindowViewTest, ADayWithoutHolidaysShowsOnlyItsHistoryAndAllHolidays) {
    view->ShowToday(holidays, kSevenHolidays);
    // The second call must hide the five links the first call filled, leaving only the two fixed
    // links.
    view->ShowToday(holidays, kNoHolidays);
    EXPECT_EQ(VisibleCaptions(*view->Holidays), (QStringList{"History Today", "More..."}));
}

TEST_F(MainWindowViewTest, LunarHolidaysFollowTheGregorianOnesInChinese) {
    // Two Gregorian holidays less: the lunar ones move up into the five links.
    CTessvarXmlParse fewer;
    // Works on a copy, so kHolidayFile stays whole for the other tests.
    std::string text(kHolidayFile);
    for (const char* gone : {R"(<Item Day="1" Chinese="节日四" English="Fourth" ID="14"/>)",
                             R"(<Item Day="1" Chinese="节日五" English="Fifth" ID="15"/>)"}) {
        // Each item must be present: find returns npos otherwise, and erase with that position
        // throws std::out_of_range.
        text.erase(text.find(gone), std::string_view(gone).size());
    }
    ASSERT_TRUE(fewer.LoadXml(text));
    // Set before ShowToday, because holiday captions are taken in the language current at that
    // call.
    language = kLanguageChinese;
    view->ShowToday(fewer, kSevenHolidays);
    EXPECT_EQ(VisibleCaptions(*view->Holidays),
              (QStringList{"国庆节", "国际音乐日", "国际老人节", "农历六", "农历七", "历史上的今天",
                           "更多..."}));
    // With two solar entries gone, link 3 holds the first lunar entry: ID 16, Type=2.
    EXPECT_TRUE(view->Holidays->HolidayLinks[3]->Target().endsWith("ID=16&Type=2&LangID=4"));
    EXPECT_EQ(view->Holidays->title(), "节日信息");
}

TEST_F(MainWindowViewTest, TheBannerCarriesStartupOnlyAtProgramStart) {
    // Only the page shown at program start carries Startup=1.
    view->ShowStartupPage();
    EXPECT_EQ(view->PageBanner->Address(),
              "https://www.veltaro.com/veltaro6/veltaro.asp?LangID=9&Startup=1");
    language = kLanguageChinese;
    // A later ShowToday drops Startup=1 and switches the LangID to the language now set.
    view->ShowToday(holidays, kNoHolidays);
    EXPECT_EQ(view->PageBanner->Address(), "https://www.veltaro.com/veltaro6/veltaro.asp?LangID=4");
    dialog.show();
    EXPECT_EQ(view->PageBanner->height(), kStretchedBannerHeight);
    // Holds only because the fixture's layout has zero margins.
    EXPECT_EQ(view->PageBanner->width(), dialog.width());
}

TEST_F(MainWindowViewTest, WebSiteAndAuthorLinks) {
    // Two clicks, and the opened list keeps their order: site first, then mail.
    QTest::mouseClick(view->WebSiteLink, Qt::LeftButton);
    QTest::mouseClick(view->History->AuthorLink, Qt::LeftButton);
    EXPECT_EQ(browser.Opened,
              (QStringList{"https://www.veltaro.com", "mailto:author@veltaro.com"}));
}

// One author, address and site everywhere: the about box names what the main window's links open,
// and the pages are on that site.
TEST_F(MainWindowViewTest, TheAboutBoxNamesTheAuthorAddressAndSiteOfTheLinks) {
    // The site is read from the link's target, so the about box is checked against what the window
    // really opens.
    const QString site = view->WebSiteLink->Target();
    const QString mail = view->History->AuthorLink->Target();
    ASSERT_TRUE(mail.startsWith("mailto:"));
    // The caption is the target without its scheme.
    EXPECT_EQ("https://" + view->WebSiteLink->text(), site);
    view->ShowStartupPage();
    // The banner's pages lie under the same site, after a slash.
    EXPECT_TRUE(view->PageBanner->Address().startsWith(site + "/"));
    const struct {
        int language;
        const char* author;
        const char* mail;
        const char* web;
    } cases[] = {
        {kLanguageEnglish, "Author:\t", "E-mail:\t", "Web:\t"},
        {kLanguageChinese, "作者：\t", "电子邮件：\t", "网站：\t"},
    };
    // Each language is applied in turn through the shared language member, then the history is
    // relabelled so the author caption follows it.
    for (const auto& c : cases) {
        language = c.language;
        view->RetranslateHistory();
        const QString credit = view->History->AuthorLink->text();
        // Takes everything after the first ": ", e.g. "Author: X" gives "X". It is empty when the
        // caption has no ": ", which the next line rejects.
        const QString author = credit.section(QStringLiteral(": "), 1);
        ASSERT_FALSE(author.isEmpty()) << credit.toStdString();
        const QString about = CAboutDlg::AboutText(c.language);
        EXPECT_TRUE(about.contains(QString::fromUtf8(c.author) + author)) << about.toStdString();
        // mid(7) drops the seven characters of "mailto:", leaving the bare address.
        EXPECT_TRUE(about.contains(QString::fromUtf8(c.mail) + mail.mid(7)));
        EXPECT_TRUE(about.contains(QString::fromUtf8(c.web) + site));
    }
}

TEST_F(MainWindowViewTest, LanguageSwitchRelabelsTheHistoryButNotTheHolidays) {
    view->ShowToday(holidays, kSevenHolidays);
    language = kLanguageChinese;
    // Only the history box is relabelled; the holiday links keep the language of the last
    // ShowToday until it is called again.
    view->RetranslateHistory();
    EXPECT_EQ(view->History->ThisTimeButton->text(), "本次(&T)");
    EXPECT_EQ(view->History->RunBox->title(), "第 3 次启动");
    EXPECT_EQ(view->Holidays->title(), "Holiday Info");
    EXPECT_EQ(view->Holidays->HolidayLinks[0]->text(), "National Day");
    view->ShowToday(holidays, kSevenHolidays);
    EXPECT_EQ(view->Holidays->HolidayLinks[0]->text(), "国庆节");
}

TEST_F(MainWindowViewTest, EnterIsThisTimeAndTabGoesFromTopToBottom) {
    view->ShowToday(holidays, kSevenHolidays);
    dialog.show();
    dialog.activateWindow();
    // Focus is only reliable once the window is active; without the wait the focus check could
    // race.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), view->History->ThisTimeButton)
        << "the window opens with the keyboard on its default button";
    view->History->ShowLastTime();
    ASSERT_EQ(view->History->ViewedRun, 2);
    // Focus is moved off the default button, so Return is shown to reach the default button
    // anyway: ViewedRun goes back from 2 to 3.
    view->History->LastTimeButton->setFocus();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(view->History->ViewedRun, 3);
    // The usage link is reached with the keyboard, and Space follows it as it does the others.
    QSignalSpy usage(view->History, &RunHistoryView::usageRequested);
    // Tab focus reason, as a user tabbing in would give, so the next Tab starts from the author
    // link.
    view->History->AuthorLink->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view->History->UsageLink);
    // Space on the focused usage link emits usageRequested once.
    QTest::keyClick(view->History->UsageLink, Qt::Key_Space);
    EXPECT_EQ(usage.count(), 1);

    view->WebSiteLink->setFocus();
    QStringList order;
    // The focus chain is circular, so the walk ends by count: it keeps only widgets that accept
    // Tab focus and stops at 15 names.
    for (QWidget* focus = view->WebSiteLink; order.size() < 15; focus = focus->nextInFocusChain()) {
        if (focus->focusPolicy() & Qt::TabFocus) {
            order << focus->accessibleName();
        }
    }
    EXPECT_EQ(order,
              (QStringList{"www.veltaro.com", "Author: Veltaro Studio", "Usage...", "National Day",
                           "International Music Day", "International Day of Older Persons",
                           "Fourth", "Fifth", "History Today", "More...", "Choose a run",
                           "Last Time", "Next Time", "This Time", "Close"}));
}

TEST_F(MainWindowViewTest, EveryControlIsNamedForScreenReaders) {
    view->ShowStartupPage();
    view->ShowToday(holidays, kSevenHolidays);
    // QLabels pass this check whatever their name; the next loop holds them to the same rule.
    for (const QWidget* control : view->findChildren<QWidget*>()) {
        const bool named =
            !control->accessibleName().isEmpty() || qobject_cast<const QLabel*>(control) != nullptr;
        EXPECT_TRUE(named) << control->metaObject()->className();
    }
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        // Reported by text rather than class, so the failing label can be found.
        EXPECT_FALSE(label->accessibleName().isEmpty()) << label->text().toStdString();
    }
}

}  // namespace
}  // namespace veltaro
