#pragma once

#include "game/ads/WidgetReports.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zandor {

class SceneObject;

// The app-store game-centre entry with its once-a-day reward toast. The daily button shows while
// the day of the month differs from the one saved under "zuna_gamecenter_day" when the reward
// was last taken; only the day number counts, so the same day of a later month reads as taken.
class ZunaScript final : public Component {
public:
    Ref<SceneObject> gamecenterLayer;   // the game-centre dialog
    Ref<SceneObject> btn1;              // the daily entry button
    Ref<SceneObject> btn2;              // a second entry button, hidden once the reward is taken

    // Bound to the entry button: opens the dialog.
    void clickbtn();
    // Bound to the dialog's button: enters the game centre; the host's success report hands out
    // the reward (a toast) and saves the day.
    void open();

    static void describe(TypeBuilder<ZunaScript>& type);

private:
    void onStart() override;
    void entered();
    int today() const;

    WidgetReports m_reports;
};

}  // namespace zandor
