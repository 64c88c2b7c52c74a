#pragma once

#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"
#include "platform/core/Value.h"

namespace zandor {

class SceneObject;

// A call by method name wired in content: what a button press, a slider change, a pointer event
// or an animation event calls. `component` names the component type on the target object; when
// it is empty, every component of the target that has the method is called.
struct Binding {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    Value argument;   // null: the method takes no argument (or, for sliders, the new value)

    // Logs and does nothing when the target is gone or has no such method.
    void invoke() const;
    void invoke(const Value& passed) const;   // a slider's value, when `argument` is null

    static void describe(TypeBuilder<Binding>& type);
};

}  // namespace zandor
