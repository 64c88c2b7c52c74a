/*
 * Gives named, type-checked access to the fields and methods of objects that are known only
 * through their type descriptions. A Place pairs an address, or an owner and a property, with a
 * description; member() and element() step from one Place to the next, following references on the
 * way, and read() and write() convert between the storage at the end and a loose Value. Failures
 * travel back as message texts, which callMethod turns into log lines. Descriptions are compared
 * by address, so the code relies on there being a single one per type, and tracked owners are
 * passed as Tracked pointers throughout.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace zandor {

namespace detail {

namespace {

TypeDesc primitive(TypeKind kind, const char* name) {
    TypeDesc desc;
    desc.kind = kind;
    desc.name = name;
    return desc;
}

}  // namespace

// Each of these functions owns the single description of its type, built on the first call. Its
// name is what error messages show, as in "expected bool, found ...".
const TypeDesc& boolType() {
    static const TypeDesc d = primitive(TypeKind::Bool, "bool");
    return d;
}
const TypeDesc& intType() {
    static const TypeDesc d = primitive(TypeKind::Int, "int");
    return d;
}
const TypeDesc& floatType() {
    static const TypeDesc d = primitive(TypeKind::Float, "float");
    return d;
}
const TypeDesc& stringType() {
    static const TypeDesc d = primitive(TypeKind::String, "string");
    return d;
}
const TypeDesc& vec3Type() {
    static const TypeDesc d = primitive(TypeKind::Vec3, "vector");
    return d;
}
const TypeDesc& quatType() {
    static const TypeDesc d = primitive(TypeKind::Quat, "rotation");
    return d;
}

const TypeDesc& anyType() {
    static const TypeDesc d = primitive(TypeKind::Any, "value");
    return d;
}

bool enumHolds(const TypeDesc& type, long long number) {
    // The range check comes first because callers narrow the number to int once this returns true;
    // 4294967297, for one, would turn into 1.
    if (!std::in_range<int>(number)) return false;
    if (type.enumerators.empty()) return true;
    for (const auto& entry : type.enumerators)
        if (entry.second == number) return true;
    return false;
}

}  // namespace detail

std::string MethodDesc::signature() const {
    std::string text = name + "(";
    for (std::size_t i = 0; i < params.size(); ++i) text += (i ? ", " : "") + params[i]->name;
    return text + ")";
}

// The search goes from the derived type towards its bases, so a field hides one of the same name
// further up, and within one type the first declared wins. The pointer leads into the type's own
// field list.
const FieldDesc* TypeDesc::findField(std::string_view field) const {
    for (const TypeDesc* type = this; type; type = type->base)
        for (const FieldDesc& f : type->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodDesc* TypeDesc::findMethod(std::string_view method) const {
    for (const TypeDesc* type = this; type; type = type->base)
        for (const MethodDesc& m : type->methods)
            if (m.name == method) return &m;
    return nullptr;
}

// Compares addresses, not names: two descriptions with equal names are still different types.
bool TypeDesc::isA(const TypeDesc& other) const {
    for (const TypeDesc* type = this; type; type = type->base)
        if (type == &other) return true;
    return false;
}

const TypeDesc& TypeDesc::componentType() { return typeOf<Component>(); }

// ---------------------------------------------------------------------------------------------

Place Place::property(void* owner, const FieldDesc* field) {
    // m_address stays null for a property. That is why read() and write() look at m_property
    // before anything else, and why element() refuses a property that is an array.
    Place p;
    p.m_type = field->type;
    p.m_owner = owner;
    p.m_property = field;
    return p;
}

// The address must be that of the Tracked base, because detail::ownerAs casts back from exactly
// that pointer. The description is that of the object's actual type, so fields of a derived class
// can be reached too.
Place Place::ofTracked(Tracked& target) {
    return Place(static_cast<void*>(&target), &target.reflectedType());
}

namespace {

// Picks what a reference of type `target` should hold when it is given `given`: the object
// itself, or, for a reference to a component type, the first component of that type on it.
Tracked* fitReference(Tracked* given, const TypeDesc& target) {
    if (!given) return nullptr;
    // An exact fit is kept even when the object holds an earlier component of the same type.
    // Otherwise the search moves to the owning object, so a component given for a reference to
    // another component type ends up at its sibling of that type.
    if (given->reflectedType().isA(target)) return given;
    SceneObject* object = dynamic_cast<SceneObject*>(given);
    if (!object) {
        if (auto* component = dynamic_cast<Component*>(given)) object = &component->object();
    }
    if (!object) return nullptr;
    if (target.isA(typeOf<SceneObject>())) return object;
    for (Component* component : object->components())
        if (component->reflectedType().isA(target)) return component;
    return nullptr;
}

std::string expected(const TypeDesc& type, const Value& value) {
    return "expected " + type.name + ", found " + value.toString();
}

// Members every component and scene object offers without declaring them, to walk the hierarchy:
// a component's `object`, a scene object's `parent`, `childCount` and `children`. Read-only,
// and not fields of the type, so scene files cannot set them.
FieldDesc readOnlyProperty(std::string name, const TypeDesc& type, std::function<Value(const void*)> get) {
    FieldDesc field;
    field.name = std::move(name);
    field.type = &type;
    field.get = std::move(get);
    // The setter has to exist even though it only refuses, since Place::write calls it without a
    // check. With `address` left empty the field counts as a property.
    field.set = [what = field.name](void*, const Value&) { return what + " is read-only"; };
    return field;
}

const SceneObject& objectOf(const void* owner) { return *detail::ownerAs<SceneObject>(owner); }

// A root object has no parent, and its `parent` then reads as an empty value.
Value handleOf(const SceneObject* object) { return object ? Value(object->handleId()) : Value(); }

// A scene object's children as an array of read-only references.
const TypeDesc& childrenType() {
    using Children = std::vector<std::unique_ptr<SceneObject>>;
    // The slots of the list are owning pointers and not Ref objects, so this type brings its own
    // readRef. writeRef stays null, which Place::write reports as read-only; a write here would
    // otherwise have to replace the owner of a child.
    static const TypeDesc child = [] {
        TypeDesc desc;
        desc.kind = TypeKind::Ref;
        desc.name = "child object";
        desc.target = [] () -> const TypeDesc& { return typeOf<SceneObject>(); };
        desc.readRef = [](const void* slot) { return static_cast<const std::unique_ptr<SceneObject>*>(slot)->get()->handleId(); };
        return desc;
    }();
    static const TypeDesc children = [] {
        TypeDesc desc;
        desc.kind = TypeKind::Array;
        desc.name = "children";
        desc.element = &child;
        desc.size = [](const void* list) { return static_cast<const Children*>(list)->size(); };
        desc.at = [](void* list, std::size_t i) -> void* { return &(*static_cast<Children*>(list))[i]; };
        return desc;
    }();
    return children;
}

// Asked only after findField has failed, so a described field of the same name takes precedence. A
// component answers to `object` alone; its parent is reached in two steps, as `object` and then
// `parent`.
const FieldDesc* hierarchyField(const TypeDesc& type, std::string_view name) {
    static const FieldDesc object = readOnlyProperty("object", typeOf<Ref<SceneObject>>(), [](const void* owner) {
        return handleOf(&detail::ownerAs<Component>(owner)->object());
    });
    static const FieldDesc parent = readOnlyProperty("parent", typeOf<Ref<SceneObject>>(), [](const void* owner) {
        return handleOf(objectOf(owner).parent());
    });
    static const FieldDesc childCount = readOnlyProperty("childCount", typeOf<int>(), [](const void* owner) {
        return Value(static_cast<long long>(objectOf(owner).children().size()));
    });
    // Unlike its neighbours this one has an address and no getter, because element() can index
    // only an array that has storage to point into.
    static const FieldDesc children = [] {
        FieldDesc field;
        field.name = "children";
        field.type = &childrenType();
        field.address = [](void* owner) -> void* {
            return const_cast<void*>(static_cast<const void*>(&objectOf(owner).children()));
        };
        return field;
    }();
    if (type.isComponent()) return name == "object" ? &object : nullptr;
    if (!type.isA(typeOf<SceneObject>())) return nullptr;
    for (const FieldDesc* field : {&parent, &childCount, &children})
        if (field->name == name) return field;
    return nullptr;
}

}  // namespace


Value Place::read() const {
    if (m_property) return m_property->get(m_owner);
    if (!m_type || !m_address) return Value();
    switch (m_type->kind) {
        case TypeKind::Bool: return Value(*static_cast<const bool*>(m_address));
        case TypeKind::Int:
        case TypeKind::Enum: return Value(*static_cast<const int*>(m_address));
        case TypeKind::Float: return Value(*static_cast<const float*>(m_address));
        case TypeKind::String: return Value(*static_cast<const std::string*>(m_address));
        case TypeKind::Vec3: return Value(*static_cast<const Vec3*>(m_address));
        case TypeKind::Any: return *static_cast<const Value*>(m_address);
        // A handle whose target is gone reads as an empty value, the same as a reference that was
        // never set.
        case TypeKind::Ref: {
            HandleId id = m_type->readRef(m_address);
            return resolveHandle(id) ? Value(id) : Value();
        }
        // These have no form as a single value here. Records and arrays are read by stepping into
        // them; a rotation can be written as angles but does not read back.
        case TypeKind::Quat:
        case TypeKind::Record:
        case TypeKind::Array: return Value();
    }
    return Value();
}

// Each case converts and checks before it stores, so a refused value leaves the stored field as it
// was.
std::string Place::write(const Value& value) const {
    if (m_property) return m_property->set(m_owner, value);
    if (!m_type || !m_address) return "nothing to write to";
    switch (m_type->kind) {
        case TypeKind::Bool: {
            auto b = value.asBool();
            if (!b) return expected(*m_type, value);
            *static_cast<bool*>(m_address) = *b;
            return {};
        }
        case TypeKind::Int: {
            auto i = value.asInt32();
            if (!i) return expected(*m_type, value);
            *static_cast<int*>(m_address) = *i;
            return {};
        }
        case TypeKind::Float: {
            auto f = value.asFiniteFloat();
            // The hint is added only when the value is a number that fails as a finite float; for
            // other kinds the plain message says enough.
            if (!f) return expected(*m_type, value) + (value.asFloat() ? " (a finite float)" : "");
            *static_cast<float*>(m_address) = *f;
            return {};
        }
        case TypeKind::String: {
            auto s = value.asString();
            if (!s) return expected(*m_type, value);
            *static_cast<std::string*>(m_address) = *s;
            return {};
        }
        case TypeKind::Vec3: {
            auto v = value.asVec3();
            if (!v || !isFinite(*v)) return expected(*m_type, value);
            *static_cast<Vec3*>(m_address) = *v;
            return {};
        }
        case TypeKind::Any: {
            auto f = value.asFloat();
            if (f && !std::isfinite(*f)) return "expected a finite number, found " + value.toString();
            *static_cast<Value*>(m_address) = value;
            return {};
        }
        case TypeKind::Quat: {
            // The angles are x, y, z in degrees as Quat::euler takes them. For example (0, 90, 0)
            // is stored as about (0, 0.707, 0, 0.707), a yaw that turns +z onto +x.
            auto v = value.asVec3();
            if (!v || !isFinite(*v)) return "expected a rotation as three angles in degrees, found " + value.toString();
            *static_cast<Quat*>(m_address) = Quat::euler(*v);
            return {};
        }
        case TypeKind::Enum: {
            // A number is tried first and must be one that the enumeration holds, which also makes
            // the cast to int lossless. Anything else is tried as a name, and if that fails too
            // the message lists the names there are.
            if (auto i = value.asInt(); i && detail::enumHolds(*m_type, *i)) {
                *static_cast<int*>(m_address) = static_cast<int>(*i);
                return {};
            }
            if (auto s = value.asString()) {
                for (const auto& [name, number] : m_type->enumerators)
                    if (name == *s) {
                        *static_cast<int*>(m_address) = number;
                        return {};
                    }
            }
            std::string names;
            for (const auto& [name, number] : m_type->enumerators) names += (names.empty() ? "" : ", ") + name;
            return expected(*m_type, value) + (names.empty() ? "" : " (one of " + names + ")");
        }
        case TypeKind::Ref: {
            auto id = value.asRef();
            if (!id) return "expected a reference, found " + value.toString();
            if (!m_type->writeRef) return "a " + m_type->name + " is read-only";
            // An empty handle clears the reference and needs no type check. It must be caught
            // before fitReference, where it would look like a target of the wrong type.
            if (*id == HandleId{}) {
                m_type->writeRef(m_address, {});
                return {};
            }
            const TypeDesc& target = m_type->target();
            Tracked* fitted = fitReference(resolveHandle(*id), target);
            if (!fitted) return "expected a reference to " + target.name + ", found " + value.toString();
            // The handle stored may differ from the one given: an object given for a component
            // reference is replaced by its matching component.
            m_type->writeRef(m_address, fitted->handleId());
            return {};
        }
        case TypeKind::Record:
        case TypeKind::Array: return "a " + m_type->name + " cannot be set as one value";
    }
    return "unknown field type";
}

Place Place::followReference(std::string& error) const {
    // Going through read() makes this work for reference properties as well as for stored
    // references.
    Value held = read();
    Tracked* target = resolveHandle(held.asRef().value_or(HandleId{}));
    if (!target) {
        error = "the reference is empty";
        return {};
    }
    return ofTracked(*target);
}

Place Place::member(std::string_view name, std::string& error) const {
    // An empty Place leaves `error` alone, so in a chain of steps the message of the one that
    // failed survives.
    if (!m_type) return {};
    if (m_type->kind == TypeKind::Ref) {
        Place target = followReference(error);
        return target ? target.member(name, error) : Place{};
    }
    // A property has no storage, so there is no address from which a field inside it could be
    // reached, even if its type is a record.
    if (m_type->kind != TypeKind::Record || m_property) {
        error = "a " + m_type->name + " has no field " + std::string(name);
        return {};
    }
    const FieldDesc* field = m_type->findField(name);
    if (!field) field = hierarchyField(*m_type, name);
    if (!field) {
        error = m_type->name + " has no field " + std::string(name);
        return {};
    }
    // The address of this record becomes the owner that the property's getter and setter receive;
    // for an object or component it is already the Tracked pointer they expect.
    if (field->isProperty()) return property(m_address, field);
    return Place(field->address(m_address), field->type);
}

Place Place::element(std::size_t index, std::string& error) const {
    if (!m_type) return {};
    if (m_type->kind == TypeKind::Ref) {
        Place target = followReference(error);
        return target ? target.element(index, error) : Place{};
    }
    if (m_type->kind != TypeKind::Array || !m_address) {
        error = "a " + m_type->name + " is not an array";
        return {};
    }
    std::size_t size = m_type->size(m_address);
    // The index is unsigned, so one bound is enough. Index 3 in an array of 3 is refused with
    // "index 3 is outside the array of 3".
    if (index >= size) {
        error = "index " + std::to_string(index) + " is outside the array of " + std::to_string(size);
        return {};
    }
    return Place(m_type->at(m_address, index), m_type->element);
}

// ---------------------------------------------------------------------------------------------

bool callMethod(Component& component, std::string_view method, std::span<const Value> args,
                Value* result) {
    const TypeDesc& type = component.reflectedType();
    const MethodDesc* found = type.findMethod(method);
    if (!found) {
        Log::write(describeTracked(component) + ": " + type.name + " has no method " + std::string(method) +
                   " to call by name");
        return false;
    }
    Value ignored;
    // The argument count and then each argument are checked before the method runs, so an error
    // text means that it did not run and that `result` was not touched. Two arguments for a method
    // with one parameter give "takes 1 argument(s), got 2".
    std::string error = found->call(static_cast<Tracked*>(&component), args, result ? *result : ignored);
    if (!error.empty()) {
        Log::write(describeTracked(component) + ": cannot call " + type.name + "." + found->signature() +
                   ": " + error);
        return false;
    }
    return true;
}

std::string describeTracked(const Tracked& target) {
    if (auto* object = dynamic_cast<const SceneObject*>(&target)) return object->path();
    if (auto* component = dynamic_cast<const Component*>(&target))
        return component->object().path() + " (" + component->reflectedType().name + ")";
    // Something tracked that is neither a scene object nor a component has no path to show, so its
    // type name has to do.
    return target.reflectedType().name;
}

// ---------------------------------------------------------------------------------------------

TypeRegistry& TypeRegistry::global() {
    // Created on the first call, so registration does not depend on the order in which static
    // objects are initialised.
    static TypeRegistry registry;
    return registry;
}

const TypeDesc* TypeRegistry::findComponent(std::string_view name) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = m_components.find(name);
    return it == m_components.end() ? nullptr : it->second;
}

// The names come out sorted, because the map keeps its keys in order, whatever the order of
// registration.
std::vector<std::string> TypeRegistry::componentNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_components) names.push_back(entry.first);
    return names;
}

}  // namespace zandor
