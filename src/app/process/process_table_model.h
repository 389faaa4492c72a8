#pragma once

#include <QIcon>
#include <QObject>

#include "app/process/list_table_model.h"
#include "app/process/process_icons.h"
#include "process/process_actions.h"
#include "process/process_list.h"

namespace veltaro {

// The process list's columns, as the cells of a row are laid out.
enum ProcessColumn { kNameColumn, kPidColumn, kPathColumn, kCreateTimeColumn };

// A row of the process list with its executable's icon.
struct ShownProcess {
    ProcessRow row;
    QIcon icon;
};
QString CellText(const ShownProcess& process, int column);

// The process list: its rows, known by their process's id, and its count line. The refresh
// appends and removes rows one by one, so views keep their selection and scroll position on the
// rows that stay; a row that stays is never touched.
class ProcessTableModel final : public ListTableModel<ShownProcess>, public ProcessListView {
    Q_OBJECT

public:
    ProcessTableModel(const QStringList& headings, QObject* parent);

    std::size_t RowCount() const override;
    int PidAt(std::size_t row) const override;
    void AppendRow(const ProcessRow& row) override;
    void RemoveRow(std::size_t row) override;
    std::string CountLine() const override;
    void SetCountLine(const std::string& text) override;

    QVariant data(const QModelIndex& index, int role) const override;
    // The process a row stands for, as the actions name it.
    ListedProcess ListedAt(int row) const;

signals:
    void CountLineChanged(const QString& text);

private:
    ProcessIcons icons_;
    std::string countLine_;
};

}  // namespace veltaro
