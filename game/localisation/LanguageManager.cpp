#include "game/localisation/LanguageManager.h"

#include <array>

#include "game/ads/ADManager.h"
#include "game/localisation/LanguageConfig.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"
#include "platform/host/NativeBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

constexpr int kChinese = 1;
constexpr int kEnglish = 2;

// The order matters: a name in an earlier folder wins `ht`, and the last folder is `spriteArr`.
constexpr std::array<std::string_view, 4> kChineseFolders = {
    "chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0", "chinese/UI 2.0/2.0"};

// Without an ad manager the answer is English; the line says so once per absence, so a lookup
// per text does not flood the log. Seeing an ad manager, or a new language manager, rearms it.
bool s_toldNoAdManager = false;

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------------

void LanguageManager::onCreate() {
    if (_instance && _instance.get() != this) {
        world().destroy(object());
        return;
    }
    _instance = this;
    world().keepAcrossLoads(object());
    s_toldNoAdManager = false;
    Log::write("====Awake===000=");
    // Fixed here for the run; set both ways so that a run's manager never inherits another's.
    changeType = isChinese ? kChinese : kEnglish;
    ht.clear();
    spriteArr.clear();

    NativeBridge* host = world().service<NativeBridge>();
    std::optional<int> answer = host ? host->queryActivity("getLanguageType") : std::nullopt;
    if (!answer) {
        Log::write(object().path() + ": the host did not answer getLanguageType; no Chinese sprites are loaded");
        return;
    }
    languagType = *answer;
    loadChineseSprites();
}

void LanguageManager::onDestroy() {
    if (_instance.get() == this) _instance.reset();
}

void LanguageManager::loadChineseSprites() {
    for (std::string_view folder : kChineseFolders) {
        spriteArr = Resources::global().loadAllSprites(folder);
        for (const auto& sprite : spriteArr)
            if (sprite) ht.try_emplace(sprite->name, sprite);
    }
}

// --- queries -----------------------------------------------------------------------------------------

int LanguageManager::getLanguageType() {
    ADManager* ads = ADManager::_instance.get();
    if (!ads) {
        if (!s_toldNoAdManager) {
            s_toldNoAdManager = true;
            Log::write("LanguageManager: no ADManager; the language is English");
        }
        return kEnglish;
    }
    s_toldNoAdManager = false;
    // The host's answer stored on creation is overwritten: the market decides.
    if (LanguageManager* manager = _instance.get()) manager->languagType = ads->isGuoNei ? 1 : 0;
    return ads->isGuoNei ? kChinese : kEnglish;
}

std::string LanguageManager::getLanguageText(std::string_view str) {
    const int wanted = getLanguageType();
    // A linear scan on purpose: the first row of a repeated text must answer, and the table is
    // small enough that an index would cost more to keep right than it saves.
    for (const LanguageConfig::Row& row : LanguageConfig::languageArray)
        if (row[changeType] == str) return std::string(row[wanted]);
    return std::string(str);
}

// --- rewriting ---------------------------------------------------------------------------------------

void LanguageManager::changeTextPart(SceneObject* gopart) {
    const int written = changeType == kEnglish ? kEnglish : kChinese;
    const int wanted = getLanguageType();
    if (!gopart) {
        Log::write(object().path() + ": changeTextPart was given no object; nothing is rewritten");
        return;
    }
    Log::write(std::to_string(wanted) + "+" + std::to_string(written));
    if (wanted == written) return;
    rewriteObject(*gopart);
}

// Depth first, the object before its children, inactive ones too: hierarchy order.
void LanguageManager::rewriteObject(SceneObject& target) {
    if (Text* text = target.getComponent<Text>()) {
        // An unset font keeps the text's own: clearing it would leave the text with nothing to draw.
        if (!font.empty()) text->font = font;
        text->text = getLanguageText(text->text);
    } else if (Image* image = target.getComponent<Image>()) {
        changeEnglishImage(image);
    } else if (Button* button = target.getComponent<Button>();
               button && button->transition == SelectableTransition::SpriteSwap) {
        swapButtonStates(*button);
    }
    for (const auto& child : target.children()) rewriteObject(*child);
}

const std::shared_ptr<const Sprite>* LanguageManager::chineseStateSprite(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite) return nullptr;
    std::string& key = m_keyScratch;
    key.assign(sprite->name);
    key += '_';
    key += std::to_string(sprite->rect.width);
    key += '_';
    key += std::to_string(sprite->rect.height);
    auto found = ht.find(key);
    return found == ht.end() ? nullptr : &found->second;
}

void LanguageManager::swapButtonStates(Button& button) {
    if (auto* chinese = chineseStateSprite(button.highlightedSprite())) button.setHighlightedSprite(*chinese);
    if (auto* chinese = chineseStateSprite(button.pressedSprite())) button.setPressedSprite(*chinese);
    if (auto* chinese = chineseStateSprite(button.disabledSprite())) button.setDisabledSprite(*chinese);
}

void LanguageManager::changeEnglishImage(Image* img) {
    if (!img) {
        Log::write(object().path() + ": changeEnglishImage was given no image; nothing is changed");
        return;
    }
    const std::shared_ptr<const Sprite>& current = img->sprite();
    if (!current) return;
    for (const auto& chinese : spriteArr) {
        if (chinese && chinese->name == current->name) {
            img->setSprite(chinese);
            return;
        }
    }
}

void LanguageManager::changeText() {
    SceneObject* canvas = world().findObject("Canvas");
    if (!canvas) {
        Log::write(object().path() + ": changeText found no object named Canvas; nothing is rewritten");
        return;
    }
    changeTextPart(canvas);
}

void LanguageManager::describe(TypeBuilder<LanguageManager>& type) {
    type.named("LanguageManager")
        .field("languagType", &LanguageManager::languagType)
        .field("isChinese", &LanguageManager::isChinese)
        .field("font", &LanguageManager::font)
        .field("printTextArrr", &LanguageManager::printTextArrr)
        .staticField("changeType", &LanguageManager::changeType)
        .staticField("_instance", &LanguageManager::_instance)
        .method("changeText", &LanguageManager::changeText)
        .method("getLanguageType", &LanguageManager::languageTypeByName)
        .method("getLanguageText", &LanguageManager::languageTextByName);
}

}  // namespace zandor
