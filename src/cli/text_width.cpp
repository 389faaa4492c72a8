#include "cli/text_width.h"

#include <clocale>
#include <cwchar>

#include "platform/unicode_text.h"

namespace veltaro {
namespace {

// glibc's UTF-8 locale, whatever the user's is: its wcwidth knows the wide and the zero-width
// characters, and a terminal that shows the Chinese names at all shows them two columns wide.
// Null where the C library has no such locale.
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// A character wcwidth calls unprintable (a control character) moves the cursor no column on.
int ColumnsOf(char32_t codePoint) {
    const int columns = wcwidth(static_cast<wchar_t>(codePoint));
    return columns < 0 ? 0 : columns;
}

int CodePointCount(std::string_view text) {
    int count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        DecodeUtf8(text, pos);
    }
    return count;
}

}  // namespace

int DisplayWidth(std::string_view text) {
    const locale_t utf8 = Utf8Locale();
    if (utf8 == locale_t{}) {
        return CodePointCount(text);
    }
    const locale_t previous = uselocale(utf8);
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        width += ColumnsOf(DecodeUtf8(text, pos).value_or(kReplacementCharacter));
    }
    uselocale(previous);
    return width;
}

std::string CentredIn(std::string_view text, int width) {
    const int spare = width - DisplayWidth(text);
    if (spare <= 0) {
        return std::string(text);
    }
    const auto left = static_cast<std::size_t>(spare / 2);
    const auto right = static_cast<std::size_t>(spare - spare / 2);
    return std::string(left, ' ') + std::string(text) + std::string(right, ' ');
}

}  // namespace veltaro
