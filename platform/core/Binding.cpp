#include "platform/core/Binding.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

void Binding::invoke() const { invoke(Value()); }

void Binding::invoke(const Value& passed) const {
    SceneObject* object = target.get();
    if (!object) {
        Log::write("A binding to " + method + " has no target (it was never set or is destroyed)");
        return;
    }
    const Value& arg = argument.isNull() ? passed : argument;
    std::vector<Value> args;
    if (!arg.isNull()) args.push_back(arg);
    if (component.empty()) {
        object->world().sendMessage(*object, method, args);
        return;
    }
    for (Component* c : object->components())
        if (c->reflectedType().name == component) {
            callMethod(*c, method, args);
            return;
        }
    Log::write(object->path() + ": a binding names " + component + "." + method + " but the object has no " + component);
}

void Binding::describe(TypeBuilder<Binding>& type) {
    type.named("Binding")
        .field("target", &Binding::target)
        .field("component", &Binding::component)
        .field("method", &Binding::method)
        .field("argument", &Binding::argument);
}

}  // namespace zandor
