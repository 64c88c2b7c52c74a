#pragma once

#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

namespace zandor {

class Button;
class Text;

// One item on sale in the store, filled in the scene. `ProductID` picks the item's row of the
// store's item table (its purchase key and its control); the rest is what the player sees.
struct Purchaseables {
    std::string name = "HK MP5";
    std::string details = "Powerfull gun with high accuracy & damage";
    std::string nameChinese;      // name and details in the domestic market; empty: the English
    std::string detailsChinese;
    int LocalValue = 0;              // price in cash
    std::string ProductID = "mp5";
    Ref<Text> nameTxt;
    Ref<Text> detaiksTxt;            // spelled as the scenes name it
    Ref<Text> localPriceTxt;
    Ref<Button> buyLocalBtn;

    static void describe(TypeBuilder<Purchaseables>& type);
};

}  // namespace zandor
