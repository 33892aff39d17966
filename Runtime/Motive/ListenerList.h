#pragma once
// Two-way links between animation objects (clips and motions, avatars, controllers,
// override controllers, animators) through which a change is announced to every object
// that uses the changed one. A ListenerList holds many links; a ListenerLink is a
// participant with one link. Each link records the other participant and the index of
// its counterpart there (-1 when the other is a ListenerLink), so either side removes
// both; removal moves the last link into the gap, so links keep no order. Destruction
// unlinks. Main thread.

#include "foundation/Allocator/DynamicArray.h"

#include <cstdint>

class Object;
class ListenerList;
struct MessageIdentifier;

class ListenerLink
{
public:
    explicit ListenerLink(Object* owner) : m_Owner(owner) {}
    ~ListenerLink() { Clear(); }
    ListenerLink(const ListenerLink&) = delete;
    ListenerLink& operator=(const ListenerLink&) = delete;

    // Removes its link from the list it is in.
    void Clear();
    bool IsLinked() const { return m_List != nullptr; }
    ListenerList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }
    Object* GetOwner() const { return m_Owner; }

private:
    friend class ListenerList;
    Object* m_Owner;
    ListenerList* m_List = nullptr;
    int32_t m_Index = -1;
};

class ListenerList
{
public:
    struct Link
    {
        void* other;       // a ListenerList, or a ListenerLink when backIndex is -1
        int32_t backIndex; // the counterpart's index in the other list
    };

    explicit ListenerList(Object* owner) : m_Owner(owner) {}
    ~ListenerList() { Clear(); }
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Links link into this list (out of the list it was in first).
    void AddLink(ListenerLink& link);
    void AddUser(ListenerLink& link) { AddLink(link); }
    // Takes the link out of whatever list holds it; nothing when it is not linked.
    static void RemoveUser(ListenerLink& link) { link.Clear(); }
    // Links the two lists to each other.
    static void AddList(ListenerList& first, ListenerList& second);
    // Removes this side's link at index (the last link takes its place).
    void RemoveAt(int32_t index);
    // Removes every link, the other sides' counterparts with them.
    void Clear();
    void Reserve(int32_t count) { m_Links.Reserve(size_t(count)); }

    // Sends the message (no argument) to the owner of every linked participant, the last
    // link first; a receiver may remove links while the walk runs. The count at the end.
    int32_t NotifyListeners(const MessageIdentifier& message);

    int32_t GetCount() const { return int32_t(m_Links.Size()); }
    const Link& GetLink(int32_t index) const { return m_Links[size_t(index)]; }
    // The owner of the participant at the other end of a link.
    static Object* GetOtherOwner(const Link& link);
    Object* GetOwner() const { return m_Owner; }

private:
    // Stores index as the counterpart's record of where link sits in this list.
    void SetBackIndex(const Link& link, int32_t index);

    Object* m_Owner;
    DynamicArray<Link> m_Links;
};

// Links list a with list b (the motion's user list with a user's list).
inline void LinkListenerLists(ListenerList& a, ListenerList& b)
{
    ListenerList::AddList(a, b);
}

// The user-list names the animation objects' links go by elsewhere.
using UserList = ListenerList;
using UserListNode = ListenerLink;
