#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace zandor {

// Something the UI draws in its element's rect: the base of Text, Image and RawImage. It is drawn
// in color x tint, faded by the canvas groups above. Only graphics take pointer hits, and only
// while takesPointer is set: a button is hit through its image, a label can let taps through.
class Graphic : public Component {
public:
    Color color = Color::white();

    bool takesPointer() const { return m_raycastTarget; }
    void setTakesPointer(bool target);

    // Set by a Selectable's colour transition (Normal, Highlighted, Pressed, Disabled colours);
    // white when nothing tints it.
    Color tint() const { return m_tint; }
    void setTint(Color tint) { m_tint = tint; }

    static void describe(TypeBuilder<Graphic>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    bool m_raycastTarget = true;
    Color m_tint = Color::white();
};

}  // namespace zandor
