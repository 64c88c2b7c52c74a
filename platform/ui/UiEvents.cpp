/*
 * Flattens the object trees under the live canvases into one list of elements in drawing order,
 * and uses that list to decide which objects receive pointer events. Layout is lazy: changes set
 * m_dirty, and ensureLayout rebuilds m_elements when the list, an element or a hit is next asked
 * for. Pointer calls keep one PointerState per pointer id, test for a hit, update hovering, and
 * then walk up the parents to find an object that takes the event. m_dispatching is above zero
 * while such a call runs, and events fed in during that time are refused. Scripted press, release
 * and tap go through the same pointerDown and pointerUp as real input, under pointer ids of their
 * own.
 */
#include "platform/ui/UiEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Selectable.h"

namespace zandor {

namespace {

// %g drops trailing zeros, so a point reads as (960, 540), and two floats fit the buffer with room
// to spare.
std::string formatPoint(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

std::string formatSize(Vec2 size) {
    char text[64];
    std::snprintf(text, sizeof text, "%g x %g px", static_cast<double>(size.x), static_cast<double>(size.y));
    return text;
}

// An object counts as inside itself, and a null object is inside nothing.
bool isInside(const SceneObject* object, const SceneObject& ancestor) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// Compares handle ids, so the handles in the chain need not be resolved. The object itself must
// not be null.
bool holds(const std::vector<Ref<SceneObject>>& chain, const SceneObject* object) {
    return std::any_of(chain.begin(), chain.end(), [&](const Ref<SceneObject>& r) { return r.id() == object->handleId(); });
}

// Counts the pointer handlers running, so that events fed from inside one are refused.
struct DispatchScope {
    // Works on the caller's own counter; the destructor takes the count back on each way out of
    // the calling function, early returns included.
    explicit DispatchScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~DispatchScope() { --m_depth; }
    // A copy would count down a second time for a single count up.
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    int& m_depth;
};

}  // namespace

bool UiElement::takesHits() const { return graphic && blocksRayCasts && graphic->takesPointer(); }

// Does nothing in a world that has no UiEvents service.
void notifyUiLayoutChanged(World& world) {
    if (UiEvents* ui = world.service<UiEvents>()) ui->invalidateLayout();
}

// --- set-up -------------------------------------------------------------------------------------

UiEvents::UiEvents(World& world) : m_world(world) {
    m_world.setService<UiEvents>(this);
    m_world.addSystem(*this);
    // Canvases that became active before we were here.
    m_world.forEachObject([&](SceneObject& object) {
        for (Component* c : object.components())
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->isLive())
                m_canvases.emplace_back(canvas);
        return true;
    });
}

UiEvents::~UiEvents() {
    // Clears the registration only while it is still ours, so a UiEvents that took over the
    // service in the meantime stays registered.
    if (m_world.service<UiEvents>() == this) m_world.setService<UiEvents>(nullptr);
    m_world.removeSystem(*this);
}

void UiEvents::setScreenSize(Vec2 pixels) {
    // Each side is repaired by itself: (0, 1080) becomes (1, 1080), and a side that is NaN or
    // infinite becomes 1.
    if (!isFinite(pixels) || pixels.x < 1 || pixels.y < 1) {
        Log::write("UiEvents: screen size " + formatPoint(pixels) + " is not usable; using at least 1 pixel on each side");
        pixels = {std::isfinite(pixels.x) ? std::max(pixels.x, 1.0f) : 1.0f,
                  std::isfinite(pixels.y) ? std::max(pixels.y, 1.0f) : 1.0f};
    }
    // routeTouches passes the size on every call, so an unchanged size must not cost a new layout.
    if (pixels == m_screen) return;
    m_screen = pixels;
    m_dirty = true;
}

void UiEvents::setDragThreshold(float pixels) {
    // A negative threshold becomes 0, where the first movement of a held pointer starts a drag. A
    // value that is not finite leaves the old threshold in place.
    if (std::isfinite(pixels)) m_dragThreshold = std::max(pixels, 0.0f);
}

void UiEvents::canvasActivated(Canvas& canvas) {
    m_dirty = true;
    // A canvas may already be known, for instance from the constructor's search; a second entry
    // would lay it out and draw it twice.
    for (const Ref<Canvas>& known : m_canvases)
        if (known.get() == &canvas) return;
    m_canvases.emplace_back(&canvas);
}

void UiEvents::canvasDeactivated(Canvas& canvas) {
    m_dirty = true;
    // Also sweeps out handles whose canvas no longer exists.
    std::erase_if(m_canvases, [&](const Ref<Canvas>& known) { return !known || known.get() == &canvas; });
}

// --- layout -------------------------------------------------------------------------------------

void UiEvents::hierarchyKey(const SceneObject& object, std::vector<std::size_t>& key) const {
    // The key is the path of sibling indices from the root down to the object. The first child of
    // the second scene root gets {1, 0}, which sorts after its parent's {1} and after {0, 5}, just
    // as a depth-first walk would meet them.
    key.clear();
    for (const SceneObject* o = &object; o; o = o->parent()) {
        std::size_t index = 0;
        if (const SceneObject* parent = o->parent()) {
            const auto& siblings = parent->children();
            while (index < siblings.size() && siblings[index].get() != o) ++index;
        } else {
            // Scene roots come before the roots kept across loads, as in every other walk.
            const auto& scene = m_world.sceneRoots();
            const auto& kept = m_world.keptRoots();
            while (index < scene.size() && scene[index].get() != o) ++index;
            // Kept roots are numbered on from the scene roots: with three scene roots, the second
            // kept root gets 3 + 1 = 4.
            if (index == scene.size()) {
                std::size_t k = 0;
                while (k < kept.size() && kept[k].get() != o) ++k;
                index += k;
            }
        }
        key.push_back(index);
    }
    // The indices were gathered from the object upwards, but comparing two vectors starts at the
    // front, where the root's index has to be.
    std::reverse(key.begin(), key.end());
}

void UiEvents::ensureLayout() {
    if (!m_dirty) return;
    // Cleared before the work, so a change that sets it again during the rebuild leads to another
    // rebuild on the next query.
    m_dirty = false;
    // Pointers handed out by elementOf point into this vector and are good only until the next
    // rebuild.
    m_elements.clear();

    m_rootCount = 0;
    // With the dead handles gone, ref.get() in the loop below can be used without a null check.
    std::erase_if(m_canvases, [](const Ref<Canvas>& c) { return !c; });
    for (const Ref<Canvas>& ref : m_canvases) {
        Canvas* canvas = ref.get();
        if (!canvas->isLive() || canvas->object().isDestroyQueued()) continue;
        bool nested = false;
        // A canvas is nested if an enabled canvas sits anywhere above it. A disabled one does not
        // count, so a canvas whose only outer canvas is disabled is laid out as a root of its own.
        for (const SceneObject* o = canvas->object().parent(); o && !nested; o = o->parent())
            if (const Canvas* outer = o->getComponent<Canvas>()) nested = outer->enabled();
        if (nested) continue;
        // m_roots only grows; m_rootCount says how many entries are in use. Old entries are
        // overwritten, which keeps the buffers of their keys for the next layout.
        if (m_rootCount == m_roots.size()) m_roots.emplace_back();
        RootCanvas& root = m_roots[m_rootCount++];
        root.canvas = canvas;
        root.order = m_rootCount;
        hierarchyKey(canvas->object(), root.key);
    }
    // A plain sort swaps the keys' buffers around where a stable one would allocate; the order
    // they were known in settles ties as a stable sort would.
    const auto end = m_roots.begin() + static_cast<std::ptrdiff_t>(m_rootCount);
    std::sort(m_roots.begin(), end, [](const RootCanvas& a, const RootCanvas& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        if (a.key != b.key) return a.key < b.key;
        return a.order < b.order;
    });
    for (auto it = m_roots.begin(); it != end; ++it) {
        const RootCanvas& root = *it;
        // Starts from a neutral group effect; a group on the canvas object itself is applied
        // inside layOut.
        layOut(root.canvas->object(), root.canvas->rootFrame(m_screen), {}, *root.canvas, true);
    }
}

void UiEvents::layOut(SceneObject& object, const UiFrame& parent, CanvasGroup::Effect effect, const Canvas& canvas,
                      bool isCanvasObject) {
    // Leaving here drops the whole subtree, so nothing under an inactive object is drawn or hit.
    if (!object.active() || object.isDestroyQueued()) return;
    // The final classes are told apart by their reflected type, which is cheaper than a cast;
    // graphics may be of any class derived from Graphic.
    static const TypeDesc& transformType = typeOf<Transform>();
    static const TypeDesc& layoutType = typeOf<RectLayout>();
    static const TypeDesc& groupType = typeOf<CanvasGroup>();
    static const TypeDesc& canvasType = typeOf<Canvas>();
    RectLayout* layout = nullptr;
    Graphic* graphic = nullptr;
    const CanvasGroup* group = nullptr;
    for (Component* c : object.components()) {
        // Types are compared by address, which relies on typeOf and reflectedType giving the same
        // descriptor for the same class.
        const TypeDesc* type = &c->reflectedType();
        if (type == &transformType) continue;
        // Tested before the enabled flag: a disabled RectLayout still places its element. Only the
        // first one on an object counts.
        if (type == &layoutType) {
            if (!layout) layout = static_cast<RectLayout*>(c);
            continue;
        }
        if (!c->enabled()) {
            // A disabled canvas below the root hides what is under it.
            if (!isCanvasObject && type == &canvasType) return;
            continue;
        }
        if (type == &groupType) {
            if (!group) group = static_cast<const CanvasGroup*>(c);
        } else if (type != &canvasType && !graphic) {
            // The first enabled graphic becomes the element's graphic; further ones on the same
            // object are passed over.
            graphic = dynamic_cast<Graphic*>(c);
        }
    }
    // The effect was passed by value, so this reaches the object and its children but not its
    // siblings.
    if (group) effect = group->combine(effect);

    // An object without a RectLayout hands its parent's frame on unchanged, so its children are
    // laid out against the nearest placed ancestor. A RectLayout on the root canvas's object does
    // not move it, because that frame already covers the screen.
    UiFrame frame = parent;
    if (layout && !isCanvasObject) frame = layout->place(parent, object.transform().localScale);
    // The element is added before its children are visited. Parents therefore come earlier in the
    // list and are drawn beneath their children, an order hitTest depends on.
    if (layout || isCanvasObject)
        m_elements.push_back({&object, layout, graphic, &canvas, frame.screenRect(), effect.alpha,
                              effect.interactable, effect.blocksRayCasts});
    // Children by index: the list is only read here, but stay clear of iterator invalidation
    // should a future step add objects.
    const auto& children = object.children();
    for (std::size_t i = 0; i < children.size(); ++i) layOut(*children[i], frame, effect, canvas, false);
}

const std::vector<UiElement>& UiEvents::drawList() {
    ensureLayout();
    return m_elements;
}

// Null when the object got no element in the current layout: it is inactive, has no RectLayout, or
// is not below a canvas that is laid out.
const UiElement* UiEvents::elementOf(const SceneObject& object) {
    ensureLayout();
    for (const UiElement& element : m_elements)
        if (element.object == &object) return &element;
    return nullptr;
}

SceneObject* UiEvents::hitTest(Vec2 position) {
    ensureLayout();
    // The last element drawn is on top, so the search runs from the back and the first match wins.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        if (it->takesHits() && it->rect.contains(position)) return it->object;
    return nullptr;
}

// --- routing ------------------------------------------------------------------------------------

SceneObject* UiEvents::handlerFor(SceneObject* from, PointerEventKind kind) {
    // Returns the object and not the listener, because send delivers to the listeners on that
    // object together. A null start gives null.
    for (SceneObject* o = from; o; o = o->parent())
        for (Component* c : o->components())
            if (auto* listener = dynamic_cast<PointerListener*>(c);
                listener && c->isLive() && listener->handlesPointerEvent(kind))
                return o;
    return nullptr;
}

void UiEvents::send(SceneObject* target, PointerEventKind kind, const PointerEvent& event) {
    if (!target) return;
    // Checked handles: a listener may disable or destroy its neighbours.
    std::vector<Ref<Component>> listeners;
    // The list is fixed before the first call, so a listener added by a handler does not get the
    // event that is under way.
    for (Component* c : target->components())
        if (dynamic_cast<PointerListener*>(c)) listeners.emplace_back(c);
    for (const Ref<Component>& ref : listeners) {
        Component* c = ref.get();
        if (!c || !c->isLive()) continue;
        auto* listener = dynamic_cast<PointerListener*>(c);
        // Asked again at delivery, since a target may have been chosen for another kind:
        // pointerDown can pick an object that takes only clicks, and that object is then not sent
        // the Down.
        if (listener->handlesPointerEvent(kind)) listener->receive(kind, event);
    }
}

void UiEvents::updateHover(PointerState& state, SceneObject* hit, const PointerEvent& event) {
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = hit; o; o = o->parent()) chain.emplace_back(o);
    // The new chain is stored before any handler runs. Exits go out before enters, each from the
    // innermost object upwards. Moving from button A to button B in the same panel turns {A,
    // panel} into {B, panel}: A gets Exit, B gets Enter, and the panel gets neither.
    std::vector<Ref<SceneObject>> previous = std::move(state.hovered);
    state.hovered = chain;
    for (const Ref<SceneObject>& left : previous)
        if (SceneObject* o = left.get(); o && !holds(chain, o)) send(o, PointerEventKind::Exit, event);
    for (const Ref<SceneObject>& entered : chain)
        if (SceneObject* o = entered.get(); o && !holds(previous, o)) send(o, PointerEventKind::Enter, event);
}

bool UiEvents::acceptEvent(const char* what, int pointerId, Vec2 position) const {
    // The outer call still holds a reference to its PointerState, and a nested release could erase
    // that state from m_pointers.
    if (m_dispatching > 0) {
        Log::write(std::string("UiEvents: ") + what + " of pointer " + std::to_string(pointerId) +
                   " fed from inside a pointer handler; ignored");
        return false;
    }
    if (!isFinite(position)) {
        Log::write(std::string("UiEvents: ") + what + " of pointer " + std::to_string(pointerId) +
                   " at a position that is not finite; ignored");
        return false;
    }
    return true;
}

bool UiEvents::isPointerDown(int pointerId) const {
    // Uses find because operator[] would create a state for a pointer that was merely asked about.
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && it->second.down;
}

void UiEvents::pointerDown(int pointerId, Vec2 position) {
    if (!acceptEvent("pointer down", pointerId, position)) return;
    tell(InputEvent::Kind::PointerDown, pointerId, position);
    if (isPointerDown(pointerId)) {
        Log::write("UiEvents: pointer " + std::to_string(pointerId) + " went down while it was down; released first");
        // Ends the earlier press at its last known position, with a click if it is due there. Only
        // the routing runs: tell is not called for this release.
        lift(pointerId, m_pointers[pointerId].position, true);
    }
    // Opened only after the forced release above, because lift calls acceptEvent, which refuses
    // everything while a scope is open.
    DispatchScope scope(m_dispatching);
    auto [it, fresh] = m_pointers.try_emplace(pointerId);
    PointerState& state = it->second;
    // Every pointer but the mouse counts as touch-like, scripted ones included; lift forgets its
    // state once it is released.
    state.touchLike = pointerId != kMousePointer;
    // A pointer seen for the first time has no earlier position to measure from.
    Vec2 delta = fresh ? Vec2{} : position - state.position;
    state.position = position;
    state.pressPosition = position;

    SceneObject* hit = hitTest(position);
    PointerEvent event{pointerId, position, delta, position, hit, false};
    updateHover(state, hit, event);

    SceneObject* press = handlerFor(hit, PointerEventKind::Down);
    // An object that takes only clicks must still become the press target, because lift clicks
    // only the object recorded here.
    if (!press) press = handlerFor(hit, PointerEventKind::Click);
    state.down = true;
    state.dragging = false;
    state.pressTarget = press;
    // Looked up separately from the press target: with a button that takes no drags on top of a
    // pad that does, the button gets Down and the pad gets the drag.
    state.dragTarget = handlerFor(hit, PointerEventKind::Drag);
    send(press, PointerEventKind::Down, event);
}

void UiEvents::pointerMove(int pointerId, Vec2 position) {
    if (!acceptEvent("pointer move", pointerId, position)) return;
    tell(InputEvent::Kind::PointerMove, pointerId, position);
    DispatchScope scope(m_dispatching);
    auto [it, fresh] = m_pointers.try_emplace(pointerId);
    if (fresh) {
        it->second.touchLike = pointerId != kMousePointer;
        // Makes the delta of a first move zero instead of a jump from the origin.
        it->second.position = position;
    }
    moveTo(it->second, pointerId, position);
}

// Shared by pointerMove and lift. It sends events without opening a DispatchScope, so the caller
// must hold one.
void UiEvents::moveTo(PointerState& state, int pointerId, Vec2 position) {
    Vec2 delta = position - state.position;
    state.position = position;
    SceneObject* hit = hitTest(position);
    PointerEvent event{pointerId, position, delta, state.down ? state.pressPosition : position, hit, state.dragging};
    updateHover(state, hit, event);
    // Hovering has been updated by now even for a pointer that did not move, since the elements
    // under it may have.
    if (!state.down || delta == Vec2{}) return;
    SceneObject* dragTarget = state.dragTarget.get();
    if (!dragTarget) return;
    // Measured from the press point, not from the last move. After a press at (100, 100), a move
    // to (106, 108) is 10 pixels away and starts a drag at a threshold of 10. Once begun, the drag
    // goes on even if the pointer comes back.
    if (!state.dragging && length(position - state.pressPosition) >= m_dragThreshold) {
        state.dragging = event.dragging = true;
        send(dragTarget, PointerEventKind::BeginDrag, event);
    }
    // The move that begins a drag sends BeginDrag and then Drag, both with the delta of this one
    // move and not the whole way from the press point.
    if (state.dragging) send(dragTarget, PointerEventKind::Drag, event);
}

void UiEvents::pointerUp(int pointerId, Vec2 position) {
    if (!acceptEvent("pointer up", pointerId, position)) return;
    tell(InputEvent::Kind::PointerUp, pointerId, position);
    lift(pointerId, position, true);
}

void UiEvents::pointerCancel(int pointerId, Vec2 position) {
    if (!acceptEvent("pointer cancel", pointerId, position)) return;
    tell(InputEvent::Kind::PointerCancel, pointerId, position);
    // A cancelled pointer still sends Up, and EndDrag after a drag, so listeners can let go; only
    // the click is left out.
    lift(pointerId, position, false);
}

void UiEvents::lift(int pointerId, Vec2 position, bool mayClick) {
    if (!acceptEvent("pointer up", pointerId, position)) return;
    auto it = m_pointers.find(pointerId);
    // A state can exist without a press: the mouse keeps one while it merely hovers.
    if (it == m_pointers.end() || !it->second.down) {
        Log::write("UiEvents: pointer " + std::to_string(pointerId) + " released without being pressed; ignored");
        return;
    }
    DispatchScope scope(m_dispatching);
    PointerState& state = it->second;
    // Catches up on hovering and dragging first; this last step may itself start a drag. The
    // movement is then accounted for, which is why the event below carries a zero delta.
    if (position != state.position) moveTo(state, pointerId, position);

    SceneObject* hit = hitTest(position);
    PointerEvent event{pointerId, position, {}, state.pressPosition, hit, state.dragging};
    SceneObject* press = state.pressTarget.get();
    // Goes to the object that took the press even when the pointer has since left it, so a held
    // button is let go.
    send(press, PointerEventKind::Up, event);
    // The click needs the nearest click handler under the release to be the press target. Pressing
    // a button's label and releasing on its icon clicks the button, as both lead up to it. A drag
    // in between does not rule the click out.
    if (mayClick && press && handlerFor(hit, PointerEventKind::Click) == press)
        send(press, PointerEventKind::Click, event);
    if (state.dragging) send(state.dragTarget.get(), PointerEventKind::EndDrag, event);

    // Reset only after the events are out, so a handler that asks isPointerDown during Up still
    // gets true.
    state.down = false;
    state.dragging = false;
    state.pressTarget.reset();
    state.dragTarget.reset();
    // A lifted finger is over nothing, so everything it hovered gets Exit before its state is
    // erased; the reference must not be used after that. The mouse keeps its state, and with it
    // the hover and the position for its next delta.
    if (state.touchLike) {
        updateHover(state, nullptr, event);
        m_pointers.erase(pointerId);
    }
}

void UiEvents::routeTouches(const Input& input) {
    // Comes first so that the touches are tested against a layout for the current screen size.
    setScreenSize(input.screenSize());
    m_routingTouches = true;
    for (const Touch& touch : input.touches()) {
        switch (touch.phase) {
            case TouchPhase::Began: pointerDown(touch.fingerId, touch.position); break;
            case TouchPhase::Moved: pointerMove(touch.fingerId, touch.position); break;
            case TouchPhase::Ended: pointerUp(touch.fingerId, touch.position); break;
            case TouchPhase::Canceled: pointerCancel(touch.fingerId, touch.position); break;
            case TouchPhase::Stationary: break;
        }
    }
    m_routingTouches = false;
}

// --- scripted taps ------------------------------------------------------------------------------

std::string UiEvents::checkTappable(SceneObject& element, Vec2& centre) {
    // Returns an empty string and sets centre when a tap would reach the element, otherwise a
    // phrase saying why not. The checks run from the general to the particular, so the message
    // names the first obstacle.
    const std::string path = element.path();
    for (const SceneObject* o = &element; o; o = o->parent())
        if (!o->active())
            return o == &element ? path + " is inactive" : path + " is inactive: " + o->path() + " is inactive";
    if (!element.getComponent<RectLayout>()) return path + " has no RectLayout, so it has no rect to tap";
    const UiElement* laidOut = elementOf(element);
    if (!laidOut) return path + " is not on an active canvas";
    // Copied out because laidOut points into m_elements, which a later query may rebuild.
    UiRect rect = laidOut->rect;
    bool blocks = laidOut->blocksRayCasts;
    if (rect.empty())
        return path + " has an empty rect (" + formatSize(rect.size()) + ")";
    for (Component* c : element.components())
        if (auto* selectable = dynamic_cast<Selectable*>(c); selectable && !selectable->isInteractable())
            return path + " is not interactable: " + selectable->whyNotInteractable();

    centre = rect.center();
    SceneObject* hit = hitTest(centre);
    if (!hit) {
        if (!blocks) return path + " takes no pointer events: a canvas group above it does not block ray casts";
        return path + " takes no pointer events: nothing at its centre " + formatPoint(centre) +
               " has an enabled graphic with takesPointer";
    }
    // A hit on something inside the element counts as its own, such as the label of a button.
    if (isInside(hit, element)) return {};
    // The hit is an ancestor, so the element let the pointer through to what lies behind it; that
    // is reported differently from being covered by an unrelated object.
    if (isInside(&element, *hit))
        return path + " takes no pointer events itself: at its centre " + formatPoint(centre) + " they go to " + hit->path();
    return path + " is covered by " + hit->path() + " at its centre " + formatPoint(centre);
}

int UiEvents::scriptPointerOf(const SceneObject& element) const {
    // 0 stands for no press, so a scripted pointer must not be given the id 0.
    for (const auto& [object, pointer] : m_scriptPresses)
        if (object.get() == &element) return pointer;
    return 0;
}

std::string UiEvents::press(SceneObject& element) {
    // Forgets presses whose element is gone or whose pointer is no longer down; a stale entry
    // would report the element as still pressed.
    std::erase_if(m_scriptPresses, [this](const auto& entry) { return !entry.first || !isPointerDown(entry.second); });
    if (scriptPointerOf(element)) return element.path() + " is already pressed";
    Vec2 centre;
    std::string problem = checkTappable(element, centre);
    if (!problem.empty()) return problem;
    // A new id for each press gives it a fresh state, apart from other scripted presses still
    // held.
    int pointer = m_nextScriptPointer++;
    m_scriptPresses.emplace_back(&element, pointer);
    pointerDown(pointer, centre);
    return {};
}

std::string UiEvents::release(SceneObject& element) {
    int pointer = scriptPointerOf(element);
    if (!pointer || !isPointerDown(pointer)) return element.path() + " was not pressed";
    std::erase_if(m_scriptPresses, [pointer](const auto& entry) { return entry.second == pointer; });
    // Released where the element is now; if it went away, where it was pressed.
    const UiElement* laidOut = element.activeInTree() ? elementOf(element) : nullptr;
    // The pointer was found to be down above, so its state exists and operator[] does not create
    // one here.
    Vec2 at = laidOut ? laidOut->rect.center() : m_pointers[pointer].position;
    pointerUp(pointer, at);
    return {};
}

std::string UiEvents::tap(SceneObject& element) {
    std::string problem = press(element);
    // Press and release happen within this one call. If the press handlers move the element, the
    // release follows it to its new centre; if the press is refused, nothing is released and its
    // reason is returned.
    return problem.empty() ? release(element) : problem;
}

}  // namespace zandor
