/*
 * Cleans deck text one character at a time. At each position a well-formed UTF-8 sequence is
 * decoded if one starts there; otherwise the single byte is taken as a Latin-1 code point. Control
 * characters and U+FFFE/U+FFFF then become '?'. The result is either re-encoded as UTF-8 or
 * narrowed to ASCII, and both outputs go through for_each_character, so they agree character for
 * character.
 */
#include "common/text_encoding.hpp"

#include <cstdint>

namespace sheet {

namespace {

// The code point of the well-formed UTF-8 sequence at `at` and its length, or length 0.
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};

Decoded decode_utf8(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[at + k]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are not accepted as leads because they could only start overlong two-byte
    // forms, and leads from 0xF5 up would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1FU, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0FU, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07U, least = 0x10000;
    } else {
        return {};
    }
    // A sequence cut off by the end of the text is not decoded, so its lead byte falls back to
    // Latin-1.
    if (at + length > bytes.size()) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0U) != 0x80U) return {};
        code = (code << 6) | (byte(k) & 0x3FU);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values beyond U+10FFFF and
    // UTF-16 surrogates.
    if (code < least || code > 0x10FFFF || surrogate) return {};
    return {code, length};
}

bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Calls `take` with every character of `bytes` as a code point, as utf8_text reads them.
template <class Take>
void for_each_character(std::string_view bytes, Take take) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decode_utf8(bytes, at);
        const char32_t code =
            decoded.length > 0 ? decoded.code : static_cast<char32_t>(static_cast<std::uint8_t>(bytes[at]));
        at += decoded.length > 0 ? decoded.length : 1;
        take(is_control(code) || code == 0xFFFE || code == 0xFFFF ? U'?' : code);
    }
}

}  // namespace

std::string utf8_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for_each_character(bytes, [&](char32_t code) { append_utf8(out, code); });
    return out;
}

std::string ascii_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Controls and DEL are already '?' here, and each non-ASCII character becomes a single '?'
    // whatever its byte length.
    for_each_character(bytes, [&](char32_t code) { out += code < 0x7F ? static_cast<char>(code) : '?'; });
    return out;
}

}  // namespace sheet
