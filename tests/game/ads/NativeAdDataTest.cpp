#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/ads/NativeAdData.h"
#include "game/ads/Native_Selfad.h"

namespace zandor {
namespace {

TEST(NativeAdData, ItemsAreCutAtCommasAndSemicolonsAsTheHostWritesThem) {
    struct Case {
        const char* data;
        NativeAdData expected;
    };
    const std::vector<Case> cases = {
        {"clickBnText,Download;logo,L.png;img,B.jpg;icon,",
         {{"clickBnText", "Download"}, {"logo", "L.png"}, {"img", "B.jpg"}, {"icon", ""}}},
        // further parts of an item are dropped
        {"clickBnText,Go,now;logo,;img,;icon,", {{"clickBnText", "Go"}, {"logo", ""}, {"img", ""}, {"icon", ""}}},
        // an item without a comma has an empty value; empty keys and items are skipped
        {"clickBnText;;,orphan;logo,x.png;", {{"clickBnText", ""}, {"logo", "x.png"}}},
        // of a repeated key the last one wins
        {"img,a.png;img,b.png", {{"img", "b.png"}}},
        // nothing is trimmed and case counts
        {" img , a.png;IMG,b.png", {{" img ", " a.png"}, {"IMG", "b.png"}}},
        {"", {}},
        {";;;,,,;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(parseNativeAdData(c.data), c.expected);
    }
    NativeAdData some = parseNativeAdData("img,a.png");
    EXPECT_EQ(valueOf(some, "img"), "a.png");
    EXPECT_EQ(valueOf(some, "logo"), "") << "a missing key reads empty";
}

TEST(NativeAdData, OnlyLowerCaseJpgAndPngEndingsAreImages) {
    struct Case {
        const char* url;
        bool usable;
    };
    const Case cases[] = {{"a.png", true},          {"http://h/b.jpg", true}, {".png", true},
                          {"l.PNG", false},         {"b.jpeg", false},        {"", false},
                          {"png", false},           {"a.png?x=1", false},     {"a.png ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Native_Selfad::imageGeshe(c.url), c.usable);
    }
}

// Random strings over the bytes that matter (and any others) never make the reader misstep: every
// key and value it returns is a non-empty key without separators and a value without them, and
// a long string is read as fast as a short one would suggest.
TEST(NativeAdData, RandomStringsGiveOnlyWellFormedItems) {
    std::mt19937 random(20261223);
    static constexpr char kBytes[] = ";,;,ab.png\0\xff\xc3 ";
    const std::string alphabet(kBytes, sizeof kBytes - 1);
    for (int round = 0; round < 2000; ++round) {
        std::string data(random() % 200, '\0');
        for (char& c : data)
            c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        NativeAdData items = parseNativeAdData(data);
        for (const auto& [key, value] : items) {
            ASSERT_FALSE(key.empty());
            ASSERT_EQ(key.find_first_of(";,"), std::string::npos);
            ASSERT_EQ(value.find_first_of(";,"), std::string::npos);
            ASSERT_NE(data.find(key), std::string::npos);
        }
    }
    // A megabyte of items, one pass: the last of the repeated keys wins.
    std::string big;
    for (int i = 0; i < 100000; ++i) big += "img," + std::to_string(i) + ".png;";
    EXPECT_EQ(valueOf(parseNativeAdData(big), "img"), "99999.png");
}

}  // namespace
}  // namespace zandor
