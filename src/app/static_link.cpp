/*
 * Implements the link label. Its colour follows the pointer and the last open through the palette;
 * a left click or Space opens the target. Painting and the tooltip both depend on whether the
 * caption fits. SetCaption, SetTarget and each resize refresh the tooltip, since each can change
 * whether the caption is cut.
 */
#include "app/static_link.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace veltaro {

const QColor CStaticLink::kNormalColour{0, 0, 255};
const QColor CStaticLink::kHoverColour{255, 0, 0};
const QColor CStaticLink::kVisitedColour{128, 0, 128};

CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Plain text, so a caption is shown exactly as typed and IsElided measures that same text.
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    SetColour(kNormalColour);
}

void CStaticLink::SetCaption(const QString& caption) {
    setText(caption);
    setAccessibleName(caption);
    UpdateToolTip();
}

void CStaticLink::SetTarget(const QString& target) {
    target_ = target;
    setAccessibleDescription(target);
    UpdateToolTip();
}

bool CStaticLink::IsElided() const {
    // Compares the caption's full width with the space inside the margins. For example, a
    // 120-pixel caption in a 100-pixel contents rect is elided.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void CStaticLink::UpdateToolTip() {
    setToolTip(IsElided() ? text() : target_);
}

void CStaticLink::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

bool CStaticLink::Open() {
    // With no target, the caption is opened instead, with its surrounding spaces removed.
    const QString address = target_.isEmpty() ? text().trimmed() : target_;
    if (address.isEmpty()) {
        return false;
    }
    // A caption such as "www.example.com" has no scheme; the default program still needs one.
    const QUrl url = target_.isEmpty() ? QUrl::fromUserInput(address) : QUrl(address);
    // An invalid URL skips openUrl and counts as a failure.
    const bool succeeded = url.isValid() && QDesktopServices::openUrl(url);
    if (succeeded) {
        SetColour(kVisitedColour);
    } else {
        // A failure keeps the colour as it is.
        QApplication::beep();
    }
    emit opened(succeeded);
    return succeeded;
}

void CStaticLink::enterEvent(QEnterEvent* event) {
    SetColour(kHoverColour);
    QLabel::enterEvent(event);
}

void CStaticLink::leaveEvent(QEvent* event) {
    SetColour(kNormalColour);
    QLabel::leaveEvent(event);
}

void CStaticLink::mousePressEvent(QMouseEvent* event) {
    // Only the left button opens, and its press is not passed on; other buttons get QLabel's own
    // handling.
    if (event->button() == Qt::LeftButton) {
        Open();
        return;
    }
    QLabel::mousePressEvent(event);
}

void CStaticLink::keyPressEvent(QKeyEvent* event) {
    // Space opens a focused link; Enter stays with the window's default button.
    if (event->key() == Qt::Key_Space) {
        Open();
        return;
    }
    QLabel::keyPressEvent(event);
}

void CStaticLink::paintEvent(QPaintEvent* event) {
    // A caption that fits is painted by QLabel in the palette's colour. A cut caption is drawn
    // here in colour_, with an ellipsis at the right.
    if (!IsElided()) {
        QLabel::paintEvent(event);
    } else {
        QPainter painter(this);
        painter.setPen(colour_);
        const QRect area = contentsRect();
        painter.drawText(area, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
    // The focus frame marks a link reached with Tab. It is drawn over either kind of text with the
    // style's own primitive.
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// colour_ serves the elided drawing and TextColour, while the palette's WindowText colours
// QLabel's own painting.
void CStaticLink::SetColour(const QColor& colour) {
    colour_ = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

}  // namespace veltaro
