// Deck text made valid for other software's files: Latin-1 transcoded, control characters and
// broken UTF-8 never passed through.
#include "common/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sheet {
namespace {

// An independent check of UTF-8: every sequence well formed (no overlong form, no surrogate,
// nothing above U+10FFFF) and no control character.
bool valid_utf8_line(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        // The lead byte sets the sequence length: 110xxxxx gives two bytes, 1110xxxx three and
        // 11110xxx four; a continuation byte or a byte of 0xF8 and above gets 0 and fails, as does
        // a sequence that runs past the end.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || at + n > text.size()) return false;
        unsigned long code = n == 1 ? c : n == 2 ? (c & 0x1FU) : n == 3 ? (c & 0x0FU) : (c & 0x07U);
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0U) != 0x80U) return false;
            code = (code << 6) | (next & 0x3FU);
        }
        // The smallest code point each length may carry rules out overlong forms: C0 AF decodes to
        // 0x2F, which is below 0x80.
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        // C0 controls, DEL and the C1 range are rejected as well, so a tab or a newline fails the
        // check.
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
        at += n;
    }
    return true;
}

// Where bytes are not well-formed UTF-8, the expected UTF-8 reads each byte as Latin-1 and turns
// any byte that lands on a control character into '?'; the ASCII form has one '?' for each
// non-ASCII character.
TEST(TextEncoding, EveryDeckTextBecomesValidUtf8AndAscii) {
    const struct {
        const char* name;
        std::string bytes;
        std::string utf8;
        std::string ascii;
    } cases[] = {
        {"plain", "Block model 3", "Block model 3", "Block model 3"},
        {"UTF-8 kept", "K\xC3\xB6ln \xE2\x80\x93 \xF0\x9F\x8C\x8D", "K\xC3\xB6ln \xE2\x80\x93 \xF0\x9F\x8C\x8D",
         "K?ln ? ?"},
        {"Latin-1 transcoded", "K\xF6ln, S\xE3o Paulo", "K\xC3\xB6ln, S\xC3\xA3o Paulo", "K?ln, S?o Paulo"},
        {"control characters", std::string("a\tb\nc\rd\x1B[0m\x7F") + '\0' + "e", "a?b?c?d?[0m??e", "a?b?c?d?[0m??e"},
        {"C1 control in UTF-8", "x\xC2\x85y", "x?y", "x?y"},
        {"overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0?", "???"},
        {"cut sequence", "ab\xE2\x80", "ab\xC3\xA2?", "ab??"},
        {"noncharacter", "\xEF\xBF\xBF", "?", "?"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4???", "????"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_text(c.bytes), c.utf8);
        EXPECT_EQ(ascii_text(c.bytes), c.ascii);
        EXPECT_TRUE(valid_utf8_line(utf8_text(c.bytes)));
    }
    // Every single byte and every pair of bytes.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_TRUE(valid_utf8_line(utf8_text(bytes))) << a << " " << b;
            // ascii_text may give only printable ASCII, 0x20 through 0x7E.
            for (char c : ascii_text(bytes)) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << a << " " << b;
        }
    }
}

}  // namespace
}  // namespace sheet
