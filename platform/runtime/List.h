/*
 * Items sit in the leading m_Size slots of a managed array, which is swapped for a larger one when
 * an add or insert finds it full. Adding, inserting, replacing, removing and clearing through the
 * list's methods change m_Version; an enumerator copies that number when it is created and
 * compares it in MoveNext and Reset. Both types describe themselves to the runtime through
 * ZzCreateClass, which passes on a RegisterMembers callback that ties managed names to field
 * offsets and native methods.
 */
#pragma once
// System.Collections.Generic.List<T> on the managed heap. The second field in
// declaration order is the item array (the scripting bridge reads list fields by it).
// Not thread-safe, like its managed counterpart. GetEnumerator hands out a List`1+Enumerator,
// which raises InvalidOperationException once the list changes under it.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/GenericCollections.h"
#include "platform/runtime/detail/CollectionSupport.h"

namespace System::Collections::Generic
{
// Declared ahead because the enumerator points at the list while the list's GetEnumerator creates
// the enumerator.
template <class T> class List;

template <class T> class ListEnumerator : public System::Object
{
public:
    using ZzSelf = ListEnumerator;
    static constexpr bool kZzCustomClass = true;

    List<T>* m_List;
    // Index of the next element to read, not the current one. For a list of 3 it is 0 before the
    // start, 3 while on the last element and 4 once finished, so the last element and the finished
    // state stay distinct.
    int32_t m_Index;
    int32_t m_Version;
    T m_Current;

    static ListEnumerator* New(List<T>* list)
    {
        // m_Index and m_Current are not assigned here, so the enumeration relies on the new object
        // starting out zeroed.
        ListEnumerator* self = Managed::New<ListEnumerator>();
        self->m_List = list;
        self->m_Version = list->m_Version;
        return self;
    }

    bool MoveNext()
    {
        CheckVersion();
        if (m_Index < m_List->m_Size)
        {
            // The array is reached through the list on each step, so a reallocation by
            // set_Capacity, which leaves m_Version alone, does not strand the enumerator on the
            // old array.
            m_Current = m_List->m_Items->Data()[m_Index++];
            return true;
        }
        // Further calls land here again and keep returning false, since this value is never below
        // the size.
        m_Index = m_List->m_Size + 1;
        m_Current = T{};
        return false;
    }
    // The element MoveNext reached; the default value before the first and after the last.
    T get_Current() const { return m_Current; }
    // The plain interface's Current: the element as an object (a value boxed), and
    // InvalidOperationException before the first element and after the last.
    System::Object* GetPlainCurrent()
    {
        if (m_Index == 0 || m_Index == m_List->m_Size + 1)
            Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                                   "Enumeration has either not started or has already finished.");
        // A reference is already an object and is returned as is; only values need a box.
        if constexpr (Managed::detail::kIsManagedRef<T>)
            return m_Current;
        else
            return Managed::BoxValue(m_Current);
    }
    void Reset()
    {
        // m_Version is not refreshed, so Reset cannot revive an enumerator whose list has changed.
        CheckVersion();
        m_Index = 0;
        m_Current = T{};
    }
    void Dispose() {}

    static Managed::Class* ZzCreateClass()
    {
        return Managed::detail::CreateGenericInstance("System.Collections.Generic", "List`1+Enumerator",
                                                      {Managed::ClassOfType<T>()}, sizeof(ListEnumerator),
                                                      &RegisterMembers);
    }

private:
    void CheckVersion() const
    {
        if (m_Version != m_List->m_Version)
            Managed::RaiseStandard(Managed::StandardException::InvalidOperation,
                                   "Collection was modified; enumeration operation may not execute.");
    }

    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        using namespace Managed;
        builder.AddInterface(ClassOf<IEnumerator<T>>());
        ZZ_OFFSETOF_BEGIN
        builder.AddField("m_List", TypeOf<List<T>*>(), offsetof(ListEnumerator, m_List), kFieldAttrPrivate);
        builder.AddField("m_Index", TypeOf<int32_t>(), offsetof(ListEnumerator, m_Index), kFieldAttrPrivate);
        builder.AddField("m_Version", TypeOf<int32_t>(), offsetof(ListEnumerator, m_Version), kFieldAttrPrivate);
        builder.AddField("m_Current", TypeOf<T>(), offsetof(ListEnumerator, m_Current), kFieldAttrPrivate);
        ZZ_OFFSETOF_END
        builder.AddMethodFrom<&ListEnumerator::MoveNext>("MoveNext");
        builder.AddMethodFrom<&ListEnumerator::get_Current>("get_Current");
        // Registered under the interface's full name because get_Current is already taken by the
        // typed form.
        builder.AddMethodFrom<&ListEnumerator::GetPlainCurrent>("System.Collections.IEnumerator.get_Current");
        builder.AddMethodFrom<&ListEnumerator::Reset>("Reset");
        builder.AddMethodFrom<&ListEnumerator::Dispose>("Dispose");
    }
};

template <class T> class List : public System::Object
{
public:
    using ZzSelf = List;
    static constexpr bool kZzCustomClass = true;
    static constexpr int32_t kDefaultCapacity = 4;

    // Slots from m_Size up to the array's length are spare. The null checks in get_Capacity, Add,
    // Insert, begin and end cover a list whose array was never set.
    Managed::Array<T>* m_Items;
    int32_t m_Size;
    int32_t m_Version;

    static List* New(int32_t capacity = 0)
    {
        if (capacity < 0)
            Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "capacity");
        // A capacity of 0 still gets an array, of length zero; the first Add then grows it to
        // kDefaultCapacity.
        List* list = Managed::New<List>();
        list->m_Items = Managed::Array<T>::New(capacity);
        return list;
    }

    int32_t get_Count() const { return m_Size; }
    int32_t Count() const { return m_Size; }
    int32_t get_Capacity() const { return m_Items != nullptr ? m_Items->Length() : 0; }
    // Reallocates to exactly value elements; below Count raises ArgumentOutOfRangeException.
    void set_Capacity(int32_t value)
    {
        if (value < m_Size)
            Managed::RaiseStandard(Managed::StandardException::ArgumentOutOfRange, "value");
        if (value == get_Capacity())
            return;
        Managed::Array<T>* items = Managed::Array<T>::New(value);
        for (int32_t i = 0; i < m_Size; ++i)
            items->Data()[i] = m_Items->Data()[i];
        m_Items = items;
    }

    void Add(const T& item)
    {
        if (m_Items == nullptr || m_Size == m_Items->Length())
            Grow(m_Size + 1);
        m_Items->Data()[m_Size++] = item;
        ++m_Version;
    }

    // Raises ArgumentOutOfRangeException outside [0, Count).
    T& get_Item(int32_t index)
    {
        // With m_Size 0 every index fails here, so a missing array is never dereferenced. The
        // returned reference points into the current array: after a reallocation it no longer
        // refers to the list's storage, and writing through it does not change m_Version.
        CheckIndex(index, m_Size);
        return m_Items->Data()[index];
    }
    T& operator[](int32_t index) { return get_Item(index); }
    // Returns a copy; this is the form registered as the managed get_Item.
    T Get(int32_t index) { return get_Item(index); }
    void set_Item(int32_t index, const T& value)
    {
        CheckIndex(index, m_Size);
        m_Items->Data()[index] = value;
        ++m_Version;
    }

    void Insert(int32_t index, const T& item)
    {
        // The limit is one above the size so that index equal to Count is accepted and appends.
        CheckIndex(index, m_Size + 1);
        if (m_Items == nullptr || m_Size == m_Items->Length())
            Grow(m_Size + 1);
        // Fetched after Grow, which replaces the array.
        T* data = m_Items->Data();
        // Moves from the back so no element is overwritten before it is copied: inserting at 1 in
        // [a, b, c] copies c to slot 3, then b to slot 2, leaving slot 1 free.
        for (int32_t i = m_Size; i > index; --i)
            data[i] = data[i - 1];
        data[index] = item;
        ++m_Size;
        ++m_Version;
    }

    void RemoveAt(int32_t index)
    {
        CheckIndex(index, m_Size);
        T* data = m_Items->Data();
        // Moves from the front: removing index 1 of [a, b, c, d] gives [a, c, d, d], and the last
        // slot is then reset.
        for (int32_t i = index; i + 1 < m_Size; ++i)
            data[i] = data[i + 1];
        // Clear the vacated slot so the collector does not keep its object alive.
        data[--m_Size] = T{};
        ++m_Version;
    }

    int32_t IndexOf(const T& item) const
    {
        // Linear search that yields the first of several equal elements, so Remove takes out only
        // that one.
        for (int32_t i = 0; i < m_Size; ++i)
        {
            if (Managed::detail::ElementEquals(m_Items->Data()[i], item))
                return i;
        }
        return -1;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    bool Remove(const T& item)
    {
        const int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    void Clear()
    {
        // Used slots are reset so they hold no references, while the array and its capacity stay
        // for reuse.
        for (int32_t i = 0; i < m_Size; ++i)
            m_Items->Data()[i] = T{};
        m_Size = 0;
        ++m_Version;
    }

    Managed::Array<T>* ToArray() const
    {
        // Sized to the count, not the capacity, and separate from the list's own array; an empty
        // list yields a zero-length array.
        Managed::Array<T>* array = Managed::Array<T>::New(m_Size);
        for (int32_t i = 0; i < m_Size; ++i)
            array->Data()[i] = m_Items->Data()[i];
        return array;
    }

    ListEnumerator<T>* GetEnumerator() { return ListEnumerator<T>::New(this); }
    // The enumerable interfaces' forms of GetEnumerator.
    System::Object* GetPlainEnumerator() { return GetEnumerator(); }
    System::Object* GetInterfaceEnumerator() { return GetEnumerator(); }

    // Without an array both ends are null, which makes a range loop run zero times.
    T* begin() { return m_Items != nullptr ? m_Items->Data() : nullptr; }
    T* end() { return m_Items != nullptr ? m_Items->Data() + m_Size : nullptr; }

    static Managed::Class* ZzCreateClass()
    {
        return Managed::detail::CreateGenericInstance("System.Collections.Generic", "List`1",
                                                      {Managed::ClassOfType<T>()}, sizeof(List), &RegisterMembers);
    }

private:
    static void CheckIndex(int32_t index, int32_t limit)
    {
        if (index < 0 || index >= limit)
            Managed::RaiseStandard(
                Managed::StandardException::ArgumentOutOfRange,
                "Index was out of range. Must be non-negative and less than the size of the collection.");
    }

    void Grow(int32_t minimum)
    {
        const int32_t capacity = get_Capacity();
        // Capacity goes 0, 4, 8, 16 and so on, keeping repeated Add calls cheap on average.
        int32_t newCapacity = capacity == 0 ? kDefaultCapacity : Managed::CheckedMul(capacity, 2);
        if (newCapacity < minimum)
            newCapacity = minimum;
        Managed::Array<T>* items = Managed::Array<T>::New(newCapacity);
        for (int32_t i = 0; i < m_Size; ++i)
            items->Data()[i] = m_Items->Data()[i];
        m_Items = items;
    }

    static void RegisterMembers(Managed::ClassBuilder& builder)
    {
        using namespace Managed;
        // Registered ahead of the instance fields, which puts m_Items second in the field order.
        builder.AddStaticField("DefaultCapacity", TypeOf<int32_t>(), const_cast<int32_t*>(&kDefaultCapacity),
                               kFieldAttrPrivate | kFieldAttrStatic | kFieldAttrLiteral);
        ZZ_OFFSETOF_BEGIN
        builder.AddField("m_Items", TypeOf<Managed::Array<T>*>(), offsetof(List, m_Items), kFieldAttrPrivate);
        builder.AddField("m_Size", TypeOf<int32_t>(), offsetof(List, m_Size), kFieldAttrPrivate);
        builder.AddField("m_Version", TypeOf<int32_t>(), offsetof(List, m_Version), kFieldAttrPrivate);
        ZZ_OFFSETOF_END
        builder.AddMethodFrom<&List::get_Count>("get_Count");
        builder.AddMethodFrom<&List::Add>("Add");
        builder.AddMethodFrom<&List::Get>("get_Item");
        builder.AddMethodFrom<&List::set_Item>("set_Item");
        builder.AddMethodFrom<&List::Insert>("Insert");
        builder.AddMethodFrom<&List::RemoveAt>("RemoveAt");
        builder.AddMethodFrom<&List::Remove>("Remove");
        builder.AddMethodFrom<&List::IndexOf>("IndexOf");
        builder.AddMethodFrom<&List::Contains>("Contains");
        builder.AddMethodFrom<&List::Clear>("Clear");
        builder.AddMethodFrom<&List::ToArray>("ToArray");
        builder.AddInterface(ClassOf<IEnumerable<T>>());
        builder.AddMethodFrom<&List::GetEnumerator>("GetEnumerator");
        // The native function returns a plain object, so the recorded return type is replaced with
        // the interface type that managed callers expect; the next registration does the same for
        // the generic interface.
        builder.AddMethodFrom<&List::GetPlainEnumerator>("System.Collections.IEnumerable.GetEnumerator")->m_ReturnType =
            &ClassOf<System::Collections::IEnumerator>()->m_ByValType;
        builder.AddMethodFrom<&List::GetInterfaceEnumerator>("System.Collections.Generic.IEnumerable`1.GetEnumerator")
            ->m_ReturnType = &ClassOf<IEnumerator<T>>()->m_ByValType;
    }
};
} // namespace System::Collections::Generic
