/*
 * Picks one of two given texts by reference, without copying, so both arguments must outlive the
 * use of the result.
 */
#include "game/localisation/MarketText.h"

#include "game/localisation/LanguageManager.h"

namespace zandor {

const std::string& textForMarket(const std::string& english, const std::string& chinese) {
    return !chinese.empty() && LanguageManager::getLanguageType() == 1 ? chinese : english;
}

}  // namespace zandor
