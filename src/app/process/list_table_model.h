#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstddef>
#include <utility>
#include <vector>

#include "process/process_source.h"

namespace veltaro {

// What the cells of the module and thread lists show.
QString CellText(const ModuleEntry& module, int column);
QString CellText(const ThreadEntry& thread, int column);

// One of the process manager's lists as a table of `Row`s, in the order they came: the headings,
// the cell texts `CellText(row, column)` and each column's alignment. The rows are the list's
// only record; views sort them through a proxy.
template <typename Row>
class ListTableModel : public QAbstractTableModel {
public:
    ListTableModel(const QStringList& headings, QObject* parent)
        : QAbstractTableModel(parent),
          headings_(headings),
          alignments_(static_cast<std::size_t>(headings.size()), Qt::AlignLeft | Qt::AlignVCenter) {
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(headings_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return CellText(At(index.row()), index.column());
        }
        if (role == Qt::TextAlignmentRole) {
            return AlignmentOf(index.column());
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= headings_.size()) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return headings_[section];
        }
        if (role == Qt::TextAlignmentRole) {
            return AlignmentOf(section);
        }
        return {};
    }

    // The cells of `column` and its heading.
    void SetAlignment(int column, Qt::Alignment alignment) {
        alignments_[static_cast<std::size_t>(column)] = alignment;
    }
    // Every row anew: a list filled for another process.
    void Reset(std::vector<Row> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const Row& At(int row) const { return rows_[static_cast<std::size_t>(row)]; }

protected:
    QVariant AlignmentOf(int column) const {
        return static_cast<int>(alignments_[static_cast<std::size_t>(column)]);
    }

    std::vector<Row> rows_;

private:
    const QStringList headings_;
    std::vector<Qt::Alignment> alignments_;
};

using ModuleTableModel = ListTableModel<ModuleEntry>;
using ThreadTableModel = ListTableModel<ThreadEntry>;

}  // namespace veltaro
