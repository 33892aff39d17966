#pragma once
// ZozezEngine.UI.Collections.IndexedElementSet: a list with a map from element to position,
// for constant-time membership, index access and removal (removal moves the last element
// into the hole, so it does not keep the order). One shared form for reference elements.
// Main thread.

#include "managed/ui/UINamespaces.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"
#include "platform/runtime/Managed.h"

#include <cstdint>

namespace ZozezEngine::UI::Collections
{

class IndexedElementSet : public System::Object
{
    ZZ_CLASS(IndexedElementSet, System::Object);

public:
    using Element = System::Object*;
    // Negative when a goes first.
    using Comparison = int (*)(Element a, Element b);
    using Predicate = bool (*)(Element element);
    using ElementList = System::Collections::Generic::List<System::Object*>;
    using ElementMap = System::Collections::Generic::Dictionary<System::Object*, int32_t>;

    ZZ_PRIVATE_FIELD(ElementList*, m_List);
    ZZ_PRIVATE_FIELD(ElementMap*, m_Map);

    static IndexedElementSet* New();

    // Nothing when already a member.
    void Add(Element element);
    bool Remove(Element element);
    void RemoveAt(int32_t index);
    bool Contains(Element element);
    int32_t IndexOf(Element element);
    int32_t Count() const { return m_List->Count(); }
    // Raises the runtime's index error out of range.
    Element Get(int32_t index) { return m_List->get_Item(index); }
    void Clear();
    void CopyTo(Managed::Array<System::Object*>* array, int32_t start);
    // Removes every element the predicate holds for, testing a position again after a removal.
    void RemoveAll(Predicate predicate);
    // Not stable; positions are renewed afterwards.
    void Sort(Comparison comparison);
    // Insertion at a position is refused (NotSupportedException).
    void Insert(int32_t index, Element element);
    // Enumeration is refused (NotImplementedException); callers iterate by index.
    System::Object* GetEnumerator();
};
} // namespace ZozezEngine::UI::Collections
