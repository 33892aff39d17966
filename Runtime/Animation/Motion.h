#pragma once
// The abstract base of everything an animation state can play: an asset with a list of
// the objects that use it, told by message when it changes. Main thread.

#include "Runtime/BaseClasses/NamedObject.h"

#include <cstdint>
#include <vector>

struct MessageIdentifier;

class Motion : public NamedObject
{
    ZZ_OBJECT_CLASS(Motion, NamedObject)
public:
    explicit Motion(MemoryLabel label) : NamedObject(label) {}
    ~Motion() override = default;

    // Adds user to the list (once); a user that goes away is skipped when notified.
    virtual void AddObjectUser(Object& user);
    void RemoveObjectUser(Object& user);
    // Sends message with no argument to every live user, last added first; a receiver may
    // remove users while the walk runs.
    void NotifyObjectUsers(const MessageIdentifier& message);
    size_t GetObjectUserCount() const { return m_Users.size(); }

private:
    std::vector<int32_t> m_Users; // instance identifiers
};
