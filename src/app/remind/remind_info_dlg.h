#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>

#include "platform/clock.h"
#include "remind/due_reminder.h"
#include "remind/remind_alert_texts.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltaro {

class Banner;

// The alert of a due reminder: the Remind page banner, today's date with its lunar date, the
// reminder's time, action and message, and an accept button that counts down once a tick from
// Execute(30) and accepts by itself after Execute(-1). Accept (the button, Enter) carries the
// action out; Cancel, Escape and the close box skip it. It stays on top of other windows.
class CQuorvaneRemindInfoDlg : public QDialog {
    Q_OBJECT

public:
    // `clock` gives today's date; `tick` is the countdown's step (a second; tests shorten it).
    CQuorvaneRemindInfoDlg(const DueReminder& reminder, int language, const Clock& clock,
                           std::chrono::milliseconds tick = std::chrono::seconds(1),
                           QWidget* parent = nullptr);

    Banner* const PageBanner;
    QLabel* const DateLine;
    QLabel* const TimeLine;
    QLabel* const ActionLine;
    QLabel* const MessageLabel;
    QPlainTextEdit* const Message;
    QPushButton* const ExecuteButton;
    QPushButton* const CancelButton;

public slots:
    // One step of the countdown.
    void Tick();

signals:
    // The count the accept button shows from this tick on.
    void countdownShown(int count);

private:
    void ArrangeControls();

    int language_;
    AlertCountdown countdown_;
    QTimer ticker_;
};

}  // namespace veltaro
