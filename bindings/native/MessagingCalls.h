#pragma once
// Messaging calls whose messages the SDK writes into until the request ends (the server's ids).
// The script's message or list is passed on unchanged, so its own object takes the ids and the
// sent callback receives it (callbacks left out reach the SDK empty: without a sent callback
// nothing is written into it); the request holds it meanwhile, and a script that disposes it
// before the request ends has it deleted when the request lets go (Swig::DeleteUnlessHeld). A
// null message or list is passed on as null (the SDK reports it as an invalid argument).

#include "source/talmor/messaging/Messaging.h"

#include <string>
#include <vector>

namespace Swig
{
using bml::Messaging;

void TellMessage(Messaging& messaging, const Messaging::ActorHandle& actor, bml::Message* message,
                 const Messaging::MessageCallback& onSent, const Messaging::ErrorCallback& onError);
void TellMessages(Messaging& messaging, const Messaging::ActorHandle& actor, std::vector<bml::Message>* messages,
                  const Messaging::MessagesCallback& onSent, const Messaging::ErrorCallback& onError);
void AskMessage(Messaging& messaging, const Messaging::ActorHandle& actor, bml::Message* message,
                const Messaging::MessageCallback& onSent, const Messaging::ReplyCallback& onReply,
                const Messaging::ErrorCallback& onError);
void AskMessages(Messaging& messaging, const Messaging::ActorHandle& actor, std::vector<bml::Message>* messages,
                 const Messaging::MessagesCallback& onSent, const Messaging::RepliesCallback& onReplies,
                 const Messaging::ErrorCallback& onError);

} // namespace Swig
