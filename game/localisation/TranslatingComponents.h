#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Texture.h"

namespace zandor {

class SceneObject;

// The small components that screens carry to take part in the language switch. Chinese mode is
// LanguageManager::getLanguageType() == 1, which follows the ad manager's market. Without a
// language manager the three that rewrite do nothing; the two that show and hide still follow
// the market.

// Rewrites its object and everything below once, on start (a scene's canvas carries it).
class TranslateObject final : public Component {
public:
    static void describe(TypeBuilder<TranslateObject>& type);

protected:
    void onStart() override;
};

// Rewrites its object and everything below on every activation, so a panel whose texts code
// filled while it was hidden is translated when it opens.
class TranslateObject_enable final : public Component {
public:
    // The activation's work: logs the object's text, then rewrites.
    void changetext();

    static void describe(TypeBuilder<TranslateObject_enable>& type);

protected:
    void onActivate() override;
};

// A fixed replacement text and sprite for one object that the table does not cover, applied on
// start when the wanted language differs from the one the screens are written in. The spelling
// of the name is kept: scenes name it so.
class ItemTransalte final : public Component {
public:
    std::string transstr;                       // given even when empty
    std::shared_ptr<const Sprite> trancsprite;  // "folder/name" in scenes; may be unset

    static void describe(TypeBuilder<ItemTransalte>& type);

protected:
    void onStart() override;
};

enum class showType : int { chinese_show = 0, english_show = 1 };
void describeEnum(TypeBuilder<showType>& type);

// Shows its object in one market's language only, checked on start and on every activation (an
// object activated in the other language hides itself again at once).
class Chinese_show final : public Component {
public:
    showType chinaShow = showType::chinese_show;

    static void describe(TypeBuilder<Chinese_show>& type);

protected:
    void onActivate() override;
    void onStart() override;

private:
    void showForLanguage();
};

// Shows its object in Chinese mode only, and with it `loading` (the health-advice notice of the
// opening screen) once per run: the first guoneishow that starts in Chinese mode shows it.
class guoneishow final : public Component {
public:
    Ref<SceneObject> loading;
    static inline bool hasshow = false;

    static void describe(TypeBuilder<guoneishow>& type);

protected:
    void onStart() override;
};

}  // namespace zandor
