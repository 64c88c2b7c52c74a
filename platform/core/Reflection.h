#pragma once

#include <cassert>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/ComponentPool.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace zandor {

class Component;
class SceneObject;

// What reflection knows of a type: enough for scene files to set fields, scenario scripts to read
// and write them through references, records and arrays, and calls by method name to convert
// their arguments. Built once per C++ type by typeOf<T>() and never freed.
enum class TypeKind { Bool, Int, Float, String, Vec3, Quat, Enum, Record, Array, Ref, Any };

struct TypeDesc;

struct FieldDesc {
    std::string name;
    const TypeDesc* type = nullptr;
    bool isStatic = false;
    // Storage of the field inside its owner; for a static field the owner is ignored.
    std::function<void*(void* owner)> address;
    // A property has no storage of its own: reads and writes go through these. The setter returns
    // an error message, empty on success.
    std::function<Value(const void* owner)> get;
    std::function<std::string(void* owner, const Value& value)> set;

    bool isProperty() const { return !address; }
};

struct MethodDesc {
    std::string name;
    std::vector<const TypeDesc*> params;
    // Converts and checks the arguments, then calls; returns an error message, empty on success.
    std::function<std::string(void* self, std::span<const Value> args, Value& result)> call;

    std::string signature() const;   // "setObjectivePanel(string, string, int)"
};

struct TypeDesc {
    TypeKind kind = TypeKind::Record;
    std::string name;

    // Records and components.
    const TypeDesc* base = nullptr;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    std::function<std::unique_ptr<Component>()> createComponent;   // set for registered components

    // Arrays (std::vector of the element type).
    const TypeDesc* element = nullptr;
    std::function<std::size_t(const void*)> size;
    std::function<void*(void*, std::size_t)> at;
    std::function<void(void*, std::size_t)> resize;

    // References: the type they point at, resolved lazily because a type may refer to itself.
    const TypeDesc& (*target)() = nullptr;
    HandleId (*readRef)(const void*) = nullptr;
    void (*writeRef)(void*, HandleId) = nullptr;

    // Enumerations: stored as int; scene files may use the names.
    std::vector<std::pair<std::string, int>> enumerators;

    const FieldDesc* findField(std::string_view field) const;     // own fields, then the base's
    const MethodDesc* findMethod(std::string_view method) const;
    bool isA(const TypeDesc& other) const;                         // this type or one of its bases
    bool isComponent() const { return static_cast<bool>(createComponent) || isA(componentType()); }

    static const TypeDesc& componentType();
};

// A place that holds a value: a field of an object, an element of an array, or a whole object
// reached through a reference. Scenario paths and scene files walk from place to place.
class Place {
public:
    Place() = default;
    Place(void* address, const TypeDesc* type) : m_address(address), m_type(type) {}
    static Place property(void* owner, const FieldDesc* field);
    static Place ofTracked(Tracked& target);

    explicit operator bool() const { return m_type != nullptr; }
    const TypeDesc& type() const { return *m_type; }
    void* address() const { return m_address; }

    Value read() const;
    std::string write(const Value& value) const;   // error message, empty on success

    // Steps into a field, an array element, or through a reference to what it names. Each
    // returns an empty Place and sets `error` when the step is not possible.
    Place member(std::string_view name, std::string& error) const;
    Place element(std::size_t index, std::string& error) const;

private:
    Place followReference(std::string& error) const;

    void* m_address = nullptr;
    const TypeDesc* m_type = nullptr;
    void* m_owner = nullptr;                  // for properties
    const FieldDesc* m_property = nullptr;
};

// Calls a method by name on a component; an unknown name or wrong arguments give one log line
// naming the object and nothing else. Returns whether the method ran.
bool callMethod(Component& component, std::string_view method, std::span<const Value> args = {},
                Value* result = nullptr);

// "/Root/Child (Type)" for messages.
std::string describeTracked(const Tracked& target);

// ---------------------------------------------------------------------------------------------
// Building type descriptions.

template <class T>
const TypeDesc& typeOf();

template <class T>
class TypeBuilder;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class T>
concept Describable = requires(TypeBuilder<T>& builder) { T::describe(builder); };

namespace detail {

const TypeDesc& boolType();
const TypeDesc& intType();
const TypeDesc& floatType();
const TypeDesc& stringType();
const TypeDesc& vec3Type();
const TypeDesc& quatType();
const TypeDesc& anyType();

// Whether an enumeration holds this number: one of its enumerators, or any int when it names none.
bool enumHolds(const TypeDesc& type, long long number);

// Converts a loose value to a parameter type; false when it does not fit: the wrong kind, a
// number outside the type's range or not one of an enumeration's values, a float that is not
// finite.
template <class P>
bool fromValue(const Value& value, P& out) {
    if constexpr (std::is_same_v<P, Value>) {
        out = value;
        return true;
    } else if constexpr (std::is_same_v<P, bool>) {
        auto b = value.asBool();
        if (b) out = *b;
        return b.has_value();
    } else if constexpr (std::is_enum_v<P>) {
        auto i = value.asInt();
        if (!i || !enumHolds(typeOf<P>(), *i)) return false;
        out = static_cast<P>(*i);
        return true;
    } else if constexpr (std::is_integral_v<P>) {
        auto i = value.asInt();
        if (!i || !std::in_range<P>(*i)) return false;
        out = static_cast<P>(*i);
        return true;
    } else if constexpr (std::is_same_v<P, float>) {
        auto f = value.asFiniteFloat();
        if (f) out = *f;
        return f.has_value();
    } else if constexpr (std::is_floating_point_v<P>) {
        auto f = value.asFloat();
        if (!f || !std::isfinite(*f)) return false;
        out = static_cast<P>(*f);
        return true;
    } else if constexpr (std::is_same_v<P, std::string>) {
        auto s = value.asString();
        if (s) out = *s;
        return s.has_value();
    } else if constexpr (std::is_same_v<P, Vec3>) {
        auto v = value.asVec3();
        if (!v || !isFinite(*v)) return false;
        out = *v;
        return true;
    } else if constexpr (IsRef<P>::value) {
        Place place(&out, &typeOf<P>());
        return place.write(value).empty();
    } else {
        static_assert(sizeof(P) == 0, "this parameter type cannot be called by name");
    }
}

template <class R>
Value toValue(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_enum_v<D>) {
        return Value(static_cast<long long>(r));
    } else if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, std::string> ||
                         std::is_same_v<D, Vec3> || std::is_arithmetic_v<D>) {
        return Value(std::forward<R>(r));
    } else if constexpr (IsRef<D>::value) {
        return Value(r.id());
    } else {
        return Value();   // records are not returned by value through calls by name
    }
}

// Reflected owners that are scene objects or components are passed as their Tracked base, so
// that the cast back is right whatever else the class derives from.
template <class T>
T* ownerAs(void* owner) {
    if constexpr (std::is_base_of_v<Tracked, T>)
        return static_cast<T*>(static_cast<Tracked*>(owner));
    else
        return static_cast<T*>(owner);
}

template <class T>
const T* ownerAs(const void* owner) {
    return ownerAs<T>(const_cast<void*>(owner));
}

template <class... A, class Self, class F, std::size_t... I>
std::string invoke(Self& self, F fn, std::span<const Value> args, Value& result,
                   std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> converted;
    std::size_t firstBad = sizeof...(A);
    auto convert = [&](std::size_t index, const Value& value, auto& out) {
        if (firstBad == sizeof...(A) && !fromValue(value, out)) firstBad = index;
    };
    (convert(I, args[I], std::get<I>(converted)), ...);
    (void)convert;   // unused by methods without parameters
    if (firstBad != sizeof...(A))
        return "argument " + std::to_string(firstBad + 1) + " is " + args[firstBad].toString() + ", expected " +
               std::vector<std::string>{typeOf<std::decay_t<A>>().name...}[firstBad];
    using R = std::invoke_result_t<F, Self&, A...>;
    if constexpr (std::is_void_v<R>) {
        std::invoke(fn, self, std::get<I>(converted)...);
        result = Value();
    } else {
        result = toValue(std::invoke(fn, self, std::get<I>(converted)...));
    }
    return {};
}

template <class T>
void buildRecord(TypeDesc& desc);

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& desc) : m_desc(desc) {}

    TypeBuilder& named(std::string name) {
        m_desc.name = std::move(name);
        return *this;
    }

    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& base() {
        m_desc.base = &typeOf<B>();
        return *this;
    }

    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, M C::*member) {
        FieldDesc f;
        f.name = std::move(name);
        f.type = &typeOf<M>();
        f.address = [member](void* owner) -> void* { return &(detail::ownerAs<T>(owner)->*member); };
        m_desc.fields.push_back(std::move(f));
        return *this;
    }

    template <class M>
    TypeBuilder& staticField(std::string name, M* storage) {
        FieldDesc f;
        f.name = std::move(name);
        f.type = &typeOf<M>();
        f.isStatic = true;
        f.address = [storage](void*) -> void* { return storage; };
        m_desc.fields.push_back(std::move(f));
        return *this;
    }

    // A computed field. Without a setter it is read-only.
    template <class M>
    TypeBuilder& property(std::string name, std::function<M(const T&)> get,
                          std::function<void(T&, M)> set = {}) {
        FieldDesc f;
        f.name = std::move(name);
        f.type = &typeOf<M>();
        f.get = [get](const void* owner) { return detail::toValue(get(*detail::ownerAs<T>(owner))); };
        std::string fieldName = f.name;
        f.set = [set, fieldName](void* owner, const Value& value) -> std::string {
            if (!set) return fieldName + " is read-only";
            M converted{};
            if (!detail::fromValue(value, converted)) return "expected " + typeOf<M>().name + ", found " + value.toString();
            set(*detail::ownerAs<T>(owner), converted);
            return {};
        };
        m_desc.fields.push_back(std::move(f));
        return *this;
    }

    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& method(std::string name, R (C::*fn)(A...)) {
        return addMethod<A...>(std::move(name), fn);
    }

    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    TypeBuilder& method(std::string name, R (C::*fn)(A...) const) {
        return addMethod<A...>(std::move(name), fn);
    }

    template <class E>
        requires std::is_enum_v<T>
    TypeBuilder& enumerator(std::string name, E value) {
        m_desc.enumerators.emplace_back(std::move(name), static_cast<int>(value));
        return *this;
    }

private:
    template <class... A, class F>
    TypeBuilder& addMethod(std::string name, F fn) {
        MethodDesc m;
        m.name = std::move(name);
        m.params = {&typeOf<std::decay_t<A>>()...};
        m.call = [fn](void* self, std::span<const Value> args, Value& result) -> std::string {
            if (args.size() != sizeof...(A))
                return "takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                       std::to_string(args.size());
            return detail::invoke<A...>(*detail::ownerAs<T>(self), fn, args, result,
                                        std::index_sequence_for<A...>{});
        };
        m_desc.methods.push_back(std::move(m));
        return *this;
    }

    TypeDesc& m_desc;
};

namespace detail {

template <class T>
void buildRecord(TypeDesc& desc) {
    desc.kind = TypeKind::Record;
    if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>)
        desc.base = &TypeDesc::componentType();
    TypeBuilder<T> builder(desc);
    T::describe(builder);
}

template <class E>
void buildEnum(TypeDesc& desc) {
    static_assert(sizeof(E) == sizeof(int), "reflected enumerations are stored as int");
    desc.kind = TypeKind::Enum;
    if constexpr (requires(TypeBuilder<E>& b) { describeEnum(b); }) {
        TypeBuilder<E> builder(desc);
        describeEnum(builder);
    }
}

template <class E>
void buildArray(TypeDesc& desc) {
    using V = std::vector<E>;
    desc.kind = TypeKind::Array;
    desc.element = &typeOf<E>();
    desc.name = desc.element->name + "[]";
    desc.size = [](const void* v) { return static_cast<const V*>(v)->size(); };
    desc.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
    desc.resize = [](void* v, std::size_t n) { static_cast<V*>(v)->resize(n); };
}

}  // namespace detail

template <class T>
const TypeDesc& typeOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return detail::boolType();
    } else if constexpr (std::is_same_v<T, int>) {
        return detail::intType();
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::floatType();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return detail::stringType();
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return detail::vec3Type();
    } else if constexpr (std::is_same_v<T, Quat>) {
        return detail::quatType();
    } else if constexpr (std::is_same_v<T, Value>) {
        return detail::anyType();
    } else {
        // Built on first use. The pointer is published before the description is filled in, so a
        // type that refers to itself (through a reference or array) finds it.
        static TypeDesc desc;
        static bool started = false;
        if (!started) {
            started = true;
            if constexpr (std::is_enum_v<T>) {
                detail::buildEnum<T>(desc);
            } else if constexpr (IsVector<T>::value) {
                detail::buildArray<typename IsVector<T>::Element>(desc);
            } else if constexpr (IsRef<T>::value) {
                desc.kind = TypeKind::Ref;
                desc.target = [] () -> const TypeDesc& { return typeOf<typename IsRef<T>::Target>(); };
                desc.name = "reference";
                desc.readRef = [](const void* r) { return static_cast<const T*>(r)->id(); };
                desc.writeRef = [](void* r, HandleId id) { *static_cast<T*>(r) = T::fromId(id); };
            } else if constexpr (Describable<T>) {
                detail::buildRecord<T>(desc);
            } else {
                static_assert(sizeof(T) == 0, "give this type a static describe(TypeBuilder<T>&)");
            }
        }
        return desc;
    }
}

// The component types the engine can create by name (scene files, scenario scripts). Each
// subsystem registers its types explicitly; nothing registers itself.
class TypeRegistry {
public:
    static TypeRegistry& global();

    template <class T>
        requires std::is_base_of_v<Component, T>
    void registerComponent() {
        auto& desc = const_cast<TypeDesc&>(typeOf<T>());
        assert(!desc.name.empty() && "name the type in its describe()");
        desc.createComponent = [] { return std::unique_ptr<Component>(ComponentPool::make<T>()); };
        m_components[desc.name] = &desc;
    }

    const TypeDesc* findComponent(std::string_view name) const;
    std::vector<std::string> componentNames() const;

private:
    std::map<std::string, const TypeDesc*, std::less<>> m_components;
};

}  // namespace zandor
