#include "source/talmor/messaging/Messaging.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/LocalStorage.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/messaging/MessagingJsonParser.h"

#include <cctype>

namespace bml
{

namespace
{

constexpr int kMaxRuns = 11;
constexpr uint32_t kRetryPauseMs = 1000;
constexpr const char* kIndexNode = "_index";

Messaging::ErrorCode mapCode(int code)
{
    switch (code)
    {
    case 205:
        return Messaging::ErrorReset;
    case 400:
        return Messaging::ErrorInvalidArgument;
    case 403:
        return Messaging::ErrorForbidden;
    case -1:
        return Messaging::ErrorNotConnected;
    default:
        return Messaging::ErrorRequestFailed;
    }
}

// A node key goes into a header line: anything that could end or bend the line is refused.
bool usableNode(const std::string& node)
{
    for (unsigned char c : node)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The key under which an actor's node is kept: type and id with nothing between, so (u, 12)
// and (u1, 2) share an entry, and a 410 answer puts the right node back.
std::string nodeEntryKey(const Messaging::ActorHandle& actor) { return actor.getType() + actor.getId(); }

} // namespace

class Messaging::Impl
{
public:
    Impl(Identity* identity, const std::string& serviceName)
        : serviceName(serviceName), identity(identity), dispatcher(new TaskDispatcher(true, false))
    {
        if (identity == nullptr)
            throw Exception("Messaging::Messaging: Invalid 'identity' argument.", -1);
        if (serviceName.empty())
            throw Exception("Messaging::Messaging: Invalid 'serviceName' argument.", -1);
        callbackLink = lang::event::listen(callbackEvent, [](const std::function<void()>& function) { function(); });
    }
    ~Impl()
    {
        // Results not yet delivered are dropped; jobs still queued run before the worker stops.
        callbackLink = nullptr;
        dispatcher = nullptr;
    }

    void post(const std::function<void()>& function) { lang::event::post(callbackEvent, function); }
    void postError(const ErrorCallback& onError, ErrorCode code)
    {
        if (onError)
            post([onError, code] { onError(code); });
    }
    template <class Job> void enqueue(Job job) { dispatcher->enqueue(job); }

    std::string actorPath(const ActorHandle& actor) const
    {
        std::string path = "actor/" + percentEncode(actor.getType());
        if (!actor.getId().empty())
            path += "-" + percentEncode(actor.getId());
        return path;
    }
    std::string messagePath(const ActorHandle& actor) const { return actorPath(actor) + "/message"; }
    std::string nodeStorageName() const
    {
        return "quillon_messaging_" + identity->getIdentityLevel2()->getUserProfileCopy().getAccountId();
    }
    std::string nodeKeyHeader(const ActorHandle& actor) const;
    void storeNode(const ActorHandle& actor, const std::string& node) const;
    void handleGone(const ActorHandle& actor, const Exception& e) const;
    void request(const std::function<void()>& work, const ActorHandle& actor, const ErrorCallback& onError);
    ServiceRequest makeRequest(const std::string& path) const { return ServiceRequest(serviceName, "1.0", path); }

    // The operations; the facade's members of the same names forward to them.
    void createActor(const std::string& type, const ActorPermissions& permissions, const std::string& metadata,
                     long ttl, long timeToWrite, const ActorCallback& onSuccess, const ErrorCallback& onError);
    void deleteActor(const ActorHandle& actor, const ActorCallback& onSuccess, const ErrorCallback& onError);
    void queryActor(const ActorHandle& actor, const InfoCallback& onSuccess, const ErrorCallback& onError);
    void modifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions,
                                const std::string& cursor, const DoneCallback& onSuccess, const ErrorCallback& onError);
    void tell(const ActorHandle& actor, Message* message, const MessageCallback& onSuccess,
              const ErrorCallback& onError);
    void tell(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSuccess,
              const ErrorCallback& onError);
    void ask(const ActorHandle& actor, Message* message, const MessageCallback& onSent, const ReplyCallback& onReply,
             const ErrorCallback& onError);
    void ask(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSent,
             const RepliesCallback& onReply, const ErrorCallback& onError);
    void fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, unsigned amount,
               const FetchCallback& onSuccess, const ErrorCallback& onError);
    void fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onSuccess,
                   const ErrorCallback& onError);
    void deleteMessage(const ActorHandle& actor, const std::string& messageId, const DoneCallback& onSuccess,
                       const ErrorCallback& onError);

    lang::event::Event<void(const std::function<void()>&)> callbackEvent;
    std::string serviceName;
    Identity* identity;
    lang::Ptr<TaskDispatcher> dispatcher;
    lang::Ptr<lang::event::Link> callbackLink;
};

std::string Messaging::Impl::nodeKeyHeader(const ActorHandle& actor) const
{
    try
    {
        util::JSON document;
        {
            LocalStorage storage(nodeStorageName());
            document.parse(storage.getContent());
        }
        const std::string& node = document.getObject("nodes").at(nodeEntryKey(actor)).getString();
        if (usableNode(node))
            return "Node-Key: " + node;
    }
    catch (const std::exception&)
    {
    }
    return std::string("Node-Key: ") + kIndexNode;
}

void Messaging::Impl::storeNode(const ActorHandle& actor, const std::string& node) const
{
    try
    {
        LocalStorage storage(nodeStorageName());
        util::JSON document;
        document.parse(storage.getContent());
        if (document.hasObject("nodes"))
            document.getObject("nodes")[nodeEntryKey(actor)] = util::JSON(node);
        else
            document["nodes"] = util::JSON::Members{{nodeEntryKey(actor), util::JSON(node)}};
        storage.setContent(document.toString());
        storage.save();
    }
    catch (const std::exception&)
    {
    }
}

void Messaging::Impl::handleGone(const ActorHandle& actor, const Exception& e) const
{
    if (e.getCode() != 410)
        throw e;
    std::string node;
    try
    {
        util::JSON answer;
        answer.parse(e.what());
        node = answer.getString("node");
    }
    catch (const util::JSON::JSONException& error)
    {
        throw Exception(error.what(), -2);
    }
    if (!usableNode(node))
        throw Exception("Messaging: unusable node key", -2);
    storeNode(actor, node);
}

void Messaging::Impl::request(const std::function<void()>& work, const ActorHandle& actor,
                              const ErrorCallback& onError)
{
    try
    {
        for (int attempt = 0; attempt < kMaxRuns; ++attempt)
        {
            if (attempt >= 2)
                lang::Thread::sleep(kRetryPauseMs);
            try
            {
                work();
                return;
            }
            catch (const Exception& e)
            {
                handleGone(actor, e);
            }
        }
        postError(onError, ErrorRequestFailed);
    }
    catch (const Exception& e)
    {
        postError(onError, mapCode(e.getCode()));
    }
}

Messaging::Messaging(Identity* identity, const std::string& serviceName) : m_Impl(new Impl(identity, serviceName)) {}

Messaging::~Messaging() { delete m_Impl; }

std::string Messaging::getServiceName() const { return m_Impl->serviceName; }

void Messaging::createActor(const std::string& type, const ActorPermissions& permissions, const std::string& metadata,
                            const ActorCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->createActor(type, permissions, metadata, 0, 0, onSuccess, onError);
}

void Messaging::Impl::createActor(const std::string& type, const ActorPermissions& permissions,
                                  const std::string& metadata, long ttl, long timeToWrite,
                                  const ActorCallback& onSuccess, const ErrorCallback& onError)
{
    Impl* impl = this;
    if (type.empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, type, permissions, metadata, ttl, timeToWrite, onSuccess, onError] {
        const ActorHandle actor(type);
        impl->request(
            [impl, actor, permissions, metadata, ttl, timeToWrite, onSuccess, onError] {
                ServiceRequest request = impl->makeRequest(impl->actorPath(actor));
                request.addHeader(impl->nodeKeyHeader(actor));
                request.setBody(
                    JsonBody(MessagingJsonParser::writeCreateActor(permissions, metadata, ttl, timeToWrite)));
                HttpCloudClient client;
                const net::HttpResponse answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
                if (answer.code != 201)
                {
                    impl->postError(onError, ErrorRequestFailed);
                    return;
                }
                if (!onSuccess)
                    return;
                ActorHandle created(actor.getType(), MessagingJsonParser::parseActorId(answer.body));
                impl->post([onSuccess, created] { onSuccess(created); });
            },
            actor, onError);
    });
}

void Messaging::Impl::deleteActor(const ActorHandle& actor, const ActorCallback& onSuccess,
                                  const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty() || actor.getId().empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, onSuccess, onError] {
        impl->request(
            [impl, actor, onSuccess, onError] {
                ServiceRequest request = impl->makeRequest(impl->actorPath(actor));
                request.addHeader(impl->nodeKeyHeader(actor));
                HttpCloudClient client;
                const net::HttpResponse answer = client.del(impl->identity->getIdentityBase(), request, 0);
                if (answer.code != 205)
                    impl->postError(onError, ErrorRequestFailed);
                else if (onSuccess)
                    impl->post([onSuccess, actor] { onSuccess(actor); });
            },
            actor, onError);
    });
}

void Messaging::Impl::queryActor(const ActorHandle& actor, const InfoCallback& onSuccess, const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, onSuccess, onError] {
        impl->request(
            [impl, actor, onSuccess, onError] {
                ServiceRequest request = impl->makeRequest(impl->actorPath(actor));
                request.addHeader(impl->nodeKeyHeader(actor));
                HttpCloudClient client;
                const net::HttpResponse answer = client.get(impl->identity->getIdentityBase(), request, 0);
                if (answer.code != 200)
                {
                    impl->postError(onError, ErrorRequestFailed);
                    return;
                }
                if (!onSuccess)
                    return;
                const ActorInfo info = MessagingJsonParser::parseActorInfo(answer.body);
                impl->post([onSuccess, info] { onSuccess(info); });
            },
            actor, onError);
    });
}

void Messaging::Impl::modifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions,
                                             const std::string& cursor, const DoneCallback& onSuccess,
                                             const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, permissions, cursor, onSuccess, onError] {
        impl->request(
            [impl, actor, permissions, cursor, onSuccess, onError] {
                ServiceRequest request = impl->makeRequest(impl->actorPath(actor) + "/modify");
                request.addHeader(impl->nodeKeyHeader(actor));
                request.setBody(JsonBody(MessagingJsonParser::writeModifyPermissions(permissions, cursor)));
                HttpCloudClient client;
                const net::HttpResponse answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
                if (answer.code != 200)
                    impl->postError(onError, ErrorRequestFailed);
                else if (onSuccess)
                    impl->post(onSuccess);
            },
            actor, onError);
    });
}

namespace
{

// The objects of an answer to several messages, each with the text before it: a "}" at depth 1
// ends one; braces inside string values do not count. White space outside string values is
// dropped; an unended tail is no object.
template <class Handle> void forEachAnswerObject(const std::string& body, Handle handle)
{
    std::string object;
    int depth = 0;
    bool inString = false;
    for (size_t p = 0; p < body.size(); ++p)
    {
        const char c = body[p];
        if (inString)
        {
            object += c;
            if (c == '\\' && p + 1 < body.size())
                object += body[++p];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        object += c;
        if (c == '"')
            inString = true;
        else if (c == '{')
            ++depth;
        else if (c == '}')
        {
            if (depth == 1)
            {
                depth = 0;
                handle(object);
                object.clear();
            }
            else
                --depth;
        }
    }
}

std::string joinedContents(const std::vector<Message>& messages)
{
    std::string text;
    for (const Message& message : messages)
        text += message.getContent();
    return text;
}

} // namespace

void Messaging::Impl::tell(const ActorHandle& actor, Message* message, const MessageCallback& onSuccess,
                           const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty() || message == nullptr)
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, message, onSuccess, onError] {
        impl->request(
            [impl, actor, message, onSuccess, onError] {
                ServiceRequest request = impl->makeRequest(impl->messagePath(actor));
                request.addHeader(impl->nodeKeyHeader(actor));
                request.setBody(PlainBody(message->getContent()));
                HttpCloudClient client;
                const net::HttpResponse answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
                if (answer.code != 202)
                {
                    impl->postError(onError, ErrorRequestFailed);
                    return;
                }
                if (!onSuccess)
                    return;
                message->setId(MessagingJsonParser::parseMessageId(answer.body));
                impl->post([onSuccess, message] { onSuccess(*message); });
            },
            actor, onError);
    });
}

void Messaging::Impl::tell(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSuccess,
                           const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty() || messages == nullptr || messages->empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, messages, onSuccess, onError] {
        impl->request(
            [impl, actor, messages, onSuccess, onError] {
                ServiceRequest request = impl->makeRequest(impl->messagePath(actor));
                request.addHeader(impl->nodeKeyHeader(actor));
                request.setBody(messaging::MultiJsonBody(joinedContents(*messages)));
                HttpCloudClient client;
                const net::HttpResponse answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
                if (answer.code != 202)
                {
                    impl->postError(onError, ErrorRequestFailed);
                    return;
                }
                if (!onSuccess)
                    return;
                const std::vector<std::string> ids = MessagingJsonParser::parseMessageIds(answer.body);
                // Too few ids end the job at the first message without one (std::out_of_range,
                // which the dispatcher logs); the messages before it keep their new ids.
                for (size_t i = 0; i < messages->size(); ++i)
                    (*messages)[i].setId(ids.at(i));
                impl->post([onSuccess, messages] { onSuccess(*messages); });
            },
            actor, onError);
    });
}

void Messaging::Impl::ask(const ActorHandle& actor, Message* message, const MessageCallback& onSent,
                          const ReplyCallback& onReply, const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty() || message == nullptr)
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, message, onSent, onReply, onError] {
        impl->request(
            [impl, actor, message, onSent, onReply, onError] {
                ServiceRequest request = impl->makeRequest(impl->messagePath(actor));
                request.addParameter({"wait", "true"});
                request.addHeader(impl->nodeKeyHeader(actor));
                request.setBody(PlainBody(message->getContent()));
                HttpCloudClient client;
                const net::HttpResponse answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
                if (answer.code != 200)
                {
                    impl->postError(onError, ErrorRequestFailed);
                    return;
                }
                if (onSent)
                {
                    message->setId(MessagingJsonParser::parseMessageId(answer.body));
                    impl->post([onSent, message] { onSent(*message); });
                }
                if (onReply)
                {
                    const Message reply = MessagingJsonParser::parseReply(answer.body);
                    impl->post([onReply, reply] { onReply(reply); });
                }
            },
            actor, onError);
    });
}

void Messaging::Impl::ask(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSent,
                          const RepliesCallback& onReply, const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty() || messages == nullptr || messages->empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, messages, onSent, onReply, onError] {
        impl->request(
            [impl, actor, messages, onSent, onReply, onError] {
                ServiceRequest request = impl->makeRequest(impl->messagePath(actor));
                request.addParameter({"wait", "true"});
                request.addHeader(impl->nodeKeyHeader(actor));
                request.setBody(messaging::MultiJsonBody(joinedContents(*messages)));
                HttpCloudClient client;
                const net::HttpResponse answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
                if (answer.code != 200)
                {
                    impl->postError(onError, ErrorRequestFailed);
                    return;
                }
                if (!onSent && !onReply)
                    return;
                // One answer object per message, in order: fewer leave the later messages as they
                // were; one more than were sent ends the job (std::out_of_range, logged by the
                // dispatcher) with the ids stored so far.
                std::vector<Message> replies;
                replies.reserve(messages->size());
                size_t index = 0;
                forEachAnswerObject(answer.body, [&](const std::string& object) {
                    Message& message = messages->at(index);
                    message.setId(MessagingJsonParser::parseMessageId(object));
                    replies.push_back(MessagingJsonParser::parseReply(object));
                    ++index;
                });
                if (onSent)
                    impl->post([onSent, messages] { onSent(*messages); });
                if (onReply)
                    impl->post([onReply, replies] { onReply(replies); });
            },
            actor, onError);
    });
}

void Messaging::Impl::fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction,
                            unsigned amount, const FetchCallback& onSuccess, const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, cursor, direction, amount, onSuccess, onError] {
        impl->request(
            [impl, actor, cursor, direction, amount, onSuccess, onError] {
                std::string path = impl->messagePath(actor);
                if (!cursor.empty())
                    path += "/" + percentEncode(cursor);
                ServiceRequest request = impl->makeRequest(path);
                if (amount != 0)
                    request.addParameter({"amount", std::to_string(amount)});
                if (direction == FetchBackward)
                    request.addParameter({"backwards", "true"});
                request.addHeader(impl->nodeKeyHeader(actor));
                HttpCloudClient client;
                const net::HttpResponse answer = client.get(impl->identity->getIdentityBase(), request, 0);
                if (answer.code == 200)
                {
                    if (!onSuccess)
                        return;
                    const std::vector<Message> messages = MessagingJsonParser::parseMessages(answer.body);
                    impl->post([onSuccess, messages] { onSuccess(messages); });
                }
                else if (answer.code == 204)
                {
                    if (onSuccess)
                        impl->post([onSuccess] { onSuccess({}); });
                }
                else
                    impl->postError(onError, answer.code == 205 ? ErrorReset : ErrorRequestFailed);
            },
            actor, onError);
    });
}

void Messaging::Impl::fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onSuccess,
                                const ErrorCallback& onError)
{
    Impl* impl = this;
    if (requests.empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, requests, onSuccess, onError] {
        try
        {
            ServiceRequest request = impl->makeRequest("batch/message");
            request.setBody(JsonBody(MessagingJsonParser::writeFetchMany(requests)));
            HttpCloudClient client;
            const net::HttpResponse answer = client.post(impl->identity->getIdentityBase(), request, 0, 0);
            if (answer.code != 200)
            {
                impl->postError(onError, ErrorRequestFailed);
                return;
            }
            if (!onSuccess)
                return;
            const std::vector<FetchResponse> responses = MessagingJsonParser::parseFetchMany(answer.body);
            impl->post([onSuccess, responses] { onSuccess(responses); });
        }
        catch (const Exception& e)
        {
            impl->postError(onError, mapCode(e.getCode()));
        }
    });
}

void Messaging::Impl::deleteMessage(const ActorHandle& actor, const std::string& messageId,
                                    const DoneCallback& onSuccess, const ErrorCallback& onError)
{
    Impl* impl = this;
    if (actor.getType().empty() || messageId.empty())
    {
        impl->postError(onError, ErrorInvalidArgument);
        return;
    }
    impl->enqueue([impl, actor, messageId, onSuccess, onError] {
        impl->request(
            [impl, actor, messageId, onSuccess, onError] {
                ServiceRequest request = impl->makeRequest(impl->messagePath(actor));
                request.addParameter({"id", messageId});
                request.addHeader(impl->nodeKeyHeader(actor));
                HttpCloudClient client;
                const net::HttpResponse answer = client.del(impl->identity->getIdentityBase(), request, 0);
                if (answer.code != 200)
                    impl->postError(onError, ErrorRequestFailed);
                else if (onSuccess)
                    impl->post(onSuccess);
            },
            actor, onError);
    });
}

void Messaging::createActor(const std::string& type, const ActorPermissions& permissions, const std::string& metadata,
                            long ttl, long timeToWrite, const ActorCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->createActor(type, permissions, metadata, ttl, timeToWrite, onSuccess, onError);
}

void Messaging::deleteActor(const ActorHandle& actor, const ActorCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->deleteActor(actor, onSuccess, onError);
}

void Messaging::queryActor(const ActorHandle& actor, const InfoCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->queryActor(actor, onSuccess, onError);
}

void Messaging::modifyActorPermissions(const ActorHandle& actor, const ActorPermissions& permissions,
                                       const std::string& cursor, const DoneCallback& onSuccess,
                                       const ErrorCallback& onError)
{
    m_Impl->modifyActorPermissions(actor, permissions, cursor, onSuccess, onError);
}

void Messaging::tell(const ActorHandle& actor, Message* message, const MessageCallback& onSuccess,
                     const ErrorCallback& onError)
{
    m_Impl->tell(actor, message, onSuccess, onError);
}

void Messaging::tell(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSuccess,
                     const ErrorCallback& onError)
{
    m_Impl->tell(actor, messages, onSuccess, onError);
}

void Messaging::ask(const ActorHandle& actor, Message* message, const MessageCallback& onSent,
                    const ReplyCallback& onReply, const ErrorCallback& onError)
{
    m_Impl->ask(actor, message, onSent, onReply, onError);
}

void Messaging::ask(const ActorHandle& actor, std::vector<Message>* messages, const MessagesCallback& onSent,
                    const RepliesCallback& onReply, const ErrorCallback& onError)
{
    m_Impl->ask(actor, messages, onSent, onReply, onError);
}

void Messaging::fetch(const ActorHandle& actor, const std::string& cursor, FetchDirection direction, unsigned amount,
                      const FetchCallback& onSuccess, const ErrorCallback& onError)
{
    m_Impl->fetch(actor, cursor, direction, amount, onSuccess, onError);
}

void Messaging::fetchMany(const std::vector<FetchRequest>& requests, const FetchManyCallback& onSuccess,
                          const ErrorCallback& onError)
{
    m_Impl->fetchMany(requests, onSuccess, onError);
}

void Messaging::deleteMessage(const ActorHandle& actor, const std::string& messageId, const DoneCallback& onSuccess,
                              const ErrorCallback& onError)
{
    m_Impl->deleteMessage(actor, messageId, onSuccess, onError);
}

} // namespace bml
