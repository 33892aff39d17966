/*
 * Builds runtime class descriptions for the generic collection interfaces, one per set of type
 * arguments. ZzCreateClass passes the name, the argument classes and the RegisterMembers callback
 * to GenericInterface, and the callback then adds base interfaces and abstract methods to the
 * builder. The structs hold no data and declare no callable C++ collection methods; the members
 * exist only as registered names and signatures. Bases chain from IList or IDictionary through
 * ICollection and IEnumerable to the plain interface.
 */
#pragma once
// The typed collection interfaces of System.Collections.Generic: IEnumerable<T>, IEnumerator<T>,
// ICollection<T>, IList<T> and IDictionary<K,V>, one closed interface per argument list. A class names them
// with ZZ_IMPLEMENTS and registers methods of the same names; calls through the interface reach
// those methods (GetVirtualMethod matches by name and parameters). Each typed interface also
// stands for its plain counterparts (IEnumerable, IEnumerator, IDisposable).

#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Enumerable.h"
#include "platform/runtime/KeyValuePair.h"
#include "platform/runtime/ManagedArray.h"
#include "platform/runtime/Registration.h"

namespace System::Collections::Generic
{
namespace detail
{
// Self supplies the member callback, so each interface template needs only its name and arguments.
// The number after the backtick in name must equal the count of arguments, as in "IDictionary`2"
// with two.
template <class Self> Managed::Class* GenericInterface(const char* name, std::initializer_list<Managed::Class*> arguments)
{
    return Managed::detail::CreateGenericInstance("System.Collections.Generic", name, arguments, 0, &Self::RegisterMembers);
}
} // namespace detail

template <class T> struct IEnumerator : System::Object
{
    using ZzSelf = IEnumerator;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass() { return detail::GenericInterface<IEnumerator>("IEnumerator`1", {Managed::ClassOfType<T>()}); }
    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        // MoveNext is not registered here; it comes with the plain enumerator interface. Only the
        // typed get_Current is added.
        builder.AddInterface(Managed::ClassOf<System::Collections::IEnumerator>());
        builder.AddInterface(Managed::ClassOf<System::IDisposable>());
        builder.AddAbstractMethod<T()>("get_Current");
    }
};

template <class T> struct IEnumerable : System::Object
{
    using ZzSelf = IEnumerable;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass() { return detail::GenericInterface<IEnumerable>("IEnumerable`1", {Managed::ClassOfType<T>()}); }
    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        builder.AddInterface(Managed::ClassOf<System::Collections::IEnumerable>());
        // Differs from the plain GetEnumerator only in its result. Since lookup goes by name and
        // parameters, one method registered by the collection answers both.
        builder.AddAbstractMethod<IEnumerator<T>*()>("GetEnumerator");
    }
};

template <class T> struct ICollection : System::Object
{
    using ZzSelf = ICollection;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass() { return detail::GenericInterface<ICollection>("ICollection`1", {Managed::ClassOfType<T>()}); }
    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        // Naming IEnumerable<T> is enough to bring in the plain IEnumerable as well, because that
        // interface adds it in its own RegisterMembers.
        builder.AddInterface(Managed::ClassOf<IEnumerable<T>>());
        // The strings are what lookup compares, so an implementing class must register exactly
        // these names, accessor prefixes included, with the same parameters.
        builder.AddAbstractMethod<int32_t()>("get_Count");
        builder.AddAbstractMethod<bool()>("get_IsReadOnly");
        builder.AddAbstractMethod<void(T)>("Add");
        builder.AddAbstractMethod<void()>("Clear");
        builder.AddAbstractMethod<bool(T)>("Contains");
        builder.AddAbstractMethod<void(Managed::Array<T>*, int32_t)>("CopyTo");
        builder.AddAbstractMethod<bool(T)>("Remove");
    }
};

template <class T> struct IList : System::Object
{
    using ZzSelf = IList;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass() { return detail::GenericInterface<IList>("IList`1", {Managed::ClassOfType<T>()}); }
    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        // Only the members that work by position are added below; counting, adding and searching
        // come from ICollection<T>.
        builder.AddInterface(Managed::ClassOf<ICollection<T>>());
        builder.AddAbstractMethod<T(int32_t)>("get_Item");
        builder.AddAbstractMethod<void(int32_t, T)>("set_Item");
        builder.AddAbstractMethod<int32_t(T)>("IndexOf");
        builder.AddAbstractMethod<void(int32_t, T)>("Insert");
        builder.AddAbstractMethod<void(int32_t)>("RemoveAt");
    }
};

template <class K, class V> struct IDictionary : System::Object
{
    using ZzSelf = IDictionary;
    static constexpr bool kZzCustomClass = true;
    static Managed::Class* ZzCreateClass()
    {
        return detail::GenericInterface<IDictionary>("IDictionary`2", {Managed::ClassOfType<K>(), Managed::ClassOfType<V>()});
    }
    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        // A dictionary is also a collection of its pairs, so enumerating it yields KeyValuePair<K,
        // V>.
        builder.AddInterface(Managed::ClassOf<ICollection<KeyValuePair<K, V>>>());
        builder.AddAbstractMethod<V(K)>("get_Item");
        builder.AddAbstractMethod<void(K, V)>("set_Item");
        builder.AddAbstractMethod<ICollection<K>*()>("get_Keys");
        builder.AddAbstractMethod<ICollection<V>*()>("get_Values");
        builder.AddAbstractMethod<bool(K)>("ContainsKey");
        // Add and Remove also arrive from the pair collection under the same names. The parameters
        // tell them apart: Add(K, V) beside Add(pair), and Remove(K) beside Remove(pair).
        builder.AddAbstractMethod<void(K, V)>("Add");
        builder.AddAbstractMethod<bool(K)>("Remove");
        // The value comes back through the reference, leaving the bool result to say whether the
        // key was found.
        builder.AddAbstractMethod<bool(K, V&)>("TryGetValue");
    }
};
} // namespace System::Collections::Generic
