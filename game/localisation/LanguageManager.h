#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/data/Texture.h"

namespace zandor {

class Button;
class Image;
class SceneObject;

// Switches the screens between English and Chinese at run time. The language wanted follows the
// ad manager's market: Chinese (1) in the domestic market, English (2) abroad. When it differs
// from the language the screens are written in, a part of the UI is rewritten in place: texts get
// `font` and their row of the translation table, plain images their Chinese namesake, and buttons
// that swap sprites the Chinese sprites of their highlighted, pressed and disabled states.
//
// Kept across scene loads; the first manager stays and later copies destroy themselves. It must
// be created after the ad manager (the opening scene lists it after "ADManager").
//
// The Chinese sprites lie in four folders, loaded on creation in this order:
//   chinese/Textures, chinese/Textures/LevelIcon, chinese/UI 2.0, chinese/UI 2.0/2.0
// `ht` holds all of them by name, the first folder winning a name; `spriteArr` keeps only the last
// folder's, and plain images are matched against it alone. So a plain image's namesake belongs in
// "chinese/UI 2.0/2.0", and a button state's (named name_W_H) may lie in any of the four.
class LanguageManager final : public Component {
public:
    static inline Ref<LanguageManager> _instance;
    // Misspelt names are kept: scene files and bindings use them as they are.
    int languagType = 1;       // the host's answer on creation, then what the last query wrote
    bool isChinese = false;    // the screens are written in Chinese
    std::string font;          // the font name every rewritten text gets; empty keeps the text's own
    bool printTextArrr = false;   // read only by the editor's text dump; nothing in the game reads it
    std::vector<std::shared_ptr<const Sprite>> spriteArr;
    // The column of the table texts are matched against: 2 (English), 1 when isChinese is set.
    static inline int changeType = 2;
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> ht;

    // 1 (Chinese) in the domestic market, 2 (English) abroad or without an ad manager (logged
    // once until an ad manager is seen again).
    static int getLanguageType();
    // The text to show for `str` in the wanted language: the first row whose source cell equals
    // `str` exactly gives its cell of the wanted column; without such a row, `str` itself.
    static std::string getLanguageText(std::string_view str);

    // Rewrites `gopart` and everything below it, inactive objects included, when the wanted
    // language differs from the written one. Logs "wanted+written" ("1+2") first.
    void changeTextPart(SceneObject* gopart);
    // changeTextPart of the object named "Canvas"; for bindings, nothing in code calls it.
    void changeText();
    // Gives `img` the sprite of the same name from the last folder loaded, if there is one.
    void changeEnglishImage(Image* img);

    static void describe(TypeBuilder<LanguageManager>& type);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // The two static queries as methods callable by name (scenario scripts ask them).
    int languageTypeByName() { return getLanguageType(); }
    std::string languageTextByName(std::string str) { return getLanguageText(str); }

    void loadChineseSprites();
    void rewriteObject(SceneObject& object);
    void swapButtonStates(Button& button);
    const std::shared_ptr<const Sprite>* chineseStateSprite(const std::shared_ptr<const Sprite>& sprite);

    std::string m_keyScratch;   // name_W_H, reused across the states of a rewrite
};

}  // namespace zandor
