/*
 * Builds the usage dialog and keeps its chart and summary current. The constructor lays out a
 * banner, a row of period radio buttons with a sleep check box, the chart, the summary label and a
 * Close button. The radio buttons call ShowPeriod and the check box calls ShowHours; both store
 * the choice in period_ or hours_ and then call Recompute. Recompute rebuilds a UsageTimeline from
 * the past runs, a snapshot of the live run and the run states, then gives the chart its buckets
 * and the label its lines. A timer runs only while the dialog is shown and calls Recompute once a
 * minute.
 */
#include "app/usage/usage_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "app/app_icon.h"
#include "app/banner.h"
#include "app/usage/usage_chart.h"
#include "platform/clock.h"
#include "platform/interface_language.h"
#include "recorder/run_history.h"
#include "web/page_address.h"

namespace veltaro {

bool UsageWindowOpen = false;

namespace {

// The period of the refresh timer, so the live run's bar and the summary lag the real time by at
// most one minute.
constexpr std::chrono::minutes kLiveRunRefresh{1};

// The number of buckets the chart asks for: 30 days, 26 weeks or 12 months. The final return is
// reached only for a value outside the three enumerators, which then gets the day count.
int PeriodsShown(UsagePeriod period) {
    switch (period) {
        case UsagePeriod::kDay:
            return 30;
        case UsagePeriod::kWeek:
            return 26;
        case UsagePeriod::kMonth:
            return 12;
    }
    return 30;
}

// Picks the Chinese or the English literal by the interface language and decodes it as UTF-8, the
// encoding of the Chinese literals.
QString Text(int language, const char* english, const char* chinese) {
    return QString::fromUtf8(ShowsChineseTexts(language) ? chinese : english);
}

}  // namespace

CQuorvaneUsageDlg::CQuorvaneUsageDlg(const PastRuns& pastRuns, const LiveRun& currentRun,
                                     const Clock& clock, int language, RecorderFolders folders,
                                     QWidget* parent)
    : QDialog(parent),
      pastRuns_(pastRuns),
      currentRun_(currentRun),
      clock_(clock),
      language_(language),
      folders_(std::move(folders)),
      banner_(new Banner(this)),
      chart_(new UsageChart(this)),
      withSleep_(new QCheckBox(Text(language, "Include time a&sleep", "包括睡眠时间(&S)"), this)),
      summary_(new QLabel(this)),
      liveRunTimer_(new QTimer(this)) {
    setWindowTitle(Text(language, "Usage - Veltaro", "使用统计 - Veltaro"));
    setWindowIcon(AppIcon());
    // A dialog of the main window, resizable, like the process manager.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    banner_->setFixedHeight(kStretchedBannerHeight);
    banner_->Navigate(StartPageAddress(language), language);

    auto* periods = new QHBoxLayout;
    periods->addWidget(AddPeriodButton("&Days", "按日(&D)", UsagePeriod::kDay));
    periods->addWidget(AddPeriodButton("&Weeks", "按周(&W)", UsagePeriod::kWeek));
    periods->addWidget(AddPeriodButton("&Months", "按月(&M)", UsagePeriod::kMonth));
    periods->addStretch();
    withSleep_->setAccessibleName(Text(language, "Include time asleep", "包括睡眠时间"));
    withSleep_->setToolTip(Text(language,
                                "Count the hours the computer slept too; runs recorded without "
                                "their sleep count their whole time either way",
                                "睡眠的时间也计入；没有睡眠记录的运行总是计入全部时间"));
    // ShowHours calls setChecked on this same box, which emits no toggled when the state already
    // matches, so this does not loop.
    connect(withSleep_, &QCheckBox::toggled, this,
            [this](bool on) { ShowHours(on ? UsageHours::kWithSleep : UsageHours::kAwake); });
    periods->addWidget(withSleep_);

    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setAccessibleName(Text(language, "Summary", "统计摘要"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close =
        buttons->addButton(Text(language, "&Close", "关闭(&C)"), QDialogButtonBox::RejectRole);
    close->setAccessibleName(close->text());
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QVBoxLayout* content = LayoutBelowBanner(*this, *banner_, 12);
    content->addLayout(periods);
    content->addWidget(chart_, 1);
    content->addWidget(summary_);
    content->addWidget(buttons);

    // The timer is only configured here. It starts in showEvent, so an unshown dialog never
    // refreshes.
    liveRunTimer_->setInterval(kLiveRunRefresh);
    connect(liveRunTimer_, &QTimer::timeout, this, &CQuorvaneUsageDlg::Recompute);
    // The first figures. The day button is already checked, because period_ starts at kDay.
    ShowPeriod(UsagePeriod::kDay);
    resize(720, 560);
}

QRadioButton* CQuorvaneUsageDlg::AddPeriodButton(const char* english, const char* chinese,
                                                 UsagePeriod period) {
    auto* button = new QRadioButton(Text(language_, english, chinese), this);
    button->setAccessibleName(button->text());
    // The button is checked before its slot is connected, so building the buttons triggers no
    // extra Recompute.
    button->setChecked(period == period_);
    // The three buttons share this parent and are auto-exclusive. Checking one unchecks the
    // previous one, which emits toggled(false); only the newly checked button calls ShowPeriod.
    connect(button, &QRadioButton::toggled, this, [this, period](bool on) {
        if (on) {
            ShowPeriod(period);
        }
    });
    return button;
}

void CQuorvaneUsageDlg::ShowPeriod(UsagePeriod period) {
    period_ = period;
    Recompute();
}

void CQuorvaneUsageDlg::ShowHours(UsageHours hours) {
    hours_ = hours;
    // Keeps the check box in step when the call comes from outside. When the box itself called,
    // its state already matches.
    withSleep_->setChecked(hours == UsageHours::kWithSleep);
    Recompute();
}

void CQuorvaneUsageDlg::Recompute() {
    // Now is read once, so the buckets and the summary count to the same instant.
    const std::int64_t now = clock_.NowSeconds();
    const RunRecord liveRun = currentRun_.Snapshot();
    const UsageTimeline timeline(pastRuns_, liveRun,
                                 ReadKnownRunStates(folders_, liveRun, clock_.AsleepMs()));
    chart_->SetBuckets(timeline.ByPeriod(period_, PeriodsShown(period_), now, hours_), period_,
                       language_);
    QStringList lines;
    for (const std::string& line : UsageSummaryLines(timeline.Summary(now), language_)) {
        lines << QString::fromStdString(line);
    }
    summary_->setText(lines.join(QLatin1Char('\n')));
}

QString CQuorvaneUsageDlg::SummaryText() const {
    return summary_->text();
}

// The live run moves only while someone looks: a hidden window costs no wake-ups.
void CQuorvaneUsageDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    liveRunTimer_->start();
}

void CQuorvaneUsageDlg::hideEvent(QHideEvent* event) {
    liveRunTimer_->stop();
    QDialog::hideEvent(event);
}

}  // namespace veltaro
