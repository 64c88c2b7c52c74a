/*
 * Converts text between UTF-8 and UTF-16 both ways and checks that bad input is replaced, reported
 * through the return value, and never stops the conversion.
 */
#include <gtest/gtest.h>

#include "platform/host/Utf16.h"

namespace zandor {
namespace {

TEST(Utf16, BadBytesBecomeOneReplacementEachAndTheNextCharacterSurvives) {
    struct Case {
        const char* what;
        std::string in;
        std::u16string out;
        bool clean;
    };
    // A proper beginning that is cut short counts as one fault: E4 BD could start a character, so
    // it gives one U+FFFD. Bytes that cannot start one are replaced singly, so ED A0 80 gives
    // three.
    const Case cases[] = {
        {"Chinese", "你好", u"你好", true},
        {"outside the BMP", "a\xF0\x9F\x98\x80z", u"a\U0001F600z", true},
        {"a stray continuation byte", "a\x80z", u"a\uFFFDz", false},
        {"a lead byte cut by the end", "ab\xE4\xBD", u"ab\uFFFD", false},
        {"a lead byte cut by a letter", "\xE4\xBDz", u"\uFFFDz", false},
        {"an overlong slash", "\xC0\xAF/", u"\uFFFD\uFFFD/", false},
        {"an overlong three-byte form", "\xE0\x80\xAFz", u"\uFFFD\uFFFD\uFFFDz", false},
        {"an encoded surrogate", "\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80z", u"\uFFFD\uFFFD\uFFFD\uFFFDz", false},
        {"an embedded zero byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
    };
    // Reused for all the cases, so each conversion must replace the earlier text.
    std::u16string out = u"stale";
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.in, out), c.clean) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(Utf16, BackToUtf8KeepsPairsAndReplacesLoneSurrogates) {
    std::string out;
    EXPECT_TRUE(utf16ToUtf8(u"你\U0001F600", out));
    EXPECT_EQ(out, "你\xF0\x9F\x98\x80") << "a pair is one four-byte character, not two halves";
    // A high half followed by a letter, then a low half with nothing before it. The final 0 ends
    // the string.
    const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00, 0};
    EXPECT_FALSE(utf16ToUtf8(lone, out));
    // The literal is split because b is a hex digit and would otherwise be read as part of \xBD.
    EXPECT_EQ(out, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zandor
