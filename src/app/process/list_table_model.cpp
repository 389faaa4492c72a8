/*
 * Supplies the module and thread tables' cell texts: column 0 gives the module's name or the
 * thread's id, and any other column gives the path or the level.
 */
#include "app/process/list_table_model.h"

#include "process/process_list.h"

namespace veltaro {

QString CellText(const ModuleEntry& module, int column) {
    return QString::fromStdString(column == 0 ? module.name : module.path);
}

QString CellText(const ThreadEntry& thread, int column) {
    return column == 0 ? QString::fromStdString(ThreadIdText(thread.id))
                       : QString::number(thread.level);
}

}  // namespace veltaro
