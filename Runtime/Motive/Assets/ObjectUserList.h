#pragma once
// The objects that use an animation asset (animators, override controllers), by instance
// identifier, told by message when the asset changes. Main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
struct MessageIdentifier;

class ObjectUserList
{
public:
    // Adds once.
    void Add(Object& user);
    void Remove(Object& user);
    void Clear() { m_Users.clear(); }
    size_t GetCount() const { return m_Users.size(); }
    // Sends the message with no argument to every live user, last first; receivers may
    // remove users during the walk.
    void Notify(const MessageIdentifier& message);

private:
    std::vector<int32_t> m_Users;
};
