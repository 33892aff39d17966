#pragma once
// One-off renderers that draw a mesh or sprite link themselves into its intermediate
// user list and hear when it is deleted or its bounds change. Main thread.

#include "Runtime/Utilities/IntrusiveList.h"

enum IntermediateUserEvent : int
{
    kIntermediateUserDeleted = 0, // the mesh or sprite goes away: drop the pointer
    kIntermediateUserBoundsChanged = 1,
};

class IntermediateUser
{
public:
    IntermediateUser() : m_IntermediateNode(this) {}
    virtual ~IntermediateUser() = default;
    IntermediateUser(const IntermediateUser&) = delete;
    IntermediateUser& operator=(const IntermediateUser&) = delete;

    virtual void OnIntermediateUserEvent(int event) = 0;

    IntrusiveListNode<IntermediateUser> m_IntermediateNode;
};

using IntermediateUserList = IntrusiveList<IntermediateUser>;

// Calls every member; a member may unlink itself while called.
inline void NotifyIntermediateUsers(IntermediateUserList& list, int event)
{
    list.ForEach([event](IntermediateUser& user) { user.OnIntermediateUserEvent(event); });
}
