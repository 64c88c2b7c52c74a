#pragma once

#include <string_view>
#include <vector>

namespace zandor {

class ADManager;
class Component;

// What the ad widgets say when a piece is missing, each once per widget so that a screen opened
// again and again does not fill the log: no ad manager (a scene opened on its own), or a scene
// reference left unset. The widget then skips what needs the piece and goes on with the rest.
class WidgetReports {
public:
    // The ad manager, or nullptr after one line naming the widget.
    ADManager* manager(const Component& widget);
    // True when `set`; otherwise false after one line naming the widget and the field. `field` is
    // a literal, kept by view.
    bool present(bool set, const Component& widget, std::string_view field);

private:
    bool m_reportedNoManager = false;
    std::vector<std::string_view> m_reportedFields;
};

}  // namespace zandor
