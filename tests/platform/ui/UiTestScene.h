#pragma once

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiTypes.h"

namespace zandor::testing {

using Journal = std::vector<std::string>;

// A world with its UiEvents and one canvas whose reference resolution is the screen (1920 x 1080),
// so that one canvas unit is one pixel and rects read as screen pixels.
class UiScene {
public:
    UiScene() : canvasObject(world.createObject("Canvas")), canvas(canvasObject.addComponent<Canvas>()) {
        Log::setEcho(false);
        Log::clear();
        registerUiTypes(TypeRegistry::global());
    }

    // An element `rect` (pixels from its parent's lower-left corner) inside `parent` (the canvas
    // when null).
    SceneObject& element(const std::string& name, UiRect rect, SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject(name, parent ? parent : &canvasObject);
        RectLayout& layout = o.addComponent<RectLayout>();
        layout.setAnchors({0, 0}, {0, 0});
        layout.setPivot({0, 0});
        layout.setAnchoredPosition({rect.x, rect.y});
        layout.setSizeDelta({rect.width, rect.height});
        return o;
    }
    SceneObject& image(const std::string& name, UiRect rect, SceneObject* parent = nullptr) {
        SceneObject& o = element(name, rect, parent);
        o.addComponent<Image>();
        return o;
    }
    Button& button(const std::string& name, UiRect rect, SceneObject* parent = nullptr) {
        return image(name, rect, parent).addComponent<Button>();
    }

    World world;
    UiEvents ui{world};
    SceneObject& canvasObject;
    Canvas& canvas;
};

// The component a test put there itself (aborts the test binary when it is missing).
template <class T>
T& component(const SceneObject& object) {
    T* found = object.getComponent<T>();
    if (!found) std::abort();
    return *found;
}

// Writes every pointer event it receives into a journal as "Object:kind", e.g. "Pad:drag".
class PointerRecorder : public Component, public PointerListener {
public:
    static inline Journal* journal = nullptr;
    std::set<PointerEventKind> handles{PointerEventKind::Down,  PointerEventKind::Up,        PointerEventKind::Enter,
                                       PointerEventKind::Exit,  PointerEventKind::Click,     PointerEventKind::BeginDrag,
                                       PointerEventKind::Drag,  PointerEventKind::EndDrag};
    std::vector<PointerEvent> events;

    bool handlesPointerEvent(PointerEventKind kind) const override { return handles.contains(kind); }
    void onPointerDown(const PointerEvent& e) override { note(PointerEventKind::Down, e); }
    void onPointerUp(const PointerEvent& e) override { note(PointerEventKind::Up, e); }
    void onPointerEnter(const PointerEvent& e) override { note(PointerEventKind::Enter, e); }
    void onPointerExit(const PointerEvent& e) override { note(PointerEventKind::Exit, e); }
    void onPointerClick(const PointerEvent& e) override { note(PointerEventKind::Click, e); }
    void onBeginDrag(const PointerEvent& e) override { note(PointerEventKind::BeginDrag, e); }
    void onDrag(const PointerEvent& e) override { note(PointerEventKind::Drag, e); }
    void onEndDrag(const PointerEvent& e) override { note(PointerEventKind::EndDrag, e); }

    static void describe(TypeBuilder<PointerRecorder>& type) { type.named("PointerRecorder"); }

private:
    void note(PointerEventKind kind, const PointerEvent& e) {
        events.push_back(e);
        if (journal) journal->push_back(object().name() + ":" + pointerEventName(kind));
    }
};

// What bindings call: game-like methods that write what they were given into a journal.
class Receiver : public Component {
public:
    static inline Journal* journal = nullptr;

    void Fire_UI(bool fire) { note("Fire_UI(" + std::string(fire ? "true" : "false") + ")"); }
    void updateSliderValue(float value) { note("updateSliderValue(" + std::to_string(value).substr(0, 4) + ")"); }
    void Note(const std::string& text) { note(text); }
    void Ping() { note("Ping"); }

    static void describe(TypeBuilder<Receiver>& type) {
        type.named("Receiver")
            .method("Fire_UI", &Receiver::Fire_UI)
            .method("updateSliderValue", &Receiver::updateSliderValue)
            .method("Note", &Receiver::Note)
            .method("Ping", &Receiver::Ping);
    }

private:
    void note(const std::string& text) {
        if (journal) journal->push_back(text);
    }
};

inline Binding bindingTo(SceneObject& target, std::string method, Value argument = {}) {
    return Binding{&target, "Receiver", std::move(method), std::move(argument)};
}

}  // namespace zandor::testing
