#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputObserver.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace zandor {

class Canvas;
class Graphic;
class Input;
class RectLayout;

// One element of the UI as laid out now: an active object below an active canvas that has a
// RectLayout (or is the canvas's own object).
struct UiElement {
    SceneObject* object = nullptr;
    RectLayout* layout = nullptr;     // null for a canvas object without one
    Graphic* graphic = nullptr;       // its first enabled graphic, if any
    const Canvas* canvas = nullptr;   // the canvas it is drawn on
    UiRect rect;                      // screen pixels
    float alpha = 1;                  // what the canvas groups above do to it
    bool interactable = true;
    bool blocksRayCasts = true;

    // An enabled graphic with takesPointer, not below a canvas group that lets events through.
    bool takesHits() const;
};

// The UI's event system for one world: lays out the canvases, hit-tests pointer positions and
// routes pointer events to the PointerListener components (see PointerEvents.h for the rules).
//
// Constructing it installs it as the world's UiEvents service and as one of its systems; it must
// be destroyed before the world:
//
//     World world;
//     UiEvents ui(world);          // world.service<UiEvents>() == &ui from here on
//     ui.setScreenSize({1920, 1080});
//
// Positions are screen pixels, origin at the lower-left corner, y up. Pointer ids: fingers use
// their finger id (0 and up), the mouse kMousePointer, scripted taps their own ids from
// kFirstScriptPointer. A finger or scripted pointer leaves what it was over when it is lifted; the
// mouse stays over it.
//
// The layout is recomputed when something it depends on changed through the UI components (rect
// layouts, graphics, canvas groups, activation of any of them, the screen size) and after every
// frame, which catches what the components cannot see (a changed localScale, a new parent).
class UiEvents final : public WorldSystem {
public:
    static constexpr int kMousePointer = -1;
    static constexpr int kFirstScriptPointer = 1'000'000;

    explicit UiEvents(World& world);
    UiEvents(const UiEvents&) = delete;
    UiEvents& operator=(const UiEvents&) = delete;
    ~UiEvents() override;

    World& world() const { return m_world; }

    Vec2 screenSize() const { return m_screen; }
    void setScreenSize(Vec2 pixels);   // at least 1 on each side

    // Pixels a pressed pointer must move from where it went down before a drag begins; 0 (the
    // default) starts the drag on the first move.
    float dragThreshold() const { return m_dragThreshold; }
    void setDragThreshold(float pixels);

    // --- pointers ---------------------------------------------------------------------------------
    // A move without a press only enters and leaves elements (the mouse hovering). Events fed from
    // inside a pointer handler are ignored with a log line: the routing is not re-entrant.
    void pointerDown(int pointerId, Vec2 position);
    void pointerMove(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position);
    // The pointer was taken away (the game lost focus): it is released, but nothing is clicked.
    void pointerCancel(int pointerId, Vec2 position);
    bool isPointerDown(int pointerId) const;
    // Hears the pointer events given here directly, not those routeTouches() makes of touches
    // (the observer hears the touches from Input). None: nobody.
    void setObserver(InputObserver* observer) { m_observer = observer; }

    // Routes this frame's touches of the input service by phase (began: down, moved: move, ended:
    // up, canceled: cancel) and takes the screen size from it. Call it once per frame, after feeding
    // the input and before stepping the world.
    void routeTouches(const Input& input);

    // --- scripted taps ----------------------------------------------------------------------------
    // Send pointer events at the centre of the element's rect through the same routing, as a
    // finger would. Each returns an empty string when the events went out, or a sentence saying why
    // nothing was sent: the element is inactive, has no rect or an empty one, is not on an active
    // canvas, is not interactable (its Button or Slider, or a canvas group above it), takes no
    // pointer events, or is covered by another element.
    std::string tap(SceneObject& element);       // press and release at once: a click
    std::string press(SceneObject& element);     // down, held until release()
    std::string release(SceneObject& element);   // up (and a click if the press began on it)
    // Whether a finger could tap the element now, by the same checks: empty with `centre` set to
    // where it would land, or the sentence saying why not.
    std::string tappable(SceneObject& element, Vec2& centre) { return checkTappable(element, centre); }

    // --- layout -----------------------------------------------------------------------------------
    // Every element in draw order, back to front. The pointers inside stay valid until the next
    // layout, so ask again rather than keep the list.
    const std::vector<UiElement>& drawList();
    const UiElement* elementOf(const SceneObject& object);
    // The topmost element under the position that takes hits, or null over nothing.
    SceneObject* hitTest(Vec2 position);
    void invalidateLayout() { m_dirty = true; }

    // Canvases report their activation here, so that the layout does not search the world.
    void canvasActivated(Canvas& canvas);
    void canvasDeactivated(Canvas& canvas);

    void endOfFrame(World&) override { m_dirty = true; }

private:
    void lift(int pointerId, Vec2 position, bool mayClick);
    struct PointerState {
        bool down = false;
        bool touchLike = true;
        bool dragging = false;
        Vec2 position;
        Vec2 pressPosition;
        Ref<SceneObject> pressTarget;
        Ref<SceneObject> dragTarget;
        std::vector<Ref<SceneObject>> hovered;   // the hit and its parents, innermost first
    };

    void ensureLayout();
    void layOut(SceneObject& object, const UiFrame& parent, CanvasGroup::Effect effect, const Canvas& canvas,
                bool isCanvasObject);
    // Where the object sits in the world's tree: its index among its siblings at each level.
    void hierarchyKey(const SceneObject& object, std::vector<std::size_t>& key) const;

    bool acceptEvent(const char* what, int pointerId, Vec2 position) const;
    void moveTo(PointerState& state, int pointerId, Vec2 position);
    void updateHover(PointerState& state, SceneObject* hit, const PointerEvent& event);
    static SceneObject* handlerFor(SceneObject* from, PointerEventKind kind);
    static void send(SceneObject* target, PointerEventKind kind, const PointerEvent& event);

    std::string checkTappable(SceneObject& element, Vec2& centre);
    int scriptPointerOf(const SceneObject& element) const;

    World& m_world;
    Vec2 m_screen{1920, 1080};
    float m_dragThreshold = 0;

    std::vector<Ref<Canvas>> m_canvases;
    std::vector<UiElement> m_elements;
    bool m_dirty = true;
    // The canvases to lay out, in draw order; kept between layouts with their keys' capacity.
    struct RootCanvas {
        Canvas* canvas = nullptr;
        std::vector<std::size_t> key;
        std::size_t order = 0;   // among the known canvases, for two on one object
    };
    std::vector<RootCanvas> m_roots;
    std::size_t m_rootCount = 0;

    std::map<int, PointerState> m_pointers;   // a map: states stay put while others come and go
    std::vector<std::pair<Ref<SceneObject>, int>> m_scriptPresses;
    int m_nextScriptPointer = kFirstScriptPointer;
    int m_dispatching = 0;
    InputObserver* m_observer = nullptr;
    bool m_routingTouches = false;
    void tell(InputEvent::Kind kind, int pointerId, Vec2 position) const {
        if (m_observer && !m_routingTouches) m_observer->heard(InputEvent::of(kind, pointerId, position));
    }
};

// Tells the world's UiEvents, if it has one, that the layout must be computed again.
void notifyUiLayoutChanged(World& world);

}  // namespace zandor
