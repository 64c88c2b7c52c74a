#pragma once

#include <string>

#include "platform/core/Component.h"

namespace zandor {

// For buttons that close a panel: `Close()` deactivates the object this component sits on.
class PanelSwitch final : public Component {
public:
    void Close();
    void Open();

    static void describe(TypeBuilder<PanelSwitch>& type);
};

// Loads `sceneName` on its first frame: a scene whose own content is not there yet hands the
// player on to the next one.
class SceneHandOn final : public Component {
public:
    std::string sceneName;

    static void describe(TypeBuilder<SceneHandOn>& type);

protected:
    void onStart() override;
};

}  // namespace zandor
