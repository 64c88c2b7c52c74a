#include "game/store/StoreUIManager.h"

#include <algorithm>
#include <string_view>

#include "game/localisation/MarketText.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

constexpr float kFadeSpeed = 5;          // alpha per second: a sub-panel fades in within 0.2 s
constexpr float kNoticeSeconds = 2;      // how long the low-balance notice stays
constexpr int kStartingCash = 15;

// What each item id buys: the key that records it and the slot of its control in `gun`. Ids are
// compared exactly; the loadout of the game scene reads the same keys.
struct StoreItem {
    std::string_view id;
    const PrefKey<int>& key;
    int slot;
};
const StoreItem kItems[] = {
    {"mp5", ProgressKeys::MP5, 0},           {"ak47", ProgressKeys::AK47, 1},
    {"shotgun", ProgressKeys::Shotgun, 2},   {"m4rifle", ProgressKeys::M4Rifle, 3},
    {"sniperrifle", ProgressKeys::SniperRifle, 4}, {"grenades", ProgressKeys::Grenades, 5},
    {"unlock_guns", ProgressKeys::UnlockAllGuns, 6},
};
constexpr std::size_t kItemCount = std::size(kItems);

// The order in which the start step creates the keys or hides what is owned.
constexpr int kStartOrder[] = {0, 2, 3, 1, 4, 5, 6};   // MP5, Shotgun, M4Rifle, AK47, SniperRifle, Grenades, all guns

const StoreItem* findItem(std::string_view id) {
    for (const StoreItem& item : kItems)
        if (item.id == id) return &item;
    return nullptr;
}

const StoreItem& itemInSlot(int slot) {
    return *std::find_if(std::begin(kItems), std::end(kItems), [slot](const StoreItem& item) { return item.slot == slot; });
}

void setText(const Ref<Text>& text, std::string value) {
    if (Text* t = text.get()) t->text = std::move(value);
}

}  // namespace

void StoreUIManager::onStart() {
    if (!hasKey(ProgressKeys::TotalCash)) writeKey(ProgressKeys::TotalCash, kStartingCash);
    UpdateCash();
    if (gun.size() < kItemCount)
        Log::write(object().path() + ": gun holds " + std::to_string(gun.size()) + " of the " +
                   std::to_string(kItemCount) + " purchase controls; owned items are not hidden");
    for (int slot : kStartOrder) {
        const StoreItem& item = itemInSlot(slot);
        if (!hasKey(item.key))
            writeKey(item.key, 0);
        else if (readKey(item.key) == 1)
            hideControl(slot);
    }
    OpenSubmenu("GunStore");
    UpdateUISettings();
}

// A `gun` list shorter than the item table cannot say which control is whose, so with one (said
// once on start) nothing is hidden rather than the wrong item.
void StoreUIManager::hideControl(int slot) {
    if (gun.size() < kItemCount) return;
    if (Transform* control = gun[static_cast<std::size_t>(slot)].get())
        control->object().setActive(false);
    else
        Log::write(object().path() + ": gun[" + std::to_string(slot) + "] is not set; nothing to hide");
}

void StoreUIManager::UpdateUISettings() {
    for (std::size_t i = 0; i < totalPurchaseables.size(); ++i) {
        const Purchaseables& item = totalPurchaseables[i];
        setText(item.nameTxt, textForMarket(item.name, item.nameChinese));
        setText(item.detaiksTxt, textForMarket(item.details, item.detailsChinese));
        setText(item.localPriceTxt, std::to_string(item.LocalValue));
        Button* button = item.buyLocalBtn.get();
        if (!button) {
            Log::write(object().path() + ": totalPurchaseables[" + std::to_string(i) + "] (" + item.ProductID +
                       ") has no buy button");
            continue;
        }
        // The price and id as they are now; the store is held by checked handle, so a click that
        // outlives it does nothing.
        button->clearClickListeners();
        Ref<StoreUIManager> store(this);
        button->addClickListener([store, value = item.LocalValue, id = item.ProductID] {
            if (StoreUIManager* s = store.get()) s->buyFromLocal(value, id);
        });
    }
}

void StoreUIManager::OpenSubmenu(const std::string& Name) {
    for (const Ref<CanvasGroup>& submenu : Submenues) {
        CanvasGroup* group = submenu.get();
        if (!group) continue;
        if (group->object().name() == Name) {
            CurrentMenuCG = group;
            currentSubmenu = Name;
            canShowMenu = true;   // the fade starts from the alpha it has
        } else {
            group->setAlpha(0);
            group->setInteractable(false);
            group->setBlocksRayCasts(false);
        }
    }
}

void StoreUIManager::onFrame() {
    UpdateCash();
    if (canShowMenu) fadeIn();
}

// Interactable only on the frame after the alpha has reached 1, as the menu's panels are.
void StoreUIManager::fadeIn() {
    CanvasGroup* group = CurrentMenuCG.get();
    if (!group) {
        canShowMenu = false;
        return;
    }
    if (group->alpha() != 1) {
        group->setAlpha(std::min(1.0f, group->alpha() + kFadeSpeed * world().time().deltaTime()));
        return;
    }
    group->setInteractable(true);
    group->setBlocksRayCasts(true);
    canShowMenu = false;
}

// Shown every frame, so a reward paid while the store is open shows at once; the text is only
// rebuilt when the balance has moved.
void StoreUIManager::UpdateCash() {
    int cash = readKey(ProgressKeys::TotalCash);
    if (m_cashShown && cash == m_shownCash) return;
    Text* text = TotalPlayerCashTxt.get();
    if (!text) return;
    m_shownCash = cash;
    m_cashShown = true;
    text->text = std::to_string(cash);
}

void StoreUIManager::UpdateCash(int value) {
    writeKey(ProgressKeys::TotalCash, addSaturated(readKey(ProgressKeys::TotalCash), value));
    UpdateCash();
}

void StoreUIManager::buyFromLocal(int value, const std::string& nameOfItem) {
    Log::write("Purchasing by " + std::to_string(value));
    const StoreItem* item = findItem(nameOfItem);
    if (!item) {
        Log::write(object().path() + ": no item \"" + nameOfItem + "\" is on sale; nothing bought, the cash is kept");
        return;
    }
    if (value < 0) {
        Log::write(object().path() + ": " + nameOfItem + " has a price below 0 (" + std::to_string(value) +
                   "); nothing bought");
        return;
    }
    // A second tap before the control hides, or a control left showing, costs nothing.
    if (readKey(item->key) == 1) {
        Log::write(object().path() + ": " + nameOfItem + " is owned already; not sold again");
        hideControl(item->slot);
        return;
    }
    if (readKey(ProgressKeys::TotalCash) < value) {
        if (SceneObject* notice = ImageCOin.get()) notice->setActive(true);
        callLater("startAgain", kNoticeSeconds);
        Log::write("You dont have enough cash! play game or watch video to earn cash!");
        return;
    }
    writeKey(item->key, 1);
    hideControl(item->slot);
    UpdateCash(-value);
}

void StoreUIManager::startAgain() {
    if (SceneObject* notice = ImageCOin.get()) notice->setActive(false);
}

void StoreUIManager::describe(TypeBuilder<StoreUIManager>& type) {
    type.named("StoreUIManager")
        .field("Submenues", &StoreUIManager::Submenues)
        .field("ImageCOin", &StoreUIManager::ImageCOin)
        .field("CurrentMenuCG", &StoreUIManager::CurrentMenuCG)
        .field("currentSubmenu", &StoreUIManager::currentSubmenu)
        .field("canShowMenu", &StoreUIManager::canShowMenu)
        .field("TotalPlayerCashTxt", &StoreUIManager::TotalPlayerCashTxt)
        .field("totalPurchaseables", &StoreUIManager::totalPurchaseables)
        .field("gun", &StoreUIManager::gun)
        .method("OpenSubmenu", &StoreUIManager::OpenSubmenu)
        // By name only the spending form: the plain one is called from code every frame.
        .method("UpdateCash", static_cast<void (StoreUIManager::*)(int)>(&StoreUIManager::UpdateCash))
        .method("buyFromLocal", &StoreUIManager::buyFromLocal)
        .method("startAgain", &StoreUIManager::startAgain)
        .method("UpdateUISettings", &StoreUIManager::UpdateUISettings);
}

void Purchaseables::describe(TypeBuilder<Purchaseables>& type) {
    type.named("Purchaseables")
        .field("name", &Purchaseables::name)
        .field("details", &Purchaseables::details)
        .field("nameChinese", &Purchaseables::nameChinese)
        .field("detailsChinese", &Purchaseables::detailsChinese)
        .field("LocalValue", &Purchaseables::LocalValue)
        .field("ProductID", &Purchaseables::ProductID)
        .field("nameTxt", &Purchaseables::nameTxt)
        .field("detaiksTxt", &Purchaseables::detaiksTxt)
        .field("localPriceTxt", &Purchaseables::localPriceTxt)
        .field("buyLocalBtn", &Purchaseables::buyLocalBtn);
}

}  // namespace zandor
