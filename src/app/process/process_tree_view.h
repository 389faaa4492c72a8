#pragma once

#include <QTreeView>
#include <vector>

class QAbstractItemModel;
class QSortFilterProxyModel;

namespace veltaro {

// One of the process manager's lists over its model: whole rows, one selected at a time. A click
// on a column's header sorts the rows ascending by that column's texts, every time; rows that come
// later are added at the end, and a list filled anew shows its rows in the order they came. A row
// that goes takes the selection with it rather than passing it to a neighbour: the actions would
// otherwise work on a process the user never chose.
class ProcessTreeView final : public QTreeView {
public:
    // `rows` outlives the view.
    ProcessTreeView(QAbstractItemModel& rows, const QString& accessibleName, QWidget* parent);

    // The model's row shown at `index` of this view, or -1.
    int RowOf(const QModelIndex& index) const;
    // The model's row that is selected, or -1.
    int SelectedRow() const;
    // The model's rows in the order shown.
    std::vector<int> RowsInShownOrder() const;

protected:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    QSortFilterProxyModel* const sorted_;
};

}  // namespace veltaro
