#include "app/process/process_tree_view.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

#include "process/list_sort.h"

namespace veltaro {
namespace {

// The rows in the order of the last header click, by the list's text order. Sorting happens on
// the click alone: rows inserted later go to the end, and a list filled anew starts unsorted.
class ClickSortProxy final : public QSortFilterProxyModel {
public:
    ClickSortProxy(QAbstractItemModel& rows, QObject* parent) : QSortFilterProxyModel(parent) {
        setDynamicSortFilter(false);
        setSourceModel(&rows);
        connect(&rows, &QAbstractItemModel::modelReset, this,
                [this] { sort(-1, Qt::AscendingOrder); });
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        return SortsBefore(left.data().toString().toStdString(),
                           right.data().toString().toStdString());
    }
};

}  // namespace

ProcessTreeView::ProcessTreeView(QAbstractItemModel& rows, const QString& accessibleName,
                                 QWidget* parent)
    : QTreeView(parent), sorted_(new ClickSortProxy(rows, this)) {
    setModel(sorted_);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { sorted_->sort(column, Qt::AscendingOrder); });
    setAccessibleName(accessibleName);
}

int ProcessTreeView::RowOf(const QModelIndex& index) const {
    const QModelIndex row = sorted_->mapToSource(index);
    return row.isValid() ? row.row() : -1;
}

int ProcessTreeView::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : RowOf(selected.front());
}

std::vector<int> ProcessTreeView::RowsInShownOrder() const {
    std::vector<int> rows;
    for (int shown = 0; shown < sorted_->rowCount(); ++shown) {
        rows.push_back(RowOf(sorted_->index(shown, 0)));
    }
    return rows;
}

void ProcessTreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // A single-selection view moves the current row, and with it the selection, to a neighbour
    // of the rows that go.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.parent() == parent && current.row() >= start &&
        current.row() <= end) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

}  // namespace veltaro
