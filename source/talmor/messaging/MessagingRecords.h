#pragma once
// The records of the messaging service: actor handles, permissions, actor information, fetch
// requests and responses, and the body of several messages. Values; copies share nothing.

#include "source/talmor/core/Request.h"
#include "source/talmor/messaging/Message.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml::messaging
{

class ActorHandle
{
public:
    ActorHandle();
    ActorHandle(const std::string& type, const std::string& id = "");
    ActorHandle(const ActorHandle& other);
    ActorHandle& operator=(const ActorHandle& other);
    ~ActorHandle();
    const std::string& getType() const;
    const std::string& getActorType() const { return getType(); }
    const std::string& getId() const;
    void setId(const std::string& id);
    // The type alone for an empty id, else type "-" id.
    std::string toActorId() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

enum PermissionType : int
{
    PermissionNone = 0,
    PermissionRead = 1,
    PermissionWrite = 2,
    PermissionReadWrite = 3,
};

class ActorPermissions
{
public:
    ActorPermissions();
    ActorPermissions(const ActorPermissions& other);
    ActorPermissions& operator=(const ActorPermissions&) = delete;
    ~ActorPermissions();
    // Keeps an existing entry; throws bml::Exception for an empty account id or a value
    // outside 0 to 3, leaving the map unchanged.
    void setPermission(const std::string& accountId, int permission);
    void removePermission(const std::string& accountId);
    // Account id to permission (a PermissionType value); the object's own map, so later
    // changes show.
    const std::map<std::string, int>& getPermissions() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

class ActorInfo
{
public:
    ActorInfo();
    ActorInfo(const std::string& ownerAccountId, const std::map<std::string, std::string>& relations,
              const std::map<std::string, std::string>& properties, const ActorPermissions& permissions,
              const std::string& metadata, int32_t entitySize);
    ActorInfo(const ActorInfo& other);
    ActorInfo& operator=(const ActorInfo&) = delete;
    ~ActorInfo();
    const std::string& getOwnerAccountId() const;
    const std::map<std::string, std::string>& getRelations() const;
    const std::map<std::string, std::string>& getProperties() const;
    const ActorPermissions& getPermissions() const;
    const std::string& getMetadata() const;
    int32_t getEntitySize() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

enum FetchDirection : int
{
    FetchForward = 0,
    FetchBackward = 1,
};

struct FetchRequest
{
    FetchRequest(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, unsigned amount)
        : actor(actor), cursor(cursor), direction(direction), amount(amount)
    {
    }
    const ActorHandle& getActor() const { return actor; }
    const std::string& getCursor() const { return cursor; }
    FetchDirection getDirection() const { return direction; }
    unsigned getAmount() const { return amount; }

    ActorHandle actor;
    std::string cursor;
    FetchDirection direction;
    unsigned amount;
};

// errorCode is the server's text for an actor that failed within the batch; cursor is where
// a following fetch of the actor continues.
struct FetchResponse
{
    FetchResponse(const ActorHandle& actor, const std::vector<Message>& messages, const std::string& errorCode,
                  const std::string& cursor = std::string())
        : actor(actor), messages(messages), errorCode(errorCode), cursor(cursor)
    {
    }
    const ActorHandle& getActor() const { return actor; }
    const std::vector<Message>& getMessages() const { return messages; }
    const std::string& getErrorCode() const { return errorCode; }
    const std::string& getCursor() const { return cursor; }

    ActorHandle actor;
    std::vector<Message> messages;
    std::string errorCode;
    std::string cursor;
};

// Several messages' contents joined without a separator.
class MultiJsonBody : public Body
{
public:
    explicit MultiJsonBody(const std::string& text) : m_Text(text) {}
    std::set<std::string> getHeaders() const override { return {"Content-type: application/json"}; }
    std::string getContent() const override { return m_Text; }

private:
    std::string m_Text;
};

} // namespace bml::messaging

namespace bml
{
using MultiJsonBody = messaging::MultiJsonBody;
} // namespace bml
