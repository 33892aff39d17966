#include "bindings/native/MessagingCalls.h"

#include <functional>
#include <memory>
#include <utility>

namespace Swig
{
namespace
{
// A callback that keeps the request's copy alive for as long as the SDK holds it; an empty
// one stays silent.
template <class... Args>
std::function<void(Args...)> Keeping(const std::function<void(Args...)>& callback, const std::shared_ptr<void>& kept)
{
    return [callback, kept](Args... args)
    {
        if (callback)
            callback(std::forward<Args>(args)...);
    };
}

template <class T> std::shared_ptr<T> CopyOf(const T* original)
{
    return original != nullptr ? std::make_shared<T>(*original) : nullptr;
}
} // namespace

void TellMessage(Messaging& messaging, const Messaging::ActorHandle& actor, const bml::Message* message,
                 const Messaging::MessageCallback& onSent, const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<bml::Message> copy = CopyOf(message);
    messaging.tell(actor, copy.get(), Keeping(onSent, copy), Keeping(onError, copy));
}

void TellMessages(Messaging& messaging, const Messaging::ActorHandle& actor, const std::vector<bml::Message>* messages,
                  const Messaging::MessagesCallback& onSent, const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<std::vector<bml::Message>> copy = CopyOf(messages);
    messaging.tell(actor, copy.get(), Keeping(onSent, copy), Keeping(onError, copy));
}

void AskMessage(Messaging& messaging, const Messaging::ActorHandle& actor, const bml::Message* message,
                const Messaging::MessageCallback& onSent, const Messaging::ReplyCallback& onReply,
                const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<bml::Message> copy = CopyOf(message);
    messaging.ask(actor, copy.get(), Keeping(onSent, copy), Keeping(onReply, copy), Keeping(onError, copy));
}

void AskMessages(Messaging& messaging, const Messaging::ActorHandle& actor, const std::vector<bml::Message>* messages,
                 const Messaging::MessagesCallback& onSent, const Messaging::RepliesCallback& onReplies,
                 const Messaging::ErrorCallback& onError)
{
    const std::shared_ptr<std::vector<bml::Message>> copy = CopyOf(messages);
    messaging.ask(actor, copy.get(), Keeping(onSent, copy), Keeping(onReplies, copy), Keeping(onError, copy));
}

} // namespace Swig
