#pragma once

#include <string_view>

namespace veltaro {

// The order in which a click on a column's header puts the rows, by their texts in that column:
// the first 249 characters compared ignoring letter case, ascending, every time.
bool SortsBefore(std::string_view a, std::string_view b);

}  // namespace veltaro
