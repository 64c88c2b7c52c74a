/*
 * Checks for what an ad widget needs and logs a missing piece once, remembering in its own members
 * what was already said.
 */
#include "game/ads/WidgetReports.h"

#include <algorithm>
#include <string>

#include "game/ads/ADManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace zandor {

ADManager* WidgetReports::manager(const Component& widget) {
    // Looked up afresh on each call, so a manager that appears after the line was logged is still
    // found.
    if (ADManager* ads = ADManager::_instance.get()) return ads;
    if (!m_reportedNoManager) {
        m_reportedNoManager = true;
        Log::write(widget.object().path() + ": " + widget.reflectedType().name +
                   " finds no ad manager in this run; its object stays as the scene has it");
    }
    return nullptr;
}

bool WidgetReports::present(bool set, const Component& widget, std::string_view field) {
    if (set) return true;
    // Views compare by their characters, so "bg" missed in two methods gives one line.
    if (std::find(m_reportedFields.begin(), m_reportedFields.end(), field) == m_reportedFields.end()) {
        m_reportedFields.push_back(field);
        Log::write(widget.object().path() + ": " + widget.reflectedType().name + "." + std::string(field) +
                   " is not set; what needs it is skipped");
    }
    return false;
}

}  // namespace zandor
