// Reading UTF-8, and turning it into Latin-1 for the menu's bitmap font.
#include "model/utf8_text.h"

namespace {

constexpr char kUnshown = '?';
// Latin-1's printable upper half; 0x80 to 0x9F are C1 controls the fonts have no glyphs for.
constexpr unsigned kFirstPrintableUpper = 0xA0;
constexpr unsigned kLastLatin1 = 0xFF;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t decodeUtf8(const std::string& text, std::size_t at, unsigned& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned least = 0;  // the smallest code point of that length: below it is overlong
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!continuation(byte)) return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < least || surrogate || codePoint > 0x10FFFF) return 0;
    return length;
}

std::string latin1FromUtf8(const std::string& utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        unsigned codePoint = 0;
        const std::size_t length = decodeUtf8(utf8, at, codePoint);
        if (length == 0) {
            latin1 += kUnshown;  // one for each byte that is not a character
            ++at;
            continue;
        }
        const bool shown =
            codePoint < 0x80 || (codePoint >= kFirstPrintableUpper && codePoint <= kLastLatin1);
        latin1 += shown ? static_cast<char>(codePoint) : kUnshown;
        at += length;
    }
    return latin1;
}
