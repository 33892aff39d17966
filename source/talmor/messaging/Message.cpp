#include "source/talmor/messaging/Message.h"

#include "source/talmor/core/Exception.h"
#include "source/talmor/messaging/MessagingRecords.h"

namespace bml
{

struct Message::Impl
{
    std::string messageClass;
    std::string id;
    std::string cursor;
    std::string sender;
    std::string from;
    std::string content;
    int32_t timestamp = 0;
    std::map<std::string, std::string> metadata;
};

Message::Message() : m_Impl(std::make_unique<Impl>()) {}

Message::Message(const std::string& content)
{
    if (content.empty())
        throw Exception("Message::Message: Invalid 'content' argument.", -1);
    m_Impl = std::make_unique<Impl>();
    m_Impl->content = content;
}

Message::Message(const std::string& messageClass, const std::string& id, const std::string& cursor,
                 const std::string& sender, const std::string& from, const std::string& content, int32_t timestamp,
                 const std::map<std::string, std::string>& metadata)
    : m_Impl(std::make_unique<Impl>(Impl{messageClass, id, cursor, sender, from, content, timestamp, metadata}))
{
}

Message::Message(const Message& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}

Message& Message::operator=(const Message& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

Message::~Message() = default;

const std::string& Message::getClass() const { return m_Impl->messageClass; }
const std::string& Message::getId() const { return m_Impl->id; }
const std::string& Message::getCursor() const { return m_Impl->cursor; }
const std::string& Message::getSender() const { return m_Impl->sender; }
const std::string& Message::getFrom() const { return m_Impl->from; }
const std::string& Message::getContent() const { return m_Impl->content; }
int32_t Message::getTimestamp() const { return m_Impl->timestamp; }

std::string Message::getMetadata(const std::string& key) const
{
    auto found = m_Impl->metadata.find(key);
    return found == m_Impl->metadata.end() ? std::string() : found->second;
}

const std::map<std::string, std::string>& Message::getMetadata() const { return m_Impl->metadata; }

void Message::setId(const std::string& id) { m_Impl->id = id; }

namespace messaging
{

struct ActorHandle::Impl
{
    std::string type;
    std::string id;
};

ActorHandle::ActorHandle() : m_Impl(std::make_unique<Impl>()) {}
ActorHandle::ActorHandle(const std::string& type, const std::string& id) : m_Impl(new Impl{type, id}) {}
ActorHandle::ActorHandle(const ActorHandle& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}
ActorHandle& ActorHandle::operator=(const ActorHandle& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}
ActorHandle::~ActorHandle() = default;
const std::string& ActorHandle::getType() const { return m_Impl->type; }
const std::string& ActorHandle::getId() const { return m_Impl->id; }
void ActorHandle::setId(const std::string& id) { m_Impl->id = id; }
std::string ActorHandle::toActorId() const
{
    return m_Impl->id.empty() ? m_Impl->type : m_Impl->type + "-" + m_Impl->id;
}

struct ActorPermissions::Impl
{
    std::map<std::string, int> permissions;
};

ActorPermissions::ActorPermissions() : m_Impl(std::make_unique<Impl>()) {}
ActorPermissions::ActorPermissions(const ActorPermissions& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}
ActorPermissions::~ActorPermissions() = default;
const std::map<std::string, int>& ActorPermissions::getPermissions() const { return m_Impl->permissions; }

struct ActorInfo::Impl
{
    std::string ownerAccountId;
    std::map<std::string, std::string> relations;
    std::map<std::string, std::string> properties;
    ActorPermissions permissions;
    std::string metadata;
    int32_t entitySize = 0;
};

ActorInfo::ActorInfo() : m_Impl(std::make_unique<Impl>()) {}
ActorInfo::ActorInfo(const std::string& ownerAccountId, const std::map<std::string, std::string>& relations,
                     const std::map<std::string, std::string>& properties, const ActorPermissions& permissions,
                     const std::string& metadata, int32_t entitySize)
    : m_Impl(new Impl{ownerAccountId, relations, properties, permissions, metadata, entitySize})
{
}
ActorInfo::ActorInfo(const ActorInfo& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}
ActorInfo::~ActorInfo() = default;
const std::string& ActorInfo::getOwnerAccountId() const { return m_Impl->ownerAccountId; }
const std::map<std::string, std::string>& ActorInfo::getRelations() const { return m_Impl->relations; }
const std::map<std::string, std::string>& ActorInfo::getProperties() const { return m_Impl->properties; }
const ActorPermissions& ActorInfo::getPermissions() const { return m_Impl->permissions; }
const std::string& ActorInfo::getMetadata() const { return m_Impl->metadata; }
int32_t ActorInfo::getEntitySize() const { return m_Impl->entitySize; }

void ActorPermissions::setPermission(const std::string& accountId, int permission)
{
    if (accountId.empty())
        throw Exception("ActorPermission::setPermission: Invalid 'accountId' parameter.", -1);
    if (static_cast<unsigned>(permission) > 3)
        throw Exception("ActorPermission::setPermission: Invalid 'permissions' parameter.", -1);
    m_Impl->permissions.emplace(accountId, permission);
}

void ActorPermissions::removePermission(const std::string& accountId)
{
    if (accountId.empty())
        throw Exception("ActorPermission::removePermission: Invalid 'accountId' parameter.", -1);
    m_Impl->permissions.erase(accountId);
}

} // namespace messaging
} // namespace bml
