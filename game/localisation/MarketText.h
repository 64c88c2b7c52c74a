#pragma once

#include <string>

namespace zandor {

// True in the domestic market, whose screens are written in Chinese.
bool chineseScreens();

// A text of our own content, which the content gives in both languages: its Chinese in the
// domestic market when it has one, else its English. Chosen where the text is produced, before
// it is typed out or formatted, because the translation table knows none of these texts.
const std::string& textForMarket(const std::string& english, const std::string& chinese);

}  // namespace zandor
