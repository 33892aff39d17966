#pragma once
// bml::Messaging: the client of the cloud messaging service: actors (message boxes with an
// owner, permissions and metadata) and the messages sent to them. Every operation checks its
// arguments, queues one job on the service's worker and returns at once; results arrive as
// callbacks on the thread that pumps the SDK. Messages handed by pointer to tell and ask
// stay owned by the caller, alive and untouched until a callback of the call has run.
// Destroying the object drops results not yet delivered and waits for a running job. The
// identity must outlive the object.

#include "source/talmor/messaging/MessagingRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace bml
{

class Identity;

class Messaging
{
public:
    using ActorHandle = messaging::ActorHandle;
    using ActorPermissions = messaging::ActorPermissions;
    using ActorInfo = messaging::ActorInfo;
    using FetchRequest = messaging::FetchRequest;
    using FetchResponse = messaging::FetchResponse;
    using FetchDirection = messaging::FetchDirection;
    using PermissionType = messaging::PermissionType;
    static constexpr FetchDirection FetchForward = messaging::FetchForward;
    static constexpr FetchDirection FetchBackward = messaging::FetchBackward;

    enum ErrorCode : int
    {
        ErrorReset = 0,
        ErrorInvalidArgument = 1,
        ErrorForbidden = 2,
        ErrorRequestFailed = 3,
        ErrorNotConnected = 4,
    };

    using ErrorCallback = std::function<void(ErrorCode)>;
    using ActorCallback = std::function<void(const ActorHandle&)>;
    using InfoCallback = std::function<void(const ActorInfo&)>;
    using DoneCallback = std::function<void()>;
    using MessageCallback = std::function<void(Message&)>;
    using MessagesCallback = std::function<void(std::vector<Message>&)>;
    using ReplyCallback = std::function<void(const Message&)>;
    using RepliesCallback = std::function<void(const std::vector<Message>&)>;
    using FetchCallback = std::function<void(const std::vector<Message>&)>;
    using FetchManyCallback = std::function<void(const std::vector<FetchResponse>&)>;

    // Throws bml::Exception for a null identity or an empty service name.
    Messaging(Identity* identity, const std::string& serviceName);
    ~Messaging();
    Messaging(const Messaging&) = delete;
    Messaging& operator=(const Messaging&) = delete;

    void createActor(const std::string& type, const ActorPermissions& permissions, const std::string& metadata,
                     const ActorCallback& onSuccess = {}, const ErrorCallback& onError = {});
    void createActor(const std::string& type, const ActorPermissions& permissions, const std::string& metadata,
                     long ttl, long timeToWrite, const ActorCallback& onSuccess = {}, const ErrorCallback& onError = {});
    void deleteActor(const ActorHandle& actor, const ActorCallback& onSuccess = {}, const ErrorCallback& onError = {});
    void queryActor(const ActorHandle& actor, const InfoCallback& onSuccess = {}, const ErrorCallback& onError = {});
    void modifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions,
                                const std::string& cursor, const DoneCallback& onSuccess = {},
                                const ErrorCallback& onError = {});
    void tell(const ActorHandle& actor, Message* message, const MessageCallback& onSuccess = {},
              const ErrorCallback& onError = {});
    void tell(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSuccess = {},
              const ErrorCallback& onError = {});
    void ask(const ActorHandle& actor, Message* message, const MessageCallback& onSent = {},
             const ReplyCallback& onReply = {}, const ErrorCallback& onError = {});
    void ask(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSent = {},
             const RepliesCallback& onReply = {}, const ErrorCallback& onError = {});
    void fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, unsigned amount,
               const FetchCallback& onSuccess = {}, const ErrorCallback& onError = {});
    void fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onSuccess = {},
                   const ErrorCallback& onError = {});
    void deleteMessage(const ActorHandle& actor, const std::string& messageId, const DoneCallback& onSuccess = {},
                       const ErrorCallback& onError = {});
    std::string getServiceName() const;

    class Impl;

private:
    Impl* m_Impl;
};

} // namespace bml
