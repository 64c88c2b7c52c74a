#pragma once

#include "game/ads/WidgetReports.h"
#include "platform/core/Component.h"

namespace zandor {

// The more-games button: shown only in the domestic market, when the build allows the entry
// (`hasMore`) and is not an application build (`isApplication`). Decided once, on start.
class MoreScript final : public Component {
public:
    // Bound to the button: the ad manager opens the more-games page.
    void clickMore();

    static void describe(TypeBuilder<MoreScript>& type);

private:
    void onStart() override;

    WidgetReports m_reports;
};

// The privacy-policy button: shown only in the domestic market. Decided once, on start. Its
// method keeps the more-games button's name, so the two buttons bind alike.
class YszcScripte final : public Component {
public:
    // Bound to the button: the ad manager opens the privacy-policy page.
    void clickMore();

    static void describe(TypeBuilder<YszcScripte>& type);

private:
    void onStart() override;

    WidgetReports m_reports;
};

}  // namespace zandor
