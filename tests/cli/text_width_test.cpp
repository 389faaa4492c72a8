#include "cli/text_width.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace veltaro {
namespace {

TEST(TextWidth, CountsWideCharactersTwice) {
    EXPECT_EQ(DisplayWidth(""), 0);
    EXPECT_EQ(DisplayWidth("Monday"), 6);
    EXPECT_EQ(DisplayWidth("星期一"), 6);
    EXPECT_EQ(DisplayWidth("[10]闰十一月"), 12);
    EXPECT_EQ(DisplayWidth("\xff\xfe"), 2);  // not UTF-8: a column a byte
    EXPECT_EQ(CentredIn("ab", 5), " ab  ");
    EXPECT_EQ(CentredIn("立春", 10), "   立春   ");
    EXPECT_EQ(CentredIn("Wednesday", 4), "Wednesday");
}

// The C library's own count in its UTF-8 locale: mbstowcs decodes, wcswidth measures.
int ReferenceWidth(const std::string& text) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    EXPECT_NE(utf8, locale_t{}) << "the C library has no C.UTF-8 locale";
    const locale_t previous = uselocale(utf8);
    std::wstring wide(text.size() + 1, L'\0');
    const std::size_t length = std::mbstowcs(wide.data(), text.c_str(), wide.size());
    EXPECT_NE(length, static_cast<std::size_t>(-1)) << text;
    const int width = wcswidth(wide.c_str(), length);
    uselocale(previous);
    freelocale(utf8);
    return width;
}

// The tests run in the "C" locale, where wcwidth knows no character beyond ASCII: the width is
// the UTF-8 locale's all the same.
TEST(TextWidth, AgreesWithWcswidthInAUtf8Locale) {
    const char* const texts[] = {
        "Monday",
        "星期一",
        "闰十一月",
        "😀",                     // an emoji: two columns
        "🎉 New Year",            // beyond the Basic Multilingual Plane, with ASCII
        "e\u0301",               // a combining accent takes no column
        "a\u200Bb",              // nor a zero-width space
        "ＡＢＣ",                // full-width forms
        "한국어",                // Hangul syllables
        "\u1100\u1161",          // a leading and a vowel jamo: one syllable
        "\U00020000\U0002A6DF",  // supplementary ideographs
        "\uFFFD",
        "café ×",
        "\u00AD",  // a soft hyphen
        "\u2764",  // a heart without the emoji selector: narrow
    };
    for (const char* text : texts) {
        EXPECT_EQ(DisplayWidth(text), ReferenceWidth(text)) << text;
    }
}

// Every sequence that is not UTF-8 is one rule: each byte the decoder cannot take is the
// replacement character, one column.
TEST(TextWidth, InvalidSequencesCountAsReplacementCharacters) {
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"\xC0\xAF", 2},          // overlong '/'
        {"\xE0\x80\xAF", 3},      // overlong '/', three bytes
        {"\xED\xA0\x80", 3},      // a surrogate
        {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
        {"\xE4\xB8", 2},          // a character cut short
        {"\xE4\xB8\xAD\xE4", 3},  // 中 and a lead byte
        {"a\x80z", 3},            // a lone continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayWidth(c.text), c.width) << testing::PrintToString(std::string(c.text));
    }
}

// A control character moves the cursor no column on (wcswidth calls the text unprintable).
TEST(TextWidth, ControlCharactersTakeNoColumn) {
    EXPECT_EQ(DisplayWidth("a\tb\x1b"), 2);
}

}  // namespace
}  // namespace veltaro
