#pragma once
// Text for GLUT's bitmap fonts, which draw Latin-1: a file name in UTF-8 shown in the menu
// must be turned into Latin-1 bytes, or every accented letter shows as two odd ones.
#include <string>

// Each UTF-8 character of U+00A0 to U+00FF as its Latin-1 byte, ASCII as it is, and '?' for
// every other character (beyond Latin-1, or a C1 control) and for every byte that is not
// part of a well-formed UTF-8 character.
std::string latin1FromUtf8(const std::string& utf8);
