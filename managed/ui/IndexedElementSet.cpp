/*
 * Keeps a list and a map in step: for each index i, the map holds i for the element stored at i.
 * Add appends and records the last index, Remove looks the index up and leaves the work to
 * RemoveAt, and Sort and Clear update both sides. New code that moves an element in m_List must
 * write its map entry too.
 */
#include "managed/ui/IndexedElementSet.h"

#include <algorithm>

namespace ZozezEngine::UI::Collections
{
namespace
{
constexpr const char* kInsertRefusedText =
    "Random Insertion is semantically invalid, since this structure does not guarantee ordering.";
constexpr const char* kEnumerationRefusedText = "Enumerating the set is not supported; iterate by index.";
} // namespace

IndexedElementSet* IndexedElementSet::New()
{
    IndexedElementSet* set = Managed::New<IndexedElementSet>();
    set->m_List = ElementList::New();
    set->m_Map = ElementMap::New();
    return set;
}

void IndexedElementSet::Add(Element element)
{
    if (m_Map->ContainsKey(element))
        return;
    m_List->Add(element);
    m_Map->Add(element, m_List->Count() - 1);
}

bool IndexedElementSet::Remove(Element element)
{
    int32_t index = -1;
    if (!m_Map->TryGetValue(element, index))
        return false;
    RemoveAt(index);
    return true;
}

void IndexedElementSet::RemoveAt(int32_t index)
{
    // The last element takes the hole and gets its new index recorded before the tail slot is
    // dropped. Removing index 0 of [A, B, C] gives [C, B] with C mapped to 0; removing the last
    // index skips the move.
    Element element = m_List->get_Item(index);
    m_Map->Remove(element);
    const int32_t last = m_List->Count() - 1;
    if (index != last)
    {
        Element moved = m_List->get_Item(last);
        m_List->set_Item(index, moved);
        m_Map->set_Item(moved, index);
    }
    m_List->RemoveAt(last);
}

bool IndexedElementSet::Contains(Element element)
{
    return m_Map->ContainsKey(element);
}

int32_t IndexedElementSet::IndexOf(Element element)
{
    int32_t index = -1;
    return m_Map->TryGetValue(element, index) ? index : -1;
}

void IndexedElementSet::Clear()
{
    m_List->Clear();
    m_Map->Clear();
}

void IndexedElementSet::CopyTo(Managed::Array<System::Object*>* array, int32_t start)
{
    for (int32_t i = 0; i < m_List->Count(); ++i)
        (*array)[start + i] = m_List->get_Item(i);
}

void IndexedElementSet::RemoveAll(Predicate predicate)
{
    int32_t i = 0;
    while (i < m_List->Count())
    {
        Element element = m_List->get_Item(i);
        if (predicate(element))
            Remove(element);
        else
            ++i;
    }
}

void IndexedElementSet::Sort(Comparison comparison)
{
    // Sorts the list's own storage in place, up to Count. The map is out of date until the loop
    // below rewrites each position.
    System::Object** begin = m_List->m_Items->Data();
    std::sort(begin, begin + m_List->Count(), [comparison](Element a, Element b) { return comparison(a, b) < 0; });
    for (int32_t i = 0; i < m_List->Count(); ++i)
        m_Map->set_Item(m_List->get_Item(i), i);
}

void IndexedElementSet::Insert(int32_t, Element)
{
    Managed::RaiseStandard(Managed::StandardException::NotSupported, kInsertRefusedText);
}

System::Object* IndexedElementSet::GetEnumerator()
{
    Managed::RaiseStandard(Managed::StandardException::NotImplemented, kEnumerationRefusedText);
}
} // namespace ZozezEngine::UI::Collections
