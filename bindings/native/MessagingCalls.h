#pragma once
// Messaging calls whose messages the SDK writes into until the request ends (the server's ids).
// A script may dispose its message at any time, so the SDK is given a copy that the request's
// own callbacks keep alive; the sent callback receives that copy, its id set. A null message
// or list is passed on as null (the SDK reports it as an invalid argument).

#include "source/talmor/messaging/Messaging.h"

#include <string>
#include <vector>

namespace Swig
{
using bml::Messaging;

void TellMessage(Messaging& messaging, const Messaging::ActorHandle& actor, const bml::Message* message,
                 const Messaging::MessageCallback& onSent, const Messaging::ErrorCallback& onError);
void TellMessages(Messaging& messaging, const Messaging::ActorHandle& actor, const std::vector<bml::Message>* messages,
                  const Messaging::MessagesCallback& onSent, const Messaging::ErrorCallback& onError);
void AskMessage(Messaging& messaging, const Messaging::ActorHandle& actor, const bml::Message* message,
                const Messaging::MessageCallback& onSent, const Messaging::ReplyCallback& onReply,
                const Messaging::ErrorCallback& onError);
void AskMessages(Messaging& messaging, const Messaging::ActorHandle& actor, const std::vector<bml::Message>* messages,
                 const Messaging::MessagesCallback& onSent, const Messaging::RepliesCallback& onReplies,
                 const Messaging::ErrorCallback& onError);

} // namespace Swig
