/*
 * Drives the run history panel without owning its data: the past runs, the live run and the
 * language are read through references on each refresh. Every way of choosing a run (the three
 * buttons, the trackbar, the constructor) sets ViewedRun and calls RefreshRunView. That call asks
 * RunViewOf for the lines, moves the trackbar without re-entering, redoes the captions in the
 * current language and fills the box. The one-second live timer is started only by a refresh that
 * shows the live run while RunBox is visible. Every refresh and every hiding of RunBox stops it,
 * and showing RunBox again refreshes.
 */
#include "app/run_history_view.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "app/run_view.h"
#include "app/static_link.h"
#include "platform/interface_language.h"

namespace veltaro {
namespace {

constexpr int kLiveRefreshMs = 1000;
// The longest run time the records allow (100 years) spelled out: the lines are made wide enough
// for it in either language, so no text is ever cut off.
constexpr std::int64_t kLongestSpanMs = 999'999LL * 3600 * 1000 + 59'000 + 59'000 * 60;

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

void SetLine(QLabel* line, const std::string& text) {
    line->setText(FromUtf8(text));
    line->setAccessibleName(line->text());
}

void SetButtonCaption(QPushButton* button, const std::string& caption) {
    button->setText(FromUtf8(caption));
    // The accessible name drops '&', so "&Last Time" is read as "Last Time".
    button->setAccessibleName(button->text().remove(QLatin1Char('&')));
}

QLabel* NewLine(QWidget* parent) {
    auto* line = new QLabel(parent);
    // Plain text, so a run note or a caption is never taken for rich-text markup.
    line->setTextFormat(Qt::PlainText);
    return line;
}

// Measures the run-time and cumulative lines of the longest span in both languages and returns the
// widest. A line given this width keeps it however short the shown span is and whichever language
// is chosen.
int WidestLine(const QFontMetrics& metrics) {
    int widest = 0;
    for (const int language : {kLanguageEnglish, kLanguageChinese}) {
        for (const std::string& text : {veltaro::RunTimeLine(kLongestSpanMs, language),
                                        veltaro::CumulativeLine(kLongestSpanMs, language)}) {
            widest = std::max(widest, metrics.horizontalAdvance(FromUtf8(text)));
        }
    }
    return widest;
}

}  // namespace

// Except for the four lines and the usage link, the controls are parented to `host` alone, and its
// layout positions them. ViewedRun is set to the live run before the first refresh, which also
// sets every caption.
RunHistoryView::RunHistoryView(const PastRuns& runLog, const LiveRun& currentRun,
                               const int& language, QWidget* host)
    : QObject(host),
      RunBox(new QGroupBox(host)),
      StartupLine(NewLine(RunBox)),
      ShutdownLine(NewLine(RunBox)),
      RunTimeLine(NewLine(RunBox)),
      CumulativeLine(NewLine(RunBox)),
      Trackbar(new QSlider(Qt::Horizontal, host)),
      LastTimeButton(new QPushButton(host)),
      NextTimeButton(new QPushButton(host)),
      ThisTimeButton(new QPushButton(host)),
      CloseButton(new QPushButton(host)),
      AuthorLink(new CStaticLink(host)),
      UsageLink(new QLabel(RunBox)),
      runLog_(runLog),
      currentRun_(currentRun),
      language_(language) {
    auto* lines = new QVBoxLayout(RunBox);
    for (QLabel* line : {StartupLine, ShutdownLine, RunTimeLine, CumulativeLine}) {
        lines->addWidget(line);
    }
    lines->addStretch();
    lines->addWidget(UsageLink, 0, Qt::AlignRight);
    UsageLink->setTextFormat(Qt::RichText);
    UsageLink->setCursor(Qt::PointingHandCursor);
    // Reached with Tab like the other links, and followed with Space as they are (Enter stays
    // with the window's default button).
    UsageLink->setFocusPolicy(Qt::TabFocus);
    // The filter turns Space on the focused link into usageRequested; see eventFilter.
    UsageLink->installEventFilter(this);
    // A click on the link emits usageRequested; the href itself is never looked at.
    connect(UsageLink, &QLabel::linkActivated, this, &RunHistoryView::usageRequested);
    RunTimeLine->setMinimumWidth(WidestLine(RunTimeLine->fontMetrics()));

    Trackbar->setTickPosition(QSlider::NoTicks);
    // The trackbar's positions are the run ordinals, from 1 up to the live run. With 4 past runs
    // the range is 1..5, and 5 is the live run. The range is set only here.
    Trackbar->setRange(1, LiveRunOrdinal(runLog_));
    // A page step of 1 makes Page Up, Page Down and clicks on the groove move one run at a time.
    Trackbar->setPageStep(1);
    for (QPushButton* button : {LastTimeButton, NextTimeButton, CloseButton}) {
        // Only ThisTimeButton may act as default, so Enter in the window goes back to the live
        // run.
        button->setAutoDefault(false);
    }
    ThisTimeButton->setDefault(true);

    connect(LastTimeButton, &QPushButton::clicked, this, &RunHistoryView::ShowLastTime);
    connect(NextTimeButton, &QPushButton::clicked, this, &RunHistoryView::ShowNextTime);
    connect(ThisTimeButton, &QPushButton::clicked, this, &RunHistoryView::ShowThisTime);
    // A drag shows its run once the mouse lets go; keys and clicks on the groove move the
    // trackbar without a drag and show their run at once.
    connect(Trackbar, &QSlider::sliderReleased, this, &RunHistoryView::ViewTrackbarPosition);
    // valueChanged also fires during a drag, where isSliderDown holds it back until
    // sliderReleased. The setValue in RefreshRunView never reaches here, because a QSignalBlocker
    // silences it.
    connect(Trackbar, &QSlider::valueChanged, this, [this] {
        if (!Trackbar->isSliderDown()) {
            ViewTrackbarPosition();
        }
    });
    // During a drag, a tooltip at the pointer shows the number of the run that releasing would
    // show.
    connect(Trackbar, &QSlider::sliderMoved, this, [this](int position) {
        QToolTip::showText(QCursor::pos(), QString::number(position), Trackbar);
    });
    connect(&liveTimer_, &QTimer::timeout, this, &RunHistoryView::RefreshRunView);
    RunBox->installEventFilter(this);

    ViewedRun = LiveRunOrdinal(runLog_);
    RefreshRunView();
}

void RunHistoryView::SetLiveRunNote(std::string note) {
    liveRunNote_ = std::move(note);
    RefreshRunView();
}

void RunHistoryView::RefreshRunView() {
    // The live run is read as one snapshot, so all four lines describe the same moment.
    const RunRecord current = currentRun_.Snapshot();
    // language_ refers to the session's language; copying it once keeps the lines and the captions
    // in one language.
    const int language = language_;
    const std::optional<RunViewContent> content =
        RunViewOf(runLog_, current, ViewedRun, language, liveRunNote_);
    // An ordinal outside 1..live leaves the panel and the timer as they were, though ViewedRun
    // keeps the value the caller set.
    if (!content) {
        return;
    }
    {
        // The blocker keeps setValue from emitting valueChanged, which would call
        // ViewTrackbarPosition and refresh a second time.
        const QSignalBlocker quiet(Trackbar);
        Trackbar->setValue(ViewedRun);
    }
    // Stopped first so that a past run on view, or a hidden box, leaves no timer running; it
    // restarts below only for the live run on a visible box.
    liveTimer_.stop();
    SetCaptions(language);
    if (content->live && RunBox->isVisible()) {
        liveTimer_.start(kLiveRefreshMs);
    }
    RunBox->setTitle(FromUtf8(content->lines.caption));
    RunBox->setAccessibleName(RunBox->title());
    SetLine(StartupLine, content->lines.startup);
    SetLine(ShutdownLine, content->lines.shutdown);
    SetLine(RunTimeLine, content->lines.runTime);
    SetLine(CumulativeLine, content->lines.cumulative);
    // At run 1 Last Time is disabled, and at the live run Next Time is.
    LastTimeButton->setEnabled(content->canStepBack);
    NextTimeButton->setEnabled(content->canStepForward);
}

void RunHistoryView::ShowLastTime() {
    // The bound keeps ViewedRun at 1 or more; at ViewedRun 1 a click does nothing at all, not even
    // a refresh.
    if (ViewedRun > 1) {
        --ViewedRun;
        RefreshRunView();
    }
}

void RunHistoryView::ShowNextTime() {
    // At the live run, ViewedRun stays put and the panel is not refreshed.
    if (ViewedRun < LiveRunOrdinal(runLog_)) {
        ++ViewedRun;
        RefreshRunView();
    }
}

void RunHistoryView::ShowThisTime() {
    ViewedRun = LiveRunOrdinal(runLog_);
    RefreshRunView();
}

void RunHistoryView::ViewTrackbarPosition() {
    ViewedRun = Trackbar->value();
    RefreshRunView();
}

void RunHistoryView::SetCaptions(int language) {
    const HistoryCaptions captions = HistoryCaptionsFor(language);
    SetButtonCaption(LastTimeButton, captions.lastTime);
    SetButtonCaption(NextTimeButton, captions.nextTime);
    SetButtonCaption(ThisTimeButton, captions.thisTime);
    SetButtonCaption(CloseButton, captions.close);
    AuthorLink->SetCaption(FromUtf8(captions.authorCredit));
    UsageLink->setText(QStringLiteral("<a href=\"usage\">%1</a>").arg(FromUtf8(captions.usage)));
    UsageLink->setAccessibleName(FromUtf8(captions.usage));
    Trackbar->setAccessibleName(FromUtf8(captions.trackbar));
}

// Space on UsageLink is consumed so that no other handler sees it. Every other event, including
// RunBox's Show and Hide after they are handled, passes on to the base filter.
bool RunHistoryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == UsageLink && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        emit usageRequested();
        return true;
    }
    if (watched == RunBox) {
        if (event->type() == QEvent::Show) {
            // Shown again: the live run may have moved on while nobody looked.
            RefreshRunView();
        } else if (event->type() == QEvent::Hide) {
            liveTimer_.stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veltaro
