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

void ActorPermissions::setPermission(const std::string& accountId, int permission)
{
    if (accountId.empty())
        throw Exception("ActorPermission::setPermission: Invalid 'accountId' parameter.", -1);
    if (static_cast<unsigned>(permission) > 3)
        throw Exception("ActorPermission::setPermission: Invalid 'permissions' parameter.", -1);
    m_Permissions.emplace(accountId, permission);
}

void ActorPermissions::removePermission(const std::string& accountId)
{
    if (accountId.empty())
        throw Exception("ActorPermission::removePermission: Invalid 'accountId' parameter.", -1);
    m_Permissions.erase(accountId);
}

} // namespace messaging
} // namespace bml
