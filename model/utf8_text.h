#pragma once
// File names in UTF-8 as the viewer shows and uses them: for GLUT's bitmap fonts, which draw
// Latin-1 (a UTF-8 name's every accented letter would show as two odd ones), and read one
// character at a time.
#include <cstddef>
#include <string>

// The length of the well-formed UTF-8 character at text[at] (1 to 4) and its code point; 0
// when the bytes there are none (a stray continuation, an overlong form, a surrogate, past
// U+10FFFF, or cut short).
std::size_t decodeUtf8(const std::string& text, std::size_t at, unsigned& codePoint);

// Each UTF-8 character of U+00A0 to U+00FF as its Latin-1 byte, ASCII as it is, and '?' for
// every other character (beyond Latin-1, or a C1 control) and for every byte that is not
// part of a well-formed UTF-8 character.
std::string latin1FromUtf8(const std::string& utf8);
