#include "game/localisation/LanguageConfig.h"

namespace zandor {

// Rows 18 to 24 are the player nicknames; row 29 holds the two languages the other way round on
// purpose ("加载" in the English column), so an English screen shows "BG" for it in Chinese and a
// text "BG" is never translated. Some rows repeat a pair of texts: the first row answers.
constinit const std::array<LanguageConfig::Row, LanguageConfig::kRows> LanguageConfig::languageArray = {{
    {"1.0", "树叶迷彩", "Leaf camouflage"},       // 0
    {"1.0", "玩家", "Player"},
    {"1.0", "会员", "VIP"},
    {"1.0", "男士兵", "Soldier Man"},
    {"1.0", "女战士", "Soldier Woman"},
    {"1.0", "新兵", "Basic Soldier"},            // 5
    {"1.0", "时尚女孩", "Top Girl"},
    {"1.0", "简单", "Easy Room"},
    {"1.0", "简单", "Easy Room 2"},
    {"1.0", "中等", "Medium Room"},
    {"1.0", "困难", "Hard Room"},                // 10
    {"1.0", "超级困难", "Super Hard Room"},
    {"1.0", "疯狂的", "Insane"},
    {"1.0", "城市", "City"},
    {"1.0", "战场", "War"},
    {"1.0", "100金币", "100 Gold Coins"},        // 15
    {"1.0", "2倍", "2x"},
    {"1.0", "手枪", "Pistol"},
    {"1.0", "幽灵", "Ghost"},
    {"1.0", "毒蛇", "Viper"},
    {"1.0", "猎鹰", "Falcon"},                   // 20
    {"1.0", "猎手", "Hunter"},
    {"1.0", "暗影", "Shadow"},
    {"1.0", "烈焰", "Blaze"},
    {"1.0", "孤狼", "Lone Wolf"},
    {"1.0", "暂停", "PAUSE"},                    // 25
    {"1.0", "灵敏", "Sensibility"},
    {"1.0", "击败", "KILLED"},
    {"1.0", "升级", "LEVEL UP"},
    {"1.0", "BG", "加载"},
    {"1.0", "黄金左轮", "Golden Revolver"},       // 30
    {"1.0", "迷你左轮", "Mini Revolver"},
    {"1.0", "奶牛迷你左轮", "Cow Mini Revolver"},
    {"1.0", "军用手枪", "Army Pistol"},
    {"1.0", "手枪皮肤", "Pistol Skin"},
    {"1.0", "粉色左轮", "Pink Revolver"},         // 35
    {"1.0", "机械手枪", "Mech Pistol"},
    {"1.0", "警用手枪", "Police Pistol"},
    {"1.0", "左轮手枪", "Revolver"},
    {"1.0", "皮斯特尔", "Pistol"},
    {"1.0", "彩色左轮", "Color Revolver"},        // 40
    {"1.0", "军用迷你左轮", "Army Mini Revolver"},
    {"1.0", "男战士", "War Man"},
    {"1.0", "新兵", "Basic Soldier"},
    {"1.0", "女战士", "Soldier Woman"},
    {"1.0", "商人", "Busines Man"},              // 45
    {"1.0", "运动男", "Athletic Man"},
    {"1.0", "树叶迷彩", "Leaf camouflage"},
    {"1.0", "机车女孩", "Moto Girl"},
    {"1.0", "顶尖女孩", "Top Girl"},
    {"1.0", "运动女", "Athletic Woman"},          // 50
    {"1.0", "休闲装", "Casual Cloth"},
    {"1.0", "男士兵", "Soldier Man"},
    {"1.0", "女战士", "War Woman"},
    {"1.0", "摇滚", "Rock'in Roll"},
    {"1.0", "休闲装", "Casual Cloth"},            // 55
    {"1.0", "机车男孩", "Moto Boy"},
    {"1.0", "步枪", "Rifle"},
    {"1.0", "史诗狙击枪", "Epic Sniper"},
    {"1.0", "史诗冰霜狙击枪", "Epic Ice Sniper"},
    {"1.0", "彩虹狙击枪", "Rainbolt Sniper"},      // 60
    {"1.0", "黄金重型步枪", "Golden Heavy Rifle"},
    {"1.0", "奶牛步枪", "Cow Rifle"},
    {"1.0", "警用自动步枪", "Police Automatic Rifle"},
    {"1.0", "重型步枪", "Heavy Rifle"},
    {"1.0", "稀有彩虹狙击枪", "Rare Rainbow Niper"},  // 65
    {"1.0", "机械稀有狙击枪", "Mech Rare Sniper"},
    {"1.0", "彩虹猎枪", "Rainbolt Shotgun"},
    {"1.0", "狙击枪", "Sniper"},
    {"1.0", "短步枪", "Short Rifle"},
    {"1.0", "机械自动步枪", "Mech Automatic Rifle"},  // 70
    {"1.0", "机械霰弹枪", "Mech Shotgun"},
    {"1.0", "机械超级狙击枪", "Mech Super Sniper"},
    {"1.0", "稀有狙击枪", "Rare Sniper"},
    {"1.0", "军用步枪", "Army Rifle"},
    {"1.0", "自动步枪", "Automatic Rifle"},        // 75
    {"1.0", "彩虹超级狙击枪", "Rainbow Super Sniper"},
    {"1.0", "黄金霰弹枪", "Golden Shotgun"},
    {"1.0", "彩色重型步枪", "Color Heavy Rifle"},
    {"1.0", "一击狙击枪", "One Hit Sniper"},
    {"1.0", "彩虹步枪", "RainBolt Rifle"},         // 80
    {"1.0", "超级狙击枪", "Super Sniper"},
    {"1.0", "超级警用狙击枪", "Super Police Sniper"},
    {"1.0", "圣约翰狙击枪", "Saint John Sniper"},
    {"1.0", "强力步枪", "Strong Rifle"},
    {"1.0", "圣约翰步枪", "Saint John Rifle"},      // 85
    {"1.0", "彩虹闪电", "RainBolt"},
    {"1.0", "霰弹枪", "Shotgun"},
    {"1.0", "彩虹猎枪", "Rainbow Shottgun"},
    {"1.0", "机械强力步枪", "Mech Strong Rifle"},
    {"1.0", "球棒", "Bat"},                      // 90
    {"1.0", "平底锅", "Pan"},
    {"1.0", "长剑", "Sword"},
    {"1.0", "斧头", "Axe"},
    {"1.0", "矿镐", "Mine Pick"},
    {"1.0", "莫西干头", "Moicano"},               // 95
    {"1.0", "潮流发型", "Style"},
    {"1.0", "爆炸头", "Black Power"},
    {"1.0", "中性短发", "Unisex"},
    {"1.0", "橙色头发", "Orange Hair"},
    {"1.0", "粉色挑染", "Pink Mesh"},             // 100
    {"1.0", "刘海", "Fringe"},
    {"1.0", "蓝色头发", "Blue Hair"},
    {"1.0", "忍者", "Ninja"},
    {"1.0", "经典女发", "Womam Classic"},
    {"1.0", "女士长发", "Woman Long"},            // 105
    {"1.0", "经典男发", "Man Classic"},
    {"1.0", "飞机头", "Topete"},
    {"1.0", "无", "None"},
    {"1.0", "焊工面罩", "Welder helmet"},
    {"1.0", "黑色头套", "Black Balaclava"},       // 110
    {"1.0", "防毒面具", "Gas Mask"},
    {"1.0", "头套", "Balaclava"},
    {"1.0", "山羊胡", "Goatee"},
    {"1.0", "黑色长须", "Long Black"},
    {"1.0", "络腮胡", "Complete"},               // 115
    {"1.0", "小山羊胡", "Little Goatee"},
    {"1.0", "无", "None"},
    {"1.0", "骷髅头套", "Skull Balaclava"},
    {"1.0", "旅行帽", "Mala Hat"},
    {"1.0", "露营帽", "Camp Hat"},               // 120
    {"1.0", "球迷帽", "Supporter Hat"},
    {"1.0", "警帽", "Police Hat"},
    {"1.0", "飞行员头盔", "Pilot Helmet"},
    {"1.0", "军用头盔", "Arm Helmet"},
    {"1.0", "鱿鱼帽", "Squid"},                  // 125
    {"1.0", "精灵帽", "Elf Hat"},
    {"1.0", "头巾", "Cloth"},
    {"1.0", "牛仔帽", "Cowboy Hat"},
    {"1.0", "绿色鸭舌帽", "Green Hat"},
    {"1.0", "生日帽", "Birthday"},               // 130
    {"1.0", "冰淇淋……", "Ice Cream..."},
    {"1.0", "平底锅", "Pan"},
    {"1.0", "角斗士头盔", "Gladiator's Helmet"},
    {"1.0", "沙滩帽", "Beach Hat"},
    {"1.0", "帽子", "Work Hat"},                 // 135
    {"1.0", "路障锥", "Cone"},
    {"1.0", "耳机头盔", "Helmet with Phone"},
    {"1.0", "粉色兔耳", "Pink Bunny"},
    {"1.0", "无", "None"},
    {"1.0", "忍者头盔", "Ninja Helmet"},          // 140
    {"1.0", "独角兽", "Unicorn"},
    {"1.0", "幸运帽", "Lucky Hat"},
    {"1.0", "冰淇淋", "Ice Cream"},
    {"1.0", "橄榄球头盔", "Rugby Helmet"},
    {"1.0", "海盗", "Pirate"},                   // 145
    {"1.0", "王冠", "King's Crown"},
    {"1.0", "飞行耳机", "Pilot Phone"},
    {"1.0", "黄金头盔", "Golden Helmet"},
    {"1.0", "帽子", "Hat"},
    {"1.0", "魔术师", "Magician"},               // 150
    {"1.0", "鲨鱼宝宝", "BABY SHARK"},
    {"1.0", "无", "None"},
    {"1.0", "海盗", "Pirate"},
    {"1.0", "太阳镜", "Sun Glasses"},
}};

}  // namespace zandor
