/*
 * Picks by market, asking LanguageManager afresh whenever a Chinese text exists.
 */
#include "game/localisation/MarketText.h"

#include "game/localisation/LanguageManager.h"

namespace zandor {

namespace {
constexpr int kChineseLanguage = 1;   // LanguageManager::getLanguageType() in the domestic market
}

bool chineseScreens() { return LanguageManager::getLanguageType() == kChineseLanguage; }

// The result refers to an argument, so copy it when passing temporaries.
const std::string& textForMarket(const std::string& english, const std::string& chinese) {
    return !chinese.empty() && chineseScreens() ? chinese : english;
}

}  // namespace zandor
