#pragma once
// MessagingJsonParser: the messaging service's answers read into records and its request
// bodies written. Readers throw bml::Exception (code -2 for unreadable or malformed answers)
// and deliver nothing partial. Stateless; any thread.

#include "Basalt/source/util/JSON.h"
#include "source/talmor/messaging/MessagingRecords.h"

#include <string>
#include <vector>

namespace bml::MessagingJsonParser
{

std::vector<Message> parseMessages(const std::string& text);
Message parseMessage(const std::string& text);
Message parseReply(const std::string& text);
std::string parseMessageId(const std::string& text);
// Ids of a text of flat JSON objects written one after another: each piece runs up to the
// next "}" (text after the last "}" is ignored).
std::vector<std::string> parseMessageIds(const std::string& text);
std::string parseActorId(const std::string& text);
messaging::ActorInfo parseActorInfo(const std::string& text);
std::vector<messaging::FetchResponse> parseFetchMany(const std::string& text);

util::JSON writeCreateActor(const messaging::ActorPermissions& permissions, const std::string& metadata, int64_t ttl,
                            int64_t timeToWrite);
util::JSON writeModifyPermissions(const messaging::ActorPermissions& permissions, const std::string& cursor);
util::JSON writeFetchMany(const std::vector<messaging::FetchRequest>& requests);
// Entries without a right (PermissionNone) grant nothing and are left out.
std::vector<util::JSON> writePermissions(const messaging::ActorPermissions& permissions);

} // namespace bml::MessagingJsonParser
