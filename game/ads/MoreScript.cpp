/*
 * Backs two buttons that ask the ad manager on start whether to hide and forward each click to it.
 * Without a manager the button stays as it is and a click does nothing.
 */
#include "game/ads/MoreScript.h"

#include "game/ads/ADManager.h"
#include "platform/core/SceneObject.h"

namespace zandor {

void MoreScript::onStart() {
    ADManager* ads = m_reports.manager(*this);
    if (!ads) return;
    // One failing condition is enough to hide the button, and nothing here activates it again.
    if (!ads->isGuoNei) object().setActive(false);
    if (!ads->hasMore) object().setActive(false);
    if (ads->isApplication) object().setActive(false);
}

void MoreScript::clickMore() {
    if (ADManager* ads = m_reports.manager(*this)) ads->more();
}

void MoreScript::describe(TypeBuilder<MoreScript>& type) {
    type.named("MoreScript").method("clickMore", &MoreScript::clickMore);
}

void YszcScripte::onStart() {
    ADManager* ads = m_reports.manager(*this);
    if (ads && !ads->isGuoNei) object().setActive(false);
}

void YszcScripte::clickMore() {
    if (ADManager* ads = m_reports.manager(*this)) ads->yizc();
}

void YszcScripte::describe(TypeBuilder<YszcScripte>& type) {
    type.named("YszcScripte").method("clickMore", &YszcScripte::clickMore);
}

}  // namespace zandor
