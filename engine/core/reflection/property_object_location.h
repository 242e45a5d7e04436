#pragma once
// Where the object-valued kinds find their value in the owner, whatever the member's declared
// type (cFoo*, cWPtr, cMPtrArray<cFoo>, an embedded cBar).
//
// A declaring class passes member pointers and member functions of its own types; a location
// keeps them type-erased (member pointers convert to one common type and back, which keeps
// their value) together with the functions instantiated for the real types, so the kinds stay
// non-template and read and store cObject pointers only.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstring>
#include <type_traits>

class cProperty;

namespace object_location {

using AnyMember = char cObject::*;
using AnyFunction = void (cObject::*)();

template <typename M, typename C>
AnyMember Erase(M C::*member)
{
    static_assert(std::is_base_of_v<cObject, C>);
    return reinterpret_cast<AnyMember>(static_cast<M cObject::*>(member));
}

template <typename M>
M& At(const cObject* owner, AnyMember member)
{
    return const_cast<cObject*>(owner)->*reinterpret_cast<M cObject::*>(member);
}

// Member function pointers are kept as the bytes of their own type (one size for all of them),
// not cast between function types.
template <typename F>
AnyFunction EraseFunction(F function)
{
    static_assert(sizeof(F) == sizeof(AnyFunction) && std::is_trivially_copyable_v<F>);
    AnyFunction erased;
    std::memcpy(&erased, &function, sizeof erased);
    return erased;
}

template <typename F>
F RestoreFunction(AnyFunction erased)
{
    F function;
    std::memcpy(&function, &erased, sizeof function);
    return function;
}

// Whether a member typed for `cls` (null: any object) can hold `object`: null, or an object of
// that class.
inline bool CanHold(const cClassRecord* cls, const cObject* object)
{
    return object == nullptr || cls == nullptr || object->IsA(cls);
}

}  // namespace object_location

// Implemented by the object kinds whose member is typed (cFoo*, cMPtrArray<cFoo>): every object
// they store must be a TargetClass, because their stores cast to that type. The kinds store an
// object of another class as none; the loader refuses any such object a file puts there.
class cObjectTargetClass {
public:
    // The class an object must derive from; null: any object.
    virtual const cClassRecord* TargetClass() const = 0;

    // Whether the property record `kind` may hold `object`: null, a kind without target class,
    // or an object of that class. An inherited record (property_inherited.h) answers for the
    // ancestor record it stores through.
    static bool Accepts(const cProperty& kind, const cObject* object);

protected:
    ~cObjectTargetClass() = default;
};

// A member of type View (or derived from it) embedded in the owner, or a getter returning its
// address. Null location: null.
template <typename View>
class cMemberLocation {
public:
    cMemberLocation() = default;
    template <typename C, typename M>
    cMemberLocation(M C::*member)
        : m_member(object_location::Erase(member)), m_get(&FromMember<M>)
    {
        static_assert(std::is_base_of_v<View, M>);
    }
    template <typename C, typename M>
    cMemberLocation(M* (C::*getter)() const)
        : m_function(object_location::EraseFunction(getter)), m_get(&FromGetter<C, M>)
    {
        static_assert(std::is_base_of_v<View, M>);
    }

    bool IsSet() const { return m_get != nullptr; }
    View* Get(const cObject* owner) const { return m_get != nullptr ? m_get(*this, owner) : nullptr; }

private:
    template <typename M>
    static View* FromMember(const cMemberLocation& location, const cObject* owner)
    {
        return &object_location::At<M>(owner, location.m_member);
    }
    template <typename C, typename M>
    static View* FromGetter(const cMemberLocation& location, const cObject* owner)
    {
        auto getter = object_location::RestoreFunction<M* (C::*)() const>(location.m_function);
        return (static_cast<const C*>(owner)->*getter)();
    }

    object_location::AnyMember m_member = nullptr;
    object_location::AnyFunction m_function = nullptr;
    View* (*m_get)(const cMemberLocation&, const cObject*) = nullptr;
};

// A reference to one object: a pointer member (T*), a weak-pointer member (cWPtr), either with a
// setter, or a getter and a setter. Reads give the object; stores go through the setter when
// there is one, else to the member (a weak pointer re-links). A location without setter or
// member ignores stores. Stores cast to T: TargetClass is T's class (the setter's T when there
// is a setter; null for a weak pointer without setter), and any other object is stored as none.
class cObjectPointerLocation {
public:
    cObjectPointerLocation() = default;
    template <typename C, typename T>
    cObjectPointerLocation(T* C::*member)
        : m_member(object_location::Erase(member)), m_get(&FromPointer<T>), m_set(&ToPointer<T>), m_class(&T::Class)
    {
    }
    template <typename C>
    cObjectPointerLocation(cWPtr C::*member)
        : m_member(object_location::Erase(member)), m_get(&FromWeak), m_set(&ToWeak)
    {
    }
    template <typename C, typename M, typename T>
    cObjectPointerLocation(M C::*member, void (C::*setter)(T*)) : cObjectPointerLocation(member)
    {
        m_setter = object_location::EraseFunction(setter);
        m_set = &ThroughSetter<C, T>;
        m_class = &T::Class;
    }
    template <typename C, typename T>
    cObjectPointerLocation(T* (C::*getter)() const, void (C::*setter)(T*))
        : m_getter(object_location::EraseFunction(getter)),
          m_setter(object_location::EraseFunction(setter)),
          m_get(&ThroughGetter<C, T>),
          m_set(setter != nullptr ? &ThroughSetter<C, T> : nullptr),
          m_class(&T::Class)
    {
    }

    bool IsSet() const { return m_get != nullptr; }
    bool HasSetter() const { return m_setter != nullptr; }
    const cClassRecord* TargetClass() const { return m_class != nullptr ? m_class() : nullptr; }
    // Whether a store may take the object: null, or an object of TargetClass.
    bool Accepts(const cObject* object) const { return object_location::CanHold(TargetClass(), object); }
    cObject* Get(const cObject* owner) const { return m_get != nullptr ? m_get(*this, owner) : nullptr; }
    // An object that the store does not accept is stored as none.
    void Set(cObject* owner, cObject* object) const
    {
        if (m_set != nullptr) {
            m_set(*this, owner, Accepts(object) ? object : nullptr);
        }
    }

private:
    template <typename T>
    static cObject* FromPointer(const cObjectPointerLocation& location, const cObject* owner)
    {
        return object_location::At<T*>(owner, location.m_member);
    }
    template <typename T>
    static void ToPointer(const cObjectPointerLocation& location, cObject* owner, cObject* object)
    {
        object_location::At<T*>(owner, location.m_member) = static_cast<T*>(object);
    }
    static cObject* FromWeak(const cObjectPointerLocation& location, const cObject* owner)
    {
        return object_location::At<cWPtr>(owner, location.m_member).Get();
    }
    static void ToWeak(const cObjectPointerLocation& location, cObject* owner, cObject* object)
    {
        object_location::At<cWPtr>(owner, location.m_member).Assign(object);
    }
    template <typename C, typename T>
    static cObject* ThroughGetter(const cObjectPointerLocation& location, const cObject* owner)
    {
        auto getter = object_location::RestoreFunction<T* (C::*)() const>(location.m_getter);
        return (static_cast<const C*>(owner)->*getter)();
    }
    template <typename C, typename T>
    static void ThroughSetter(const cObjectPointerLocation& location, cObject* owner, cObject* object)
    {
        auto setter = object_location::RestoreFunction<void (C::*)(T*)>(location.m_setter);
        (static_cast<C*>(owner)->*setter)(static_cast<T*>(object));
    }

    object_location::AnyMember m_member = nullptr;
    object_location::AnyFunction m_getter = nullptr;
    object_location::AnyFunction m_setter = nullptr;
    cObject* (*m_get)(const cObjectPointerLocation&, const cObject*) = nullptr;
    void (*m_set)(const cObjectPointerLocation&, cObject*, cObject*) = nullptr;
    cClassRecord* (*m_class)() = nullptr;
};
