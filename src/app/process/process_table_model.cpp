/*
 * Holds the process list's rows, each with its executable's icon, and implements the
 * `ProcessListView` interface. The refresh uses that interface to read the pids and the count, and
 * to append or remove single rows. Each change is wrapped in the matching begin and end
 * notification, so views update only the row that changed. The count text is stored and passed on
 * through `CountLineChanged`. The icon is shown in the name column only.
 */
#include "app/process/process_table_model.h"

namespace veltaro {

QString CellText(const ShownProcess& process, int column) {
    const ProcessRow& row = process.row;
    switch (column) {
        case kNameColumn:
            return QString::fromStdString(row.name);
        case kPidColumn:
            return QString::fromStdString(row.pidText);
        case kPathColumn:
            return QString::fromStdString(row.path);
        default:
            // The creation time column, along with any column number past it.
            return QString::fromStdString(row.createTime);
    }
}

ProcessTableModel::ProcessTableModel(const QStringList& headings, QObject* parent)
    : ListTableModel(headings, parent) {
    // Only the pid column is right-aligned. The others keep the left alignment set by the base
    // class.
    SetAlignment(kPidColumn, Qt::AlignRight | Qt::AlignVCenter);
}

std::size_t ProcessTableModel::RowCount() const {
    return rows_.size();
}

int ProcessTableModel::PidAt(std::size_t row) const {
    return rows_[row].row.identity.pid;
}

void ProcessTableModel::AppendRow(const ProcessRow& row) {
    const int position = static_cast<int>(rows_.size());
    // The icon is looked up before `beginInsertRows`, so views are never notified while the row is
    // still missing.
    QIcon icon = icons_.For(QString::fromStdString(row.path));
    beginInsertRows({}, position, position);
    rows_.push_back({row, std::move(icon)});
    endInsertRows();
}

void ProcessTableModel::RemoveRow(std::size_t row) {
    const int position = static_cast<int>(row);
    beginRemoveRows({}, position, position);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    endRemoveRows();
}

std::string ProcessTableModel::CountLine() const {
    return countLine_;
}

void ProcessTableModel::SetCountLine(const std::string& text) {
    countLine_ = text;
    emit CountLineChanged(QString::fromStdString(text));
}

QVariant ProcessTableModel::data(const QModelIndex& index, int role) const {
    // An icon is given only for the name column of a valid index. Every other request goes to the
    // base model.
    if (role == Qt::DecorationRole && index.column() == kNameColumn &&
        checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return At(index.row()).icon;
    }
    return ListTableModel::data(index, role);
}

ListedProcess ProcessTableModel::ListedAt(int row) const {
    const ProcessRow& process = At(row).row;
    return {process.identity, process.name};
}

}  // namespace veltaro
