#pragma once

#include <string>
#include <vector>

#include "game/store/Purchaseables.h"
#include "platform/core/Component.h"

namespace zandor {

class CanvasGroup;
class Text;
class Transform;

// The weapon store of the main menu. Cash ("TotalCash") buys weapons, grenades and an all-guns
// bundle; a purchase only sets the item's key to 1 and hides its control, and the game scene's
// loadout hands the weapons out from the same keys. The store's screen is split into sub-panels
// (canvas groups named by their objects) of which one is shown and faded in.
class StoreUIManager final : public Component {
public:
    std::vector<Ref<CanvasGroup>> Submenues;
    Ref<SceneObject> ImageCOin;              // the low-balance notice
    Ref<CanvasGroup> CurrentMenuCG;
    std::string currentSubmenu = "GunStore";
    bool canShowMenu = false;                // the shown sub-panel is still fading in
    Ref<Text> TotalPlayerCashTxt;
    std::vector<Purchaseables> totalPurchaseables;
    std::vector<Ref<Transform>> gun;         // the purchase controls, by the item table's slot

    void OpenSubmenu(const std::string& Name);
    void UpdateCash();
    void UpdateCash(int value);
    void buyFromLocal(int value, const std::string& nameOfItem);
    void startAgain();
    void UpdateUISettings();

    static void describe(TypeBuilder<StoreUIManager>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void hideControl(int slot);
    void fadeIn();

    int m_shownCash = 0;
    bool m_cashShown = false;
};

}  // namespace zandor
