#pragma once
// System.Collections.Generic.KeyValuePair<K,V>: a value type of one key and one value, as
// dictionaries hand out their entries. Boxed pairs and arrays of pairs keep their references
// visible to the collector.

#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Registration.h"

#include <cstddef>

namespace System::Collections::Generic
{
template <class K, class V> struct KeyValuePair
{
    using ZzSelf = KeyValuePair;
    static constexpr bool kZzCustomClass = true;

    K m_Key;
    V m_Value;

    static KeyValuePair Make(K key, V value) { return KeyValuePair{key, value}; }
    K get_Key() const { return m_Key; }
    V get_Value() const { return m_Value; }

    static Managed::Class* ZzCreateClass()
    {
        return Managed::detail::CreateGenericInstance("System.Collections.Generic", "KeyValuePair`2",
                                                      {Managed::ClassOfType<K>(), Managed::ClassOfType<V>()},
                                                      sizeof(KeyValuePair), &RegisterMembers);
    }

private:
    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        using namespace Managed;
        ZZ_OFFSETOF_BEGIN
        builder.AddField("key", TypeOf<K>(), offsetof(KeyValuePair, m_Key), kFieldAttrPrivate);
        builder.AddField("value", TypeOf<V>(), offsetof(KeyValuePair, m_Value), kFieldAttrPrivate);
        ZZ_OFFSETOF_END
    }
};
} // namespace System::Collections::Generic
