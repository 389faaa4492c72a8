#pragma once

#include <string>
#include <string_view>

namespace veltaro {

// The terminal columns of UTF-8 text as wcswidth counts them in a UTF-8 locale, whatever the
// user's locale: 2 for a wide character (the Chinese names, an emoji), 0 for a combining or
// control character, 1 for any other; a sequence that is not valid UTF-8 counts as the
// replacement character it becomes (one column a byte).
int DisplayWidth(std::string_view text);

// `text` centred in `width` columns with spaces, the odd space on the right; unchanged when it is
// already as wide.
std::string CentredIn(std::string_view text, int width);

}  // namespace veltaro
