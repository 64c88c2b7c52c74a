/*
 * Tracks whether a control is normal, highlighted, pressed or disabled, and shows that on a
 * graphic by tint or sprite swap. Pointer handlers only set the pressed and hovered flags; state()
 * derives the state from them and from isInteractable(), and refreshTransition() applies it when
 * it differs from the one last shown. Setters, pointer events and activation refresh at once, and
 * onLateFrame() picks up the rest. The answer from the canvas groups is cached, because it is
 * asked for so often.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace zandor {

namespace {

// One number for the chain of parents above an object: a new parent anywhere on it changes it.
std::uintptr_t parentChainKey(const SceneObject& object) {
    // Multiplying before mixing in the next address makes the order of the parents count too.
    // Unsigned overflow simply wraps, and an object without parents gets 0.
    std::uintptr_t key = 0;
    for (const SceneObject* o = object.parent(); o; o = o->parent())
        key = key * 1000003u ^ reinterpret_cast<std::uintptr_t>(o);
    return key;
}

}  // namespace

const char* selectionStateName(SelectionState state) {
    switch (state) {
        case SelectionState::Normal: return "Normal";
        case SelectionState::Highlighted: return "Highlighted";
        case SelectionState::Pressed: return "Pressed";
        case SelectionState::Disabled: return "Disabled";
    }
    return "?";
}

void Selectable::setInteractable(bool interactable) {
    m_interactable = interactable;
    refreshTransition();
}

// The groups come last, so their parent walk is skipped when a cheaper test already says no.
bool Selectable::isInteractable() const { return m_interactable && enabled() && groupsAllow(); }

bool Selectable::groupsAllow() const {
    // Read before effectOn(), so that a group change in between leaves the cache looking outdated
    // rather than current.
    const std::uint64_t version = CanvasGroup::version();
    const std::uintptr_t parents = parentChainKey(object());
    GroupsSeen& seen = m_groupsSeen;
    // Both keys are needed: the version misses a move to another parent, and the parent key misses
    // a change in a group. `known` marks the first call, as 0 is a real value for either key.
    if (!seen.known || seen.version != version || seen.parents != parents)
        seen = {true, version, parents, CanvasGroup::effectOn(object()).interactable};
    return seen.allow;
}

// Tests the same three conditions as isInteractable(), so the text is empty exactly when the
// control is interactable.
std::string Selectable::whyNotInteractable() const {
    if (!enabled()) return "its " + reflectedType().name + " is disabled";
    if (!m_interactable) return "its " + reflectedType().name + " is not interactable";
    if (const CanvasGroup* group = CanvasGroup::lockingGroup(object()))
        return "the canvas group on " + group->object().path() + " is not interactable";
    return {};
}

void Selectable::setHighlightedSprite(std::shared_ptr<const Sprite> sprite) {
    m_highlightedSprite = std::move(sprite);
    // Without this flag a new sprite for the state now on show would wait until the state next
    // changed.
    m_spritesChanged = true;
    refreshTransition();
}

void Selectable::setPressedSprite(std::shared_ptr<const Sprite> sprite) {
    m_pressedSprite = std::move(sprite);
    m_spritesChanged = true;
    refreshTransition();
}

void Selectable::setDisabledSprite(std::shared_ptr<const Sprite> sprite) {
    m_disabledSprite = std::move(sprite);
    m_spritesChanged = true;
    refreshTransition();
}

// The order sets the precedence. The flags are kept while the control is locked, so one unlocked
// with the pointer still down goes straight to Pressed.
SelectionState Selectable::state() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (m_pressed) return SelectionState::Pressed;
    if (m_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Graphic* Selectable::target() const {
    // Without a chosen graphic, or once the reference yields null, one on the same object serves.
    if (Graphic* chosen = targetGraphic.get()) return chosen;
    return object().getComponent<Graphic>();
}

void Selectable::refreshTransition() {
    SelectionState now = state();
    // Only a change is shown, so that an override sprite or tint set by others in the meantime
    // stays until the state moves on.
    if (m_shown == now && !m_spritesChanged) return;
    // Noted before the target is looked up, so a state counts as shown even when there is no
    // graphic to show it on.
    m_shown = now;
    m_spritesChanged = false;
    Graphic* graphic = target();
    if (!graphic) return;
    switch (transition) {
        case SelectableTransition::None: break;
        case SelectableTransition::ColorTint: {
            // The state's value is the index, so this array and the sprite array below must keep
            // the order Normal, Highlighted, Pressed, Disabled.
            const Color* colors[] = {&normalColor, &highlightedColor, &pressedColor, &disabledColor};
            graphic->setTint(*colors[static_cast<int>(now)]);
            break;
        }
        case SelectableTransition::SpriteSwap: {
            // Only an Image has an override sprite; other graphics are left as they are.
            auto* image = dynamic_cast<Image*>(graphic);
            if (!image) break;
            const std::shared_ptr<const Sprite>* sprites[] = {nullptr, &m_highlightedSprite, &m_pressedSprite,
                                                              &m_disabledSprite};
            const auto* sprite = sprites[static_cast<int>(now)];
            // Normal has no sprite of its own: null clears the override and the image's own sprite
            // returns. A state whose sprite was not set does the same.
            image->setOverrideSprite(sprite ? *sprite : nullptr);
            break;
        }
    }
}

bool Selectable::handlesPointerEvent(PointerEventKind kind) const {
    // Clicks and drags are declined, so routing goes on to look for a listener that takes them.
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::Enter ||
           kind == PointerEventKind::Exit;
}

void Selectable::onPointerDown(const PointerEvent&) {
    m_pressed = true;
    refreshTransition();
}

void Selectable::onPointerUp(const PointerEvent&) {
    // The up event goes where the down went, so this arrives even if the pointer has since left
    // the control.
    m_pressed = false;
    refreshTransition();
}

void Selectable::onPointerEnter(const PointerEvent&) {
    m_hovered = true;
    refreshTransition();
}

void Selectable::onPointerExit(const PointerEvent&) {
    m_hovered = false;
    refreshTransition();
}

void Selectable::onActivate() { refreshTransition(); }

void Selectable::onDeactivate() {
    // A pointer that was on it when it went away will not come back to release it.
    m_pressed = false;
    m_hovered = false;
    // Forgetting the shown state makes the refresh in onActivate() apply its look again, even if
    // the state is the same as before.
    m_shown.reset();
}

// Catches what does not call in here, such as a canvas group changing or a move to another parent.
// When nothing changed it returns early.
void Selectable::onLateFrame() { refreshTransition(); }

void describeEnum(TypeBuilder<SelectableTransition>& type) {
    type.named("SelectableTransition")
        .enumerator("None", SelectableTransition::None)
        .enumerator("ColorTint", SelectableTransition::ColorTint)
        .enumerator("SpriteSwap", SelectableTransition::SpriteSwap);
}

namespace {

using SpriteGetter = const std::shared_ptr<const Sprite>& (Selectable::*)() const;
using SpriteSetter = void (Selectable::*)(std::shared_ptr<const Sprite>);

void spriteProperty(TypeBuilder<Selectable>& type, const char* name, SpriteGetter get, SpriteSetter set) {
    // Copied into a string because the setter lambda is kept beyond this call, while `name` is
    // only a pointer.
    std::string field = name;
    type.property<std::string>(
        name, [get](const Selectable& s) { return spriteKey((s.*get)().get()); },
        [set, field](Selectable& s, std::string key) {
            std::shared_ptr<const Sprite> sprite;
            // A failed lookup skips the setter, so the old sprite stays; an empty key succeeds
            // with null and clears it.
            if (findSprite(key, s, field, sprite)) (s.*set)(std::move(sprite));
        });
}

}  // namespace

// `state` has a getter only, as it is derived. The colours and the transition are plain fields,
// read when a state change is shown, so writing them does not refresh by itself.
void Selectable::describe(TypeBuilder<Selectable>& type) {
    type.named("Selectable")
        .property<bool>("interactable", [](const Selectable& s) { return s.interactable(); },
                        [](Selectable& s, bool i) { s.setInteractable(i); })
        .field("transition", &Selectable::transition)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("targetGraphic", &Selectable::targetGraphic)
        .property<std::string>("state", [](const Selectable& s) { return std::string(selectionStateName(s.state())); });
    spriteProperty(type, "highlightedSprite", &Selectable::highlightedSprite, &Selectable::setHighlightedSprite);
    spriteProperty(type, "pressedSprite", &Selectable::pressedSprite, &Selectable::setPressedSprite);
    spriteProperty(type, "disabledSprite", &Selectable::disabledSprite, &Selectable::setDisabledSprite);
}

}  // namespace zandor
