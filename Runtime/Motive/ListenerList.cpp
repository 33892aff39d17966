/*
 * Keeps both ends of a link in step while links are added, moved and dropped. Each side stores its
 * counterpart's index, so unlinking needs no search, but a link that moves must be reported
 * through SetBackIndex. RemoveAt drops one side only; both Clear functions settle the other.
 */
#include "Runtime/Motive/ListenerList.h"

#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>

void ListenerLink::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void ListenerList::AddLink(ListenerLink& link)
{
    link.Clear();
    m_Links.PushBack(Link{&link, -1});
    link.m_List = this;
    link.m_Index = GetCount() - 1;
}

void ListenerList::AddList(ListenerList& first, ListenerList& second)
{
    // Counts are read before either push: with 2 and 5 links, the new entries land at 2 and 5 and
    // store 5 and 2.
    const int32_t secondCount = second.GetCount();
    const int32_t firstCount = first.GetCount();
    first.m_Links.PushBack(Link{&second, secondCount});
    second.m_Links.PushBack(Link{&first, firstCount});
}

void ListenerList::SetBackIndex(const Link& link, int32_t index)
{
    if (link.backIndex < 0)
        static_cast<ListenerLink*>(link.other)->m_Index = index;
    else
        static_cast<ListenerList*>(link.other)->m_Links[size_t(link.backIndex)].backIndex = index;
}

void ListenerList::RemoveAt(int32_t index)
{
    const int32_t last = GetCount() - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        m_Links[size_t(index)] = m_Links[size_t(last)];
        SetBackIndex(m_Links[size_t(index)], index);
    }
    m_Links.PopBack();
}

void ListenerList::Clear()
{
    for (size_t i = 0; i < m_Links.Size(); ++i)
    {
        // Read afresh each turn: an earlier RemoveAt in the other list may have rewritten a later
        // entry's backIndex.
        const Link link = m_Links[i];
        if (link.backIndex < 0)
        {
            auto* other = static_cast<ListenerLink*>(link.other);
            other->m_List = nullptr;
            other->m_Index = -1;
        }
        else
            static_cast<ListenerList*>(link.other)->RemoveAt(link.backIndex);
    }
    m_Links = DynamicArray<Link>(m_Links.Label());
}

Object* ListenerList::GetOtherOwner(const Link& link)
{
    return link.backIndex < 0 ? static_cast<ListenerLink*>(link.other)->GetOwner()
                              : static_cast<ListenerList*>(link.other)->GetOwner();
}

int32_t ListenerList::NotifyListeners(const MessageIdentifier& message)
{
    int32_t index = GetCount() - 1;
    while (index >= 0)
    {
        if (Object* receiver = GetOtherOwner(m_Links[size_t(index)]))
        {
            MessageData data;
            SendMessageToObject(*receiver, message, data);
        }
        // If the receiver at 2 of 5 unlinks itself, link 4, already notified, fills its place and
        // the walk continues at 1. The minimum keeps the index valid after larger removals.
        index = std::min(GetCount(), index) - 1;
    }
    return GetCount();
}
