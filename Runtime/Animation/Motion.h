#pragma once
// The abstract base of everything an animation state can play: an asset with a list of
// the objects that use it, told by message when it changes. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Motive/ListenerList.h"

struct MessageIdentifier;

class Motion : public NamedObject
{
    ZZ_OBJECT_CLASS(Motion, NamedObject)
public:
    explicit Motion(MemoryLabel label) : NamedObject(label), m_Users(this) {}
    ~Motion() override = default;

    // Links the motion's user list with a user's list (the user's side of the link).
    virtual void AddObjectUser(ListenerList& userList);
    // Sends message with no argument to every user, the last link first; a receiver may
    // remove users while the walk runs.
    void NotifyObjectUsers(const MessageIdentifier& message);
    ListenerList& GetUsers() { return m_Users; }

private:
    ListenerList m_Users;
};
