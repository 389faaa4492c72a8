/*
 * Compares row texts for column sorting. Only the first kComparedCharacters bytes count, and ASCII
 * letters are folded to lower case. Bytes compare as unsigned values, and when one text is a
 * prefix of the other, the shorter comes first.
 */
#include "process/list_sort.h"

#include <algorithm>

namespace veltaro {
namespace {

constexpr std::size_t kComparedCharacters = 249;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool SortsBefore(std::string_view a, std::string_view b) {
    a = a.substr(0, kComparedCharacters);
    b = b.substr(0, kComparedCharacters);
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char left = LowerAscii(a[i]);
        const char right = LowerAscii(b[i]);
        if (left != right) {
            return static_cast<unsigned char>(left) < static_cast<unsigned char>(right);
        }
    }
    return a.size() < b.size();
}

}  // namespace veltaro
