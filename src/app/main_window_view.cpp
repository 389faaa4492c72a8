/*
 * Builds the main window's content widget. It creates the banner, the icon, the web-site link, the
 * run history and the holiday box, and lays them out in rows under the banner. It also chains the
 * keyboard focus order and refreshes the banner and the holidays on request. The run history view
 * supplies most of the controls (author link, run box, trackbar and buttons); this view only
 * places them. The language is held by reference, so ShowStartupPage, ShowToday and
 * RetranslateHistory each use the value that is current when they are called.
 */
#include "app/main_window_view.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QWindow>

#include "app/app_icon.h"
#include "app/banner.h"
#include "app/run_history_view.h"
#include "app/static_link.h"
#include "app/today_holidays_box.h"
#include "web/page_address.h"

namespace veltaro {
namespace {

constexpr int kIconSize = 32;
constexpr int kMargin = 11;

// Uses the view's explicit length, so the text need not be null-terminated.
QString FromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Members are created in declaration order; ArrangeControls runs last because it places widgets
// that History and Holidays own.
MainWindowView::MainWindowView(const PastRuns& runLog, const LiveRun& currentRun,
                               const int& language, QWidget* parent)
    : QWidget(parent),
      PageBanner(new Banner(this)),
      IconLabel(new QLabel(this)),
      WebSiteLink(new CStaticLink(this)),
      History(new RunHistoryView(runLog, currentRun, language, this)),
      Holidays(new TodayHolidaysBox(this)),
      language_(language) {
    IconLabel->setPixmap(AppIcon().pixmap(kIconSize, kIconSize));
    IconLabel->setAccessibleName(QStringLiteral("Veltaro"));
    WebSiteLink->SetCaption(FromStd(kWebSiteHost));
    WebSiteLink->SetTarget(FromStd(kWebSiteAddress));
    // The author credit belongs to the history view but gets its target here, next to the web-site
    // link.
    History->AuthorLink->SetTarget(FromStd(kAuthorMailAddress));
    ArrangeControls();
}

void MainWindowView::ArrangeControls() {
    PageBanner->setFixedHeight(kStretchedBannerHeight);
    QVBoxLayout* content = LayoutBelowBanner(*this, *PageBanner, kMargin);

    auto* identity = new QHBoxLayout;
    // With kMargin at 11, the spacing is 11 / 2 + 2 = 7 pixels.
    identity->setSpacing(kMargin / 2 + 2);
    identity->addWidget(IconLabel);
    identity->addWidget(WebSiteLink);
    identity->addStretch();
    identity->addWidget(History->AuthorLink);
    content->addLayout(identity);

    auto* panels = new QHBoxLayout;
    // Stretch factor 1 gives the run box all the width the holiday box leaves.
    panels->addWidget(History->RunBox, 1);
    panels->addWidget(Holidays);
    content->addLayout(panels);
    content->addWidget(History->Trackbar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {History->LastTimeButton, History->NextTimeButton,
                                History->ThisTimeButton, History->CloseButton}) {
        buttons->addWidget(button);
    }
    content->addLayout(buttons);

    // Top to bottom, left to right.
    QWidget* order[] = {WebSiteLink,
                        History->AuthorLink,
                        History->UsageLink,
                        Holidays->HolidayLinks[0],
                        Holidays->HolidayLinks[1],
                        Holidays->HolidayLinks[2],
                        Holidays->HolidayLinks[3],
                        Holidays->HolidayLinks[4],
                        Holidays->HistoryTodayLink,
                        Holidays->MoreLink,
                        History->Trackbar,
                        History->LastTimeButton,
                        History->NextTimeButton,
                        History->ThisTimeButton,
                        History->CloseButton};
    // Starting at 1 links each widget to the one before it: 15 widgets give 14 setTabOrder calls.
    for (std::size_t index = 1; index < std::size(order); ++index) {
        setTabOrder(order[index - 1], order[index]);
    }
    // Close only hides the window; the view and its history stay for the next showing.
    connect(History->CloseButton, &QPushButton::clicked, this, [this] { window()->hide(); });
    // The window opens with the keyboard on its default button, not on the first link.
    History->ThisTimeButton->setFocus(Qt::OtherFocusReason);
}

void MainWindowView::ShowStartupPage() {
    PageBanner->Navigate(StartupPageAddress(language_), language_);
}

void MainWindowView::ShowToday(const CTessvarXmlParse& holidayRoot, const LocalDate& today) {
    PageBanner->Navigate(StartPageAddress(language_), language_);
    Holidays->ShowDay(holidayRoot, today, language_);
}

void MainWindowView::RetranslateHistory() {
    // The history view redraws in the current language, and update() then schedules a repaint of
    // the whole view.
    History->RefreshRunView();
    update();
}

void MainWindowView::mousePressEvent(QMouseEvent* event) {
    // Any point that is not a control drags the window, as a title bar would.
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace veltaro
