#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Texture.h"
#include "platform/ui/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace zandor {

enum class SelectableTransition { None, ColorTint, SpriteSwap };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
void describeEnum(TypeBuilder<SelectableTransition>& type);
const char* selectionStateName(SelectionState state);

// What buttons and sliders share: whether the player may use them, and how they show it. The state
// is Disabled while it is not interactable (its own flag, its enabled flag, or a canvas group above
// it), else Pressed while a pointer holds it, Highlighted while one is over it, else Normal. The
// transition shows the state on the target graphic (the graphic on the same object unless
// targetGraphic names another): a colour tint, or a sprite swap that sets the image's override
// sprite (none in the Normal state, or for a state without a sprite).
class Selectable : public Component, public PointerListener {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Graphic> targetGraphic;

    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable);
    // Its own flag and enabled flag, and every canvas group above it, allow it.
    bool isInteractable() const;
    // Why isInteractable() is false, as a phrase for messages ("its interactable flag is off");
    // empty when it is interactable.
    std::string whyNotInteractable() const;

    const std::shared_ptr<const Sprite>& highlightedSprite() const { return m_highlightedSprite; }
    const std::shared_ptr<const Sprite>& pressedSprite() const { return m_pressedSprite; }
    const std::shared_ptr<const Sprite>& disabledSprite() const { return m_disabledSprite; }
    void setHighlightedSprite(std::shared_ptr<const Sprite> sprite);
    void setPressedSprite(std::shared_ptr<const Sprite> sprite);
    void setDisabledSprite(std::shared_ptr<const Sprite> sprite);

    SelectionState state() const;
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    Graphic* target() const;
    // Shows the current state now (it is also shown after each pointer event and every frame).
    void refreshTransition();

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerEnter(const PointerEvent& event) override;
    void onPointerExit(const PointerEvent& event) override;

    static void describe(TypeBuilder<Selectable>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;
    void onLateFrame() override;   // catches canvas groups that changed since the last frame

private:
    // Whether the canvas groups above allow it, read again only when a group or the chain of
    // parents changed since: a live button asks every frame.
    bool groupsAllow() const;

    struct GroupsSeen {
        bool known = false;
        std::uint64_t version = 0;   // CanvasGroup::version() when read
        std::uintptr_t parents = 0;  // the chain of parents it was read through
        bool allow = true;
    };
    mutable GroupsSeen m_groupsSeen;
    bool m_interactable = true;
    bool m_pressed = false;
    bool m_hovered = false;
    std::shared_ptr<const Sprite> m_highlightedSprite;
    std::shared_ptr<const Sprite> m_pressedSprite;
    std::shared_ptr<const Sprite> m_disabledSprite;
    std::optional<SelectionState> m_shown;
    bool m_spritesChanged = false;
};

}  // namespace zandor
