#include "app/calendar/month_grid_view.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "app/calendar/month_grid_accessible.h"

namespace veltaro {
namespace {

struct KindColours {
    QColor text;
    QColor fill;
};

KindColours ColoursOf(CellKind kind) {
    switch (kind) {
        case CellKind::Plain:
            return {QColor(0, 0, 0), QColor(255, 255, 0)};
        case CellKind::Selected:
            return {QColor(255, 255, 255), QColor(0, 0, 128)};
        case CellKind::WeekdayHeader:
            return {QColor(255, 255, 255), QColor(0, 128, 255)};
        case CellKind::Weekend:
            return {QColor(0, 0, 0), QColor(136, 212, 34)};
        case CellKind::Holiday:
            return {QColor(255, 0, 0), QColor(254, 212, 34)};
        case CellKind::SolarTerm:
            return {QColor(0, 0, 0), QColor(128, 128, 0)};
    }
    return {QColor(0, 0, 0), QColor(255, 255, 0)};
}

const QColor kBorderColour{72, 72, 72};
// Room left beside a header's name, and how texts are shrunk to fit their cells.
constexpr int kPadding = 2;
constexpr double kSmallestPoints = 6.0;
constexpr double kShrinkStep = 0.5;
const QColor kBlankColour{128, 128, 128};

QString FromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MonthGridView::MonthGridView(QWidget* parent) : QWidget(parent) {
    setFixedSize(kGridWidth, kGridHeight);
    // Every pixel is painted on each paint; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallMonthGridAccessibility();
}

void MonthGridView::ShowMonth(MonthGrid grid, int language) {
    grid_ = std::move(grid);
    language_ = language;
    update();
    NotifyMonthGridChanged(this);
}

void MonthGridView::MoveSelection(MonthGrid grid) {
    const QRect before = SelectedCellRect();
    grid_ = std::move(grid);
    // The old and the new selection show at once; the full paint follows from the event loop.
    repaint(QRegion(before) + SelectedCellRect());
    update();
    NotifyMonthGridChanged(this);
}

QRect MonthGridView::CellRect(int row, int column) {
    const int top = row < 0 ? 0 : kHeaderHeight + kCellHeight * row;
    const int height = row < 0 ? kHeaderHeight : kCellHeight;
    return {kCellWidth * column, top, kCellWidth, height};
}

QRect MonthGridView::SelectedCellRect() const {
    for (const DayCell& cell : grid_.cells) {
        if (cell.day != 0 && cell.day == grid_.selectedDay) {
            return CellRect(cell.row, cell.column);
        }
    }
    return {};
}

const DayCell* MonthGridView::CellAt(const QPoint& point) const {
    if (!rect().contains(point) || grid_.year == 0) {
        return nullptr;
    }
    // Division toward zero: a point in the header row falls into the first row of days.
    const int row = (point.y() - kHeaderHeight) / kCellHeight;
    const int column = point.x() / kCellWidth;
    return &grid_.cells[static_cast<std::size_t>(row * kGridColumns + column)];
}

std::optional<int> MonthGridView::DayAt(const QPoint& point) const {
    const DayCell* cell = CellAt(point);
    return cell == nullptr || cell->day == 0 ? std::nullopt : std::optional<int>(cell->day);
}

// The tooltip says what a day's schedule mark means.
bool MonthGridView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const DayCell* cell = CellAt(help->pos());
    if (cell != nullptr && !cell->scheduleDescription.empty()) {
        QToolTip::showText(help->globalPos(), QString::fromStdString(cell->scheduleDescription),
                           this, CellRect(cell->row, cell->column));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

namespace {

// `font`, made smaller in steps until `fits` holds for it or it reaches the smallest size.
template <typename Fits>
QFont ShrunkUntil(QFont font, const Fits& fits) {
    while (font.pointSizeF() - kShrinkStep >= kSmallestPoints && !fits(QFontMetrics(font))) {
        font.setPointSizeF(font.pointSizeF() - kShrinkStep);
    }
    return font;
}

}  // namespace

QFont MonthGridView::HeaderFont() const {
    const auto& names = WeekdayHeaderNames(language_);
    return ShrunkUntil(font(), [&names](const QFontMetrics& metrics) {
        return std::all_of(names.begin(), names.end(), [&metrics](std::string_view name) {
            return metrics.horizontalAdvance(FromStd(name)) <= kCellWidth - 2 - 2 * kPadding;
        });
    });
}

QFont MonthGridView::DayFont() const {
    const QRect inner = CellRect(0, 0).adjusted(1, 1, -1, -1);
    return ShrunkUntil(font(), [this, &inner](const QFontMetrics& metrics) {
        return std::all_of(grid_.cells.begin(), grid_.cells.end(), [&](const DayCell& cell) {
            const QRect needed = metrics.boundingRect(inner, Qt::AlignHCenter | Qt::AlignTop,
                                                      QString::fromStdString(cell.text));
            return inner.contains(needed);
        });
    });
}

void MonthGridView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The one-pixel gaps at each cell's right and bottom show the window behind the grid.
    painter.fillRect(rect(), palette().window());
    const auto& header = WeekdayHeaderNames(language_);
    painter.setFont(HeaderFont());
    for (int column = 0; column < kGridColumns; ++column) {
        DrawCell(painter, CellKind::WeekdayHeader,
                 FromStd(header[static_cast<std::size_t>(column)]), CellRect(-1, column));
    }
    painter.setFont(DayFont());
    for (const DayCell& cell : grid_.cells) {
        DrawCell(painter, cell.kind, QString::fromStdString(cell.text),
                 CellRect(cell.row, cell.column));
        DrawScheduleMark(painter, cell);
    }
}

// A small mark in the cell's top right corner, in the cell's own text colour, so the cell keeps
// its colours.
void MonthGridView::DrawScheduleMark(QPainter& painter, const DayCell& cell) const {
    if (cell.scheduleMark.empty()) {
        return;
    }
    // Clear of the border lines, which are the cell's left and top pixels.
    const QRect inner = CellRect(cell.row, cell.column).adjusted(2, 2, -3, -1);
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    font.setBold(true);
    painter.save();
    painter.setFont(font);
    painter.setPen(ColoursOf(cell.kind).text);
    painter.drawText(inner, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(cell.scheduleMark));
    painter.restore();
}

// Left and top edges only: the neighbours' edges and the frame close each cell.
void MonthGridView::DrawCell(QPainter& painter, CellKind kind, const QString& text,
                             const QRect& cell) const {
    const int left = cell.left();
    const int top = cell.top();
    const int right = left + cell.width();
    const int bottom = top + cell.height();
    // A line from (left, bottom) up to (left, top), then on to (right, top), end point excluded.
    painter.fillRect(QRect(left, top, 1, bottom - top + 1), kBorderColour);
    painter.fillRect(QRect(left, top, right - left, 1), kBorderColour);
    const QRect inner(left + 1, top + 1, right - left - 2, bottom - top - 2);
    const KindColours colours = ColoursOf(kind);
    painter.fillRect(inner, text.isEmpty() ? kBlankColour : colours.fill);
    if (text.isEmpty()) {
        return;
    }
    painter.setPen(colours.text);
    const bool multiLine = kind != CellKind::WeekdayHeader && text.contains(QLatin1Char('\n'));
    painter.drawText(
        inner, multiLine ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter | Qt::TextSingleLine,
        text);
}

void MonthGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (const std::optional<int> day = DayAt(event->position().toPoint())) {
        emit dayClicked(*day);
    }
}

}  // namespace veltaro
