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
    // The binding's own argument wins. Without one, a passed value (a slider's new value) goes to
    // a method that takes one parameter; a method without parameters is called without it, so a
    // slider can also be wired to a plain action.
    auto argumentsFor = [&](const MethodDesc* desc) {
        std::vector<Value> args;
        if (!argument.isNull())
            args.push_back(argument);
        else if (!passed.isNull() && (!desc || desc->params.size() == 1))
            args.push_back(passed);
        return args;
    };
    World::Guard guard(object->world());
    if (component.empty()) {
        object->world().callByName(*object, method, [&](const MethodDesc& desc) { return argumentsFor(&desc); });
        return;
    }
    for (Component* c : object->components())
        if (c->reflectedType().name == component) {
            callMethod(*c, method, argumentsFor(c->reflectedType().findMethod(method)));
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
