/*
 * Exposes the calendar's month grid widget to assistive tools as a Qt accessible table. A factory,
 * installed once, answers for the grid widget's class with a MonthGridTable, which registers one
 * header interface per weekday column and one cell interface per grid place, and deletes them all
 * when it is destroyed. Headers and cells hold only their table and their place, and read the
 * grid's current model on every query, so a new month needs no new interfaces;
 * NotifyMonthGridChanged only raises a name-changed event so readers ask again. The selection
 * mirrors the selected day and can't be changed through the interface.
 */
#include "app/calendar/month_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <memory>
#include <vector>

#include "app/calendar/month_grid_view.h"
#include "platform/interface_language.h"

namespace veltaro {
namespace {

// Plain cells and weekday headers get an empty description; only the four marked kinds are
// described.
QString KindDescription(CellKind kind, int language) {
    const bool chinese = ShowsChineseTexts(language);
    switch (kind) {
        case CellKind::Selected:
            return chinese ? QStringLiteral("选中") : QStringLiteral("Selected");
        case CellKind::Weekend:
            return chinese ? QStringLiteral("周末") : QStringLiteral("Weekend");
        case CellKind::Holiday:
            return chinese ? QStringLiteral("节日") : QStringLiteral("Holiday");
        case CellKind::SolarTerm:
            return chinese ? QStringLiteral("节气") : QStringLiteral("Solar term");
        case CellKind::Plain:
        case CellKind::WeekdayHeader:
            break;
    }
    return {};
}

// Declared ahead because the parts keep a pointer to the table; their methods that use it are
// defined after the table's class.
class MonthGridTable;

// The name of a weekday column, Monday to Sunday, in the grid's language.
QString WeekdayName(const MonthGridView& grid, int column) {
    // The column indexes the names without a bound check; the callers here pass only columns from
    // 0 to kGridColumns - 1.
    const std::string_view name =
        WeekdayHeaderNames(grid.Language())[static_cast<std::size_t>(column)];
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// What a weekday header and a day cell share: the table is their parent, they have no children
// and no object of their own, and their texts are read only.
class MonthGridPart : public QAccessibleInterface {
public:
    // The table is not owned; it deletes its parts, not the reverse.
    explicit MonthGridPart(MonthGridTable* table) : table_(table) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Writes are ignored, since every text is derived from the grid's model.
    void setText(QAccessible::Text, const QString&) override {}

protected:
    MonthGridTable* table_;
};

// The header of a weekday column.
class MonthGridHeader : public MonthGridPart {
public:
    MonthGridHeader(MonthGridTable* table, int column) : MonthGridPart(table), column_(column) {}

    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    int column_;
};

// One day cell, addressed by its place; it reads the grid's current model whenever asked.
class MonthGridCell : public MonthGridPart, public QAccessibleTableCellInterface {
public:
    // Row and column are fixed for the cell's life; what it shows changes with the model it reads.
    MonthGridCell(MonthGridTable* table, int row, int column)
        : MonthGridPart(table), row_(row), column_(column) {}

    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    // Only the table-cell interface is offered; any other type gives null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    const DayCell& Cell() const;

    int row_;
    int column_;
};

// The table's children are the day cells only; the weekday headers are reached through each cell's
// columnHeaderCells, not through child or childCount.
class MonthGridTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // Headers are registered first, then the cells row by row, so cellIds_[row × kGridColumns +
    // column] is the cell at that place; with 7 columns, row 2, column 3 is entry 17.
    explicit MonthGridTable(MonthGridView* grid) : QAccessibleWidget(grid, QAccessible::Table) {
        for (int column = 0; column < kGridColumns; ++column) {
            headerIds_.push_back(
                QAccessible::registerAccessibleInterface(new MonthGridHeader(this, column)));
        }
        for (int row = 0; row < kGridRows; ++row) {
            for (int column = 0; column < kGridColumns; ++column) {
                auto* cell = new MonthGridCell(this, row, column);
                cellIds_.push_back(QAccessible::registerAccessibleInterface(cell));
            }
        }
    }
    // The parts were handed to QAccessible's registry, so they are deleted through their ids;
    // deleting them directly would leave stale ids behind.
    ~MonthGridTable() override {
        for (const QAccessible::Id id : cellIds_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        for (const QAccessible::Id id : headerIds_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Looks the header up by column without a bound check.
    QAccessibleInterface* Header(int column) const {
        return QAccessible::accessibleInterface(headerIds_[static_cast<std::size_t>(column)]);
    }

    // widget() is the MonthGridView given to the constructor, so the static cast holds.
    const MonthGridView* Grid() const { return static_cast<const MonthGridView*>(widget()); }
    MonthGridView* Grid() { return static_cast<MonthGridView*>(widget()); }

    // The name is the grid's caption; the description the month it shows.
    QString text(QAccessible::Text type) const override {
        if (type != QAccessible::Description) {
            return QAccessibleWidget::text(type);
        }
        const MonthGrid& grid = Grid()->Grid();
        // Year and month as plain numbers joined by a dash; the month is not zero-padded.
        return QStringLiteral("%1-%2").arg(grid.year).arg(grid.month);
    }
    int childCount() const override { return static_cast<int>(cellIds_.size()); }
    // An index outside the cell list gives null instead of reading past it.
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount()
                   ? QAccessible::accessibleInterface(cellIds_[static_cast<std::size_t>(index)])
                   : nullptr;
    }
    // A linear search by pointer; a header, not being a child, gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int index = 0; index < childCount(); ++index) {
            if (this->child(index) == child) {
                return index;
            }
        }
        return -1;
    }
    // Screen coordinates are mapped into the widget. Points outside it or in the header band give
    // null; otherwise the row is (y - kHeaderHeight) / kCellHeight and the column x / kCellWidth.
    // With a header 20 high and cells 30 high, y = 85 gives row 2, and cellAt turns away rows or
    // columns past the last.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint point = Grid()->mapFromGlobal(QPoint(x, y));
        if (!Grid()->rect().contains(point) || point.y() < MonthGridView::kHeaderHeight) {
            return nullptr;
        }
        return cellAt((point.y() - MonthGridView::kHeaderHeight) / MonthGridView::kCellHeight,
                      point.x() / MonthGridView::kCellWidth);
    }
    // The table interface is answered here; every other type falls back to the widget interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return row >= 0 && row < kGridRows && column >= 0 && column < kGridColumns
                   ? child(row * kGridColumns + column)
                   : nullptr;
    }
    // Counts by building the full list of selected cells, so each call scans every cell.
    int selectedCellCount() const override { return selectedCells().size(); }
    // Asks every cell through its table-cell interface; a cell with no day is never counted.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> selected;
        for (int index = 0; index < childCount(); ++index) {
            if (child(index)->tableCellInterface()->isSelected()) {
                selected << child(index);
            }
        }
        return selected;
    }
    int columnCount() const override { return kGridColumns; }
    int rowCount() const override { return kGridRows; }
    QString columnDescription(int column) const override {
        return column >= 0 && column < kGridColumns ? WeekdayName(*Grid(), column) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // The selection follows the calendar's own navigation, not the reader's.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing is cached, so a model change needs no work here.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    std::vector<QAccessible::Id> headerIds_;
    std::vector<QAccessible::Id> cellIds_;
};

// A part stays valid only as long as its table does.
bool MonthGridPart::isValid() const {
    return table_ != nullptr && table_->isValid();
}

QWindow* MonthGridPart::window() const {
    return table_->window();
}

QAccessibleInterface* MonthGridPart::parent() const {
    return table_;
}

QString MonthGridHeader::text(QAccessible::Text type) const {
    return type == QAccessible::Name ? WeekdayName(*table_->Grid(), column_) : QString();
}

// Row -1 is passed to CellRect for the header line; the rectangle is moved to screen coordinates,
// since accessible rectangles are global, and keeps its size.
QRect MonthGridHeader::rect() const {
    const MonthGridView* grid = table_->Grid();
    const QRect cell = MonthGridView::CellRect(-1, column_);
    return QRect(grid->mapToGlobal(cell.topLeft()), cell.size());
}

QList<QAccessibleInterface*> MonthGridCell::columnHeaderCells() const {
    return {table_->Header(column_)};
}

QAccessibleInterface* MonthGridCell::table() const {
    return table_;
}

// The cell's place indexes the model's cells row by row, with no bound check.
const DayCell& MonthGridCell::Cell() const {
    return table_->Grid()->Grid().cells[static_cast<std::size_t>(row_ * kGridColumns + column_)];
}

// The name is what the cell shows, its lines joined by a blank, then what its schedule mark
// means and the day's holidays; the description its kind.
QString MonthGridCell::text(QAccessible::Text type) const {
    const DayCell& cell = Cell();
    switch (type) {
        case QAccessible::Name: {
            // Line breaks in the cell's text become spaces, and the parts are joined with ", ": a
            // cell text "12\nx" with one holiday "H" reads "12 x, H".
            QStringList parts{
                QString::fromStdString(cell.text).replace(QLatin1Char('\n'), QLatin1Char(' '))};
            if (!cell.scheduleDescription.empty()) {
                parts << QString::fromStdString(cell.scheduleDescription);
            }
            for (const std::string& holiday : cell.holidayNames) {
                parts << QString::fromStdString(holiday);
            }
            return parts.join(QStringLiteral(", "));
        }
        case QAccessible::Description:
            // A cell whose day is 0 has no description, and state() marks it not selectable.
            return cell.day == 0 ? QString()
                                 : KindDescription(cell.kind, table_->Grid()->Language());
        default:
            return {};
    }
}

QRect MonthGridCell::rect() const {
    const MonthGridView* grid = table_->Grid();
    const QRect cell = MonthGridView::CellRect(row_, column_);
    return QRect(grid->mapToGlobal(cell.topLeft()), cell.size());
}

// Both checks are needed: a cell with no day is never selected, whatever its kind.
bool MonthGridCell::isSelected() const {
    return Cell().day != 0 && Cell().kind == CellKind::Selected;
}

QAccessible::State MonthGridCell::state() const {
    QAccessible::State state;
    state.selectable = Cell().day != 0;
    state.selected = isSelected();
    state.readOnly = true;
    return state;
}

// Qt calls the factory for each object that needs an interface; the class name must match in full,
// namespace included, and any other object gets null, so Qt falls back to its other factories.
QAccessibleInterface* MonthGridFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("veltaro::MonthGridView") && object->isWidgetType()) {
        return new MonthGridTable(static_cast<MonthGridView*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallMonthGridAccessibility() {
    // The static's initializer runs once per process, even when called again or from several
    // threads, so the factory is never installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(MonthGridFactory);
        return true;
    }();
    (void)installed;
}

// The event is sent only while accessibility is active, so a grid with no reader attached costs
// nothing; readers then ask the cells again, and the cells read the current model.
void NotifyMonthGridChanged(QWidget* grid) {
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(grid, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

}  // namespace veltaro
