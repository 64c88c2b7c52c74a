/*
 * Applies the market's language to scene objects from their start and activation hooks. Two
 * components hand their object to LanguageManager::changeTextPart, one writes its own replacement
 * text and sprite, and two compare chineseScreens() with the language they stand for and switch
 * their object on or off. The rewriting ones need LanguageManager::_instance to be set before they
 * run; the other two need only the market.
 */
#include "game/localisation/TranslatingComponents.h"

#include "game/localisation/LanguageManager.h"
#include "game/localisation/MarketText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace zandor {

// --- TranslateObject ---------------------------------------------------------------------------------

void TranslateObject::onStart() {
    if (LanguageManager* manager = LanguageManager::_instance.get()) manager->changeTextPart(&object());
}

void TranslateObject::describe(TypeBuilder<TranslateObject>& type) { type.named("TranslateObject"); }

// --- TranslateObject_enable --------------------------------------------------------------------------

void TranslateObject_enable::onActivate() { changetext(); }

// Repeating this is harmless for table texts: with English screens in Chinese mode "Pan" becomes
// "平底锅", and on the next activation "平底锅" matches no English cell and stays.
void TranslateObject_enable::changetext() {
    LanguageManager* manager = LanguageManager::_instance.get();
    if (!manager) return;
    // Only the log line depends on the object's own text, shown as it was before rewriting.
    if (const Text* text = object().getComponent<Text>())
        Log::write(text->text);
    else
        Log::write(object().path() + ": TranslateObject_enable has no text of its own; it rewrites what is below");
    manager->changeTextPart(&object());
}

void TranslateObject_enable::describe(TypeBuilder<TranslateObject_enable>& type) {
    type.named("TranslateObject_enable").method("changetext", &TranslateObject_enable::changetext);
}

// --- ItemTransalte -----------------------------------------------------------------------------------

// Acts only when the wanted language differs from the written one: with English screens in
// Chinese mode, with Chinese screens in English mode. Text, image and raw image are independent.
void ItemTransalte::onStart() {
    LanguageManager* manager = LanguageManager::_instance.get();
    // With isChinese false, the domestic market compares true with false and goes on; abroad both
    // are false and nothing changes.
    if (!manager || chineseScreens() == manager->isChinese) return;
    if (Text* text = object().getComponent<Text>()) {
        if (!manager->font.empty() && manager->font != text->font) text->font = manager->font;
        text->text = transstr;
    }
    if (!trancsprite) return;
    if (Image* image = object().getComponent<Image>()) image->setSprite(trancsprite);
    // A raw image takes a texture, so the sprite's rect is not passed on.
    if (RawImage* raw = object().getComponent<RawImage>()) raw->texture = trancsprite->texture;
}

void ItemTransalte::describe(TypeBuilder<ItemTransalte>& type) {
    type.named("ItemTransalte")
        .field("transstr", &ItemTransalte::transstr)
        .property<std::string>("trancsprite", [](const ItemTransalte& i) { return spriteKey(i.trancsprite.get()); },
                               [](ItemTransalte& i, std::string key) { findSprite(key, i, "trancsprite", i.trancsprite); });
}

// --- Chinese_show ------------------------------------------------------------------------------------

void describeEnum(TypeBuilder<showType>& type) {
    type.named("showType").enumerator("chinese_show", showType::chinese_show).enumerator("english_show", showType::english_show);
}

void Chinese_show::onActivate() { showForLanguage(); }
void Chinese_show::onStart() { showForLanguage(); }

void Chinese_show::showForLanguage() {
    // For example, english_show in the domestic market compares true with false, so the object is
    // hidden.
    const bool shown = chineseScreens() == (chinaShow == showType::chinese_show);
    if (object().active() != shown) object().setActive(shown);
}

void Chinese_show::describe(TypeBuilder<Chinese_show>& type) {
    type.named("Chinese_show").field("chinaShow", &Chinese_show::chinaShow);
}

// --- guoneishow --------------------------------------------------------------------------------------

void guoneishow::onStart() {
    SceneObject* notice = loading.get();
    if (!chineseScreens()) {
        object().setActive(false);
        if (notice) notice->setActive(false);
        return;
    }
    object().setActive(true);
    // The static flag is shared by every guoneishow. One without a notice leaves it unset, so a
    // later one can still show its own; once set, later notices keep the state they had.
    if (notice && !hasshow) {
        hasshow = true;
        notice->setActive(true);
    }
}

void guoneishow::describe(TypeBuilder<guoneishow>& type) {
    type.named("guoneishow").field("loading", &guoneishow::loading).staticField("hasshow", &guoneishow::hasshow);
}

}  // namespace zandor
