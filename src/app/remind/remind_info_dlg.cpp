/*
 * Builds and runs the alert window of a due reminder. The constructor makes every control with its
 * accessible name, wires Execute to accept and Cancel to reject, and lays the controls out below
 * the banner in ArrangeControls. Only then does it start the ticker, so the first Tick comes one
 * step after construction. Each Tick advances the AlertCountdown, shows its count on the Execute
 * button and emits countdownShown. Once the countdown has expired, the ticker stops and the dialog
 * accepts itself, just as if Execute had been pressed.
 */
#include "app/remind/remind_info_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_icon.h"
#include "app/banner.h"
#include "app/dialog_units.h"
#include "platform/interface_language.h"
#include "web/page_address.h"

namespace veltaro {
namespace {

// The template's 274 × 170 dialog units.
constexpr int kWidthUnits = 274;
constexpr int kHeightUnits = 170;
constexpr int kMargin = 11;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Each label takes its own text as its accessible name, so a screen reader reads the same line the
// user sees.
QLabel* CaptionedLabel(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(FromStd(text), parent);
    label->setAccessibleName(label->text());
    return label;
}

// The accessible name drops the '&' mnemonic markers, so "&Execute" is read as "Execute", while
// the shown text keeps them for the Alt shortcut.
QPushButton* CaptionedButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return button;
}

}  // namespace

// The members are initialised in declaration order, and every control is parented to the dialog,
// which owns them. The date line is today's date, read from `clock` when the dialog is made.
CQuorvaneRemindInfoDlg::CQuorvaneRemindInfoDlg(const DueReminder& reminder, int language,
                                               const Clock& clock, std::chrono::milliseconds tick,
                                               QWidget* parent)
    : QDialog(parent),
      PageBanner(new Banner(this)),
      DateLine(CaptionedLabel(AlertDateLine(DateOf(LocalNow(clock)), language), this)),
      TimeLine(CaptionedLabel(AlertTimeLine(reminder.time, language), this)),
      ActionLine(CaptionedLabel(AlertActionLine(reminder.action, language), this)),
      MessageLabel(CaptionedLabel(ShowsChineseTexts(language) ? "信息" : "Info", this)),
      Message(new QPlainTextEdit(QString::fromStdString(reminder.message), this)),
      ExecuteButton(CaptionedButton(
          ShowsChineseTexts(language) ? QStringLiteral("执行(&E)") : QStringLiteral("&Execute"),
          this)),
      CancelButton(CaptionedButton(
          ShowsChineseTexts(language) ? QStringLiteral("取消(&C)") : QStringLiteral("&Cancel"),
          this)),
      language_(language) {
    // A dialog of the main window, kept above other windows where the window manager allows.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(ShowsChineseTexts(language) ? QStringLiteral("提醒激活 - Veltaro")
                                               : QStringLiteral("Remind Active - Veltaro"));
    setWindowIcon(AppIcon());

    // The banner's accessible name is its address, read back after Navigate has set it.
    PageBanner->Navigate(RemindPageAddress(language), language);
    PageBanner->setAccessibleName(PageBanner->Address());
    Message->setReadOnly(true);
    Message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Message->setAccessibleName(MessageLabel->text());
    // Execute is the default button, so Enter accepts just as the expired countdown does; Cancel,
    // Escape and the close box all reach reject.
    ExecuteButton->setDefault(true);
    connect(ExecuteButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ArrangeControls();

    // The ticker starts last, after the layout is done. With a one-second tick, the button's first
    // change comes one second after construction.
    connect(&ticker_, &QTimer::timeout, this, &CQuorvaneRemindInfoDlg::Tick);
    ticker_.start(tick);
}

void CQuorvaneRemindInfoDlg::ArrangeControls() {
    PageBanner->setFixedSize(BannerSize(BannerPlace::kAlert));
    QVBoxLayout* content = LayoutBelowBanner(*this, *PageBanner, kMargin);
    auto* frame = new QGroupBox(this);
    auto* texts = new QVBoxLayout(frame);
    for (QWidget* line : {static_cast<QWidget*>(DateLine), static_cast<QWidget*>(TimeLine),
                          static_cast<QWidget*>(ActionLine), static_cast<QWidget*>(MessageLabel),
                          static_cast<QWidget*>(Message)}) {
        texts->addWidget(line);
    }
    content->addWidget(frame, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ExecuteButton);
    buttons->addWidget(CancelButton);
    content->addLayout(buttons);
    // The template's size, larger only where the style's fonts need it; fixed, so that a tiling
    // window manager floats it.
    layout()->activate();
    // activate() ran first so that minimumSizeHint reflects the filled layout. In each direction,
    // the fixed size is the larger of the template size in pixels and that hint.
    setFixedSize(QSize(DialogUnitsToPixelsX(kWidthUnits), DialogUnitsToPixelsY(kHeightUnits))
                     .expandedTo(minimumSizeHint()));
}

void CQuorvaneRemindInfoDlg::Tick() {
    // Tick returns the count to show from now on. The caption is set before the expiry check, so
    // the last count is on the button when the dialog accepts.
    const int shown = countdown_.Tick();
    ExecuteButton->setText(QString::fromStdString(AlertExecuteCaption(shown, language_)));
    ExecuteButton->setAccessibleName(ExecuteButton->text());
    emit countdownShown(shown);
    if (countdown_.Expired()) {
        // Stopping the ticker before accept() keeps further timeouts from calling Tick on a
        // countdown that has already expired.
        ticker_.stop();
        accept();
    }
}

}  // namespace veltaro
