// UTF-8 file names turned into Latin-1 for GLUT's menu font: the Latin-1 letters by their byte
// (from the Unicode code charts: U+00FC is 0xFC), everything else and every broken byte '?'.
#include "model/utf8_text.h"

#include <gtest/gtest.h>

#include "model/model_loader.h"

namespace {

TEST(Latin1FromUtf8, LatinOneLettersByTheirByteAndTheRestAsQuestionMarks) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string latin1;
    };
    const Case cases[] = {
        {"ASCII", "bracket-2.stl", "bracket-2.stl"},
        {"u umlaut", "W\xC3\xBCrfel.stl", "W\xFCrfel.stl"},
        {"e acute and sharp s",
         "caf\xC3\xA9 Stra\xC3\x9F"
         "e",
         "caf\xE9 Stra\xDF"
         "e"},
        {"no-break space, the first printable of the upper half",
         "a\xC2\xA0"
         "b",
         "a\xA0"
         "b"},
        {"y diaeresis, the last", "\xC3\xBF", "\xFF"},
        {"a C1 control",
         "a\xC2\x85"
         "b",
         "a?b"},
        {"euro sign, beyond Latin-1", "5\xE2\x82\xAC.obj", "5?.obj"},
        {"two CJK characters", "\xE6\xA8\xA1\xE5\x9E\x8B.obj", "??.obj"},
        {"an emoji, four bytes", "\xF0\x9F\x99\x82.ply", "?.ply"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"a byte never in UTF-8", "\xFF\xFE", "??"},
        {"an overlong slash", "\xC0\xAF", "??"},
        {"a surrogate", "\xED\xA0\x80", "???"},
        {"cut short at the end", "ab\xC3", "ab?"},
        {"a lead byte before ASCII",
         "\xC3"
         "a",
         "?a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(latin1FromUtf8(c.utf8), c.latin1);
    }
}

TEST(ModelMenuLabel, IsTheBaseNameInLatin1) {
    EXPECT_EQ(modelMenuLabel("/home/me/Modelle/W\xC3\xBCrfel.stl"), "W\xFCrfel.stl");
    EXPECT_EQ(modelMenuLabel("/tmp/\xE6\xA8\xA1\xE5\x9E\x8B.obj"), "??.obj");
}

}  // namespace
