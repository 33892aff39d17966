#include "bindings/native/MessagingCalls.h"

#include "bindings/native/BindingRuntime.h"

#include <functional>
#include <memory>
#include <utility>

namespace Swig
{
namespace
{
// The request's hold on the script's message or list: let go when the SDK has dropped the
// last callback of the request, which is also the last thing that reaches the object.
std::shared_ptr<void> Holding(void* object)
{
    if (object == nullptr)
        return nullptr;
    HoldObject(object);
    return std::shared_ptr<void>(object, [](void* held) { LetGoObject(held); });
}

// A callback that keeps the request's hold for as long as the SDK keeps it. An empty one stays
// empty, so the SDK does what it does without it (no sent callback: no id written).
template <class... Args>
std::function<void(Args...)> Keeping(const std::function<void(Args...)>& callback, const std::shared_ptr<void>& hold)
{
    if (!callback)
        return {};
    return [callback, hold](Args... args) { callback(std::forward<Args>(args)...); };
}

// The error callback carries the hold even when the script gave none: the SDK keeps it until the
// request has ended, and an empty one would only be skipped.
std::function<void(Messaging::ErrorCode)> KeepingAlways(const Messaging::ErrorCallback& onError,
                                                        const std::shared_ptr<void>& hold)
{
    return [onError, hold](Messaging::ErrorCode code)
    {
        if (onError)
            onError(code);
    };
}
} // namespace

void TellMessage(Messaging& messaging, const Messaging::ActorHandle& actor, bml::Message* message,
                 const Messaging::MessageCallback& onSent, const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<void> hold = Holding(message);
    messaging.tell(actor, message, Keeping(onSent, hold), KeepingAlways(onError, hold));
}

void TellMessages(Messaging& messaging, const Messaging::ActorHandle& actor, std::vector<bml::Message>* messages,
                  const Messaging::MessagesCallback& onSent, const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<void> hold = Holding(messages);
    messaging.tell(actor, messages, Keeping(onSent, hold), KeepingAlways(onError, hold));
}

void AskMessage(Messaging& messaging, const Messaging::ActorHandle& actor, bml::Message* message,
                const Messaging::MessageCallback& onSent, const Messaging::ReplyCallback& onReply,
                const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<void> hold = Holding(message);
    messaging.ask(actor, message, Keeping(onSent, hold), Keeping(onReply, hold), KeepingAlways(onError, hold));
}

void AskMessages(Messaging& messaging, const Messaging::ActorHandle& actor, std::vector<bml::Message>* messages,
                 const Messaging::MessagesCallback& onSent, const Messaging::RepliesCallback& onReplies,
                 const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<void> hold = Holding(messages);
    messaging.ask(actor, messages, Keeping(onSent, hold), Keeping(onReplies, hold), KeepingAlways(onError, hold));
}

} // namespace Swig
