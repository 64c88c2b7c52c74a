/*
 * Checks the static table LanguageConfig::languageArray against literal copies of its texts. The
 * English column is held here nearly in full, so a row that is inserted, dropped or moved shows up
 * at its index. The Chinese column is checked through a sample of telling rows and through the
 * groups of rows that share one text. The tests only read the table, so they need no set-up and
 * can run in any order. A deliberate change to the table must be repeated here, in the column and
 * in any sample or group it touches.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "game/localisation/LanguageConfig.h"

namespace zandor {
namespace {

using Table = decltype(LanguageConfig::languageArray);
// Column 0 of a row holds the "1.0" marker, so the languages start at 1.
constexpr int kChinese = 1, kEnglish = 2;

// The English column as the game ships it, row by row; the nickname rows 18 to 24 are ours and
// checked apart.
constexpr const char* kEnglishColumn[LanguageConfig::kRows] = {
    "Leaf camouflage", "Player", "VIP", "Soldier Man", "Soldier Woman",  // 0
    "Basic Soldier", "Top Girl", "Easy Room", "Easy Room 2", "Medium Room",  // 5
    "Hard Room", "Super Hard Room", "Insane", "City", "War",  // 10
    "100 Gold Coins", "2x", "Pistol", nullptr, nullptr,  // 15
    nullptr, nullptr, nullptr, nullptr, nullptr,  // 20
    "PAUSE", "Sensibility", "KILLED", "LEVEL UP", "加载",  // 25
    "Golden Revolver", "Mini Revolver", "Cow Mini Revolver", "Army Pistol", "Pistol Skin",  // 30
    "Pink Revolver", "Mech Pistol", "Police Pistol", "Revolver", "Pistol",  // 35
    "Color Revolver", "Army Mini Revolver", "War Man", "Basic Soldier", "Soldier Woman",  // 40
    "Busines Man", "Athletic Man", "Leaf camouflage", "Moto Girl", "Top Girl",  // 45
    "Athletic Woman", "Casual Cloth", "Soldier Man", "War Woman", "Rock'in Roll",  // 50
    "Casual Cloth", "Moto Boy", "Rifle", "Epic Sniper", "Epic Ice Sniper",  // 55
    "Rainbolt Sniper", "Golden Heavy Rifle", "Cow Rifle", "Police Automatic Rifle", "Heavy Rifle",  // 60
    "Rare Rainbow Niper", "Mech Rare Sniper", "Rainbolt Shotgun", "Sniper", "Short Rifle",  // 65
    "Mech Automatic Rifle", "Mech Shotgun", "Mech Super Sniper", "Rare Sniper", "Army Rifle",  // 70
    "Automatic Rifle", "Rainbow Super Sniper", "Golden Shotgun", "Color Heavy Rifle", "One Hit Sniper",  // 75
    "RainBolt Rifle", "Super Sniper", "Super Police Sniper", "Saint John Sniper", "Strong Rifle",  // 80
    "Saint John Rifle", "RainBolt", "Shotgun", "Rainbow Shottgun", "Mech Strong Rifle",  // 85
    "Bat", "Pan", "Sword", "Axe", "Mine Pick",  // 90
    "Moicano", "Style", "Black Power", "Unisex", "Orange Hair",  // 95
    "Pink Mesh", "Fringe", "Blue Hair", "Ninja", "Womam Classic",  // 100
    "Woman Long", "Man Classic", "Topete", "None", "Welder helmet",  // 105
    "Black Balaclava", "Gas Mask", "Balaclava", "Goatee", "Long Black",  // 110
    "Complete", "Little Goatee", "None", "Skull Balaclava", "Mala Hat",  // 115
    "Camp Hat", "Supporter Hat", "Police Hat", "Pilot Helmet", "Arm Helmet",  // 120
    "Squid", "Elf Hat", "Cloth", "Cowboy Hat", "Green Hat",  // 125
    "Birthday", "Ice Cream...", "Pan", "Gladiator's Helmet", "Beach Hat",  // 130
    "Work Hat", "Cone", "Helmet with Phone", "Pink Bunny", "None",  // 135
    "Ninja Helmet", "Unicorn", "Lucky Hat", "Ice Cream", "Rugby Helmet",  // 140
    "Pirate", "King's Crown", "Pilot Phone", "Golden Helmet", "Hat",  // 145
    "Magician", "BABY SHARK", "None", "Pirate", "Sun Glasses",  // 150
};

TEST(LanguageConfig, HasEveryRowInOrderWithItsMarker) {
    const Table& table = LanguageConfig::languageArray;
    // Fatal on purpose: the loop uses the same row number for the table and for kEnglishColumn, so
    // with another size its messages would mean little. Valid rows run from 0 to 154.
    ASSERT_EQ(table.size(), 155u);
    std::set<std::string_view> nicknames;
    for (std::size_t row = 0; row < table.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(table[row][0], "1.0");
        EXPECT_FALSE(table[row][kChinese].empty());
        // Null marks a nickname row. An entry missing from the end of the initialiser would be
        // null too and pass for a nickname; the count after the loop would then be 8 instead of 7.
        if (kEnglishColumn[row]) {
            EXPECT_EQ(table[row][kEnglish], kEnglishColumn[row]);
        } else {
            // A nickname row: its own words, which must not catch any other row's lookup.
            EXPECT_FALSE(table[row][kEnglish].empty());
            nicknames.insert(table[row][kEnglish]);
            // A lookup takes the first exact match, and the nickname rows come early. A nickname
            // "Rifle" in row 20, say, would be found before row 57 and hand out the wrong Chinese
            // text.
            for (const char* english : kEnglishColumn)
                if (english) {
                    EXPECT_NE(table[row][kEnglish], english);
                }
        }
    }
    // Rows 18 to 24 make seven texts. Two rows with the same nickname would collapse into one set
    // entry and give 6.
    EXPECT_EQ(nicknames.size(), 7u);
}

TEST(LanguageConfig, TellingRowsHoldTheirTexts) {
    // The row number is stored with its texts, so the list can put related rows side by side, such
    // as 6 and 49, instead of keeping table order.
    struct Row {
        std::size_t row;
        const char* chinese;
        const char* english;
    };
    // The sample favours rows that are easily confused. Rows 6 and 49 share their English but not
    // their Chinese, rows 67 and 88 share their Chinese but not their English, and row 29 has its
    // Chinese word in the English column.
    const Row rows[] = {
        {1, "玩家", "Player"},        {2, "会员", "VIP"},          {6, "时尚女孩", "Top Girl"},
        {49, "顶尖女孩", "Top Girl"},  {7, "简单", "Easy Room"},     {8, "简单", "Easy Room 2"},
        {9, "中等", "Medium Room"},    {10, "困难", "Hard Room"},   {11, "超级困难", "Super Hard Room"},
        {12, "疯狂的", "Insane"},      {13, "城市", "City"},         {14, "战场", "War"},
        {15, "100金币", "100 Gold Coins"}, {16, "2倍", "2x"},       {17, "手枪", "Pistol"},
        {39, "皮斯特尔", "Pistol"},    {25, "暂停", "PAUSE"},        {26, "灵敏", "Sensibility"},
        {27, "击败", "KILLED"},        {28, "升级", "LEVEL UP"},     {29, "BG", "加载"},
        {4, "女战士", "Soldier Woman"}, {44, "女战士", "Soldier Woman"}, {53, "女战士", "War Woman"},
        {67, "彩虹猎枪", "Rainbolt Shotgun"}, {88, "彩虹猎枪", "Rainbow Shottgun"},
        {135, "帽子", "Work Hat"},     {149, "帽子", "Hat"},
        {108, "无", "None"},           {117, "无", "None"},          {139, "无", "None"},
        {152, "无", "None"},           {131, "冰淇淋……", "Ice Cream..."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        EXPECT_EQ(LanguageConfig::languageArray[r.row][kChinese], r.chinese);
        EXPECT_EQ(LanguageConfig::languageArray[r.row][kEnglish], r.english);
    }
    // Two U+2026 characters, not full stops: the languages write the ellipsis differently.
    EXPECT_EQ(LanguageConfig::languageArray[131][kChinese], "冰淇淋\u2026\u2026");
}

// A Chinese text may repeat only where the English pair repeats, or where the table's own rows
// share it on purpose; any other repeat would make a Chinese lookup land on the wrong row.
TEST(LanguageConfig, ChineseTextsRepeatOnlyWhereTheRowsMeanTheSame) {
    // Each inner set is one whole group. A lookup from Chinese stops at the lowest row of its
    // group, so the shared text of rows 7 and 8 gives "Easy Room" and never "Easy Room 2".
    const std::set<std::set<std::size_t>> expected = {
        {0, 47}, {3, 52}, {4, 44, 53}, {5, 43}, {7, 8}, {51, 55}, {67, 88}, {91, 132},
        {108, 117, 139, 152}, {135, 149}, {145, 153},
    };
    std::map<std::string_view, std::set<std::size_t>> rowsOf;
    for (std::size_t row = 0; row < LanguageConfig::kRows; ++row) rowsOf[LanguageConfig::languageArray[row][kChinese]].insert(row);
    std::set<std::set<std::size_t>> repeated;
    // Texts found in one row are dropped, and the comparison is exact both ways: a new repeat, a
    // lost one or a row joining a group each fail. If row 49 took over the text of row 6, the
    // group {6, 49} would appear here.
    for (const auto& [chinese, rows] : rowsOf)
        if (rows.size() > 1) repeated.insert(rows);
    EXPECT_EQ(repeated, expected);
}

}  // namespace
}  // namespace zandor
