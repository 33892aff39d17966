/*
 * Numbers the engine messages, gathers the handlers that classes register for them and delivers a
 * message to an object through its class's table. BuildMessageRegistry assigns the identifiers and
 * writes them back into the global message records, so it has to run before any handler is
 * registered. Registrations collect in a pending table until FinishMessageRegistry merges in the
 * handlers of base classes, derives the bit matrix and frees that table. From then on
 * SendMessageToObject tests one bit and calls the native or the general handler. Until the
 * registry is finished its class count is 0, so sends are dropped without an error.
 */
#include "Runtime/BaseClasses/MessageRegistry.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/Object.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
MessageRegistry* s_MessageRegistry = nullptr;
// Handlers registered between building and finishing.
std::vector<MessageRegistry::ClassHandlers>* s_PendingHandlers = nullptr;

// Two null texts count as equal and a null differs from any text, the empty one included; strcmp
// must not see a null.
bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Grows the pending table and leaves it alone when it is large enough. Growing can move the
// records, so a reference into the table has to be taken after this call.
void GrowPending(size_t count)
{
    if (s_PendingHandlers == nullptr)
        s_PendingHandlers = new std::vector<MessageRegistry::ClassHandlers>();
    if (s_PendingHandlers->size() < count)
        s_PendingHandlers->resize(count);
}

// Gives -1 when no component class is found, so that std::max in the callers falls back to the
// class being registered.
int32_t LargestComponentClassID()
{
    std::vector<int32_t> components;
    FindAllDerivedClasses(kClassIDComponent, components, false);
    return components.empty() ? -1 : components.back();
}

// The map sorts by name, which makes the identifiers follow the order of the names and not the
// order of the global list. It points at the global records; they are copied when the registry is
// filled.
struct BuildState
{
    std::map<std::string, MessageIdentifier*> byName;
};

// The first record with a name defines the message. Later records of the same name are only
// compared with it: a difference is logged, and the first one still stands.
void CollectMessageRecord(MessageIdentifier& identifier, void* userData)
{
    BuildState& state = *static_cast<BuildState*>(userData);
    if (identifier.options & MessageIdentifier::kNotRegistered)
        return;
    auto inserted = state.byName.emplace(identifier.messageName, &identifier);
    if (inserted.second)
        return;
    const MessageIdentifier& first = *inserted.first->second;
    if (first.parameterClassID != identifier.parameterClassID ||
        !SameText(first.scriptParamName, identifier.scriptParamName))
    {
        LogFormatted(kLogError, __LINE__, 0,
                     "There are conflicting definitions of the message: %s. The parameter of one message has to be "
                     "the same across all definitions of that message.",
                     identifier.messageName);
    }
    if (first.options != identifier.options)
        LogFormatted(kLogError, __LINE__, 0, "There are conflicting options of the message: %s", identifier.messageName);
}

// Looks the number up by name, so several records of one message all receive the same identifier.
// It needs the name table to be complete.
void StoreMessageID(MessageIdentifier& identifier, void*)
{
    if (identifier.options & MessageIdentifier::kNotRegistered)
        return;
    identifier.messageID = s_MessageRegistry->FindMessageID(identifier.messageName);
}
} // namespace

const MessageIdentifier* MessageRegistry::GetMessage(int32_t messageID) const
{
    if (messageID < 0 || messageID >= GetMessageCount())
        return nullptr;
    return &m_Messages[messageID];
}

const char* MessageRegistry::GetMessageName(int32_t messageID) const
{
    const MessageIdentifier* message = GetMessage(messageID);
    return message ? message->messageName : "";
}

int32_t MessageRegistry::GetMessageParameterType(int32_t messageID) const
{
    const MessageIdentifier* message = GetMessage(messageID);
    return message ? message->parameterClassID : 0;
}

int32_t MessageRegistry::FindMessageID(const char* name) const
{
    if (name == nullptr)
        return -1;
    auto it = m_NameToID.find(name);
    return it != m_NameToID.end() ? it->second : -1;
}

const MessageRegistry::ClassHandlers* MessageRegistry::GetClassHandlers(int32_t classID) const
{
    // The negative check comes first because the cast to size_t would turn -1 into a huge index.
    if (classID < 0 || static_cast<size_t>(classID) >= m_Classes.size())
        return nullptr;
    return &m_Classes[classID];
}

// Changes the live matrix only. Handler tables stay as they are, so CanReceive follows the switch
// while WillHandle, which reads the tables, does not.
void MessageRegistry::SetClassMessageEnabled(int32_t classID, int32_t messageID, bool enabled)
{
    // As unsigned values, negative identifiers become very large, so one comparison per identifier
    // covers both ends of the range.
    if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(m_ClassCount) ||
        static_cast<uint32_t>(messageID) >= m_Messages.size())
        return;
    // Each message has a run of one bit per class. With 300 classes, class 5 and message 2 give
    // bit 5 + 300 * 2 = 605, which is bit 29 of word 18. CanReceive and FinishMessageRegistry must
    // use the same formula.
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * messageID;
    const uint32_t mask = 1u << (bit & 31);
    // Taking the bit from the finished matrix means that enabling a class without an accepted
    // handler changes nothing.
    if (enabled)
        m_Matrix[bit >> 5] |= m_HandledMatrix[bit >> 5] & mask;
    else
        m_Matrix[bit >> 5] &= ~mask;
}

bool MessageRegistry::HasHandler(const ClassHandlers& handlers, const MessageIdentifier& message) const
{
    const int32_t id = message.messageID;
    // A handler table is only as long as the largest identifier registered for the class or its
    // ancestors, so a valid message identifier can lie past its end.
    if (id >= 0 && static_cast<size_t>(id) < handlers.handlers.size() && handlers.handlers[id] != nullptr)
        return true;
    return handlers.generalHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0;
}

// Asks about one component and not just its class: two objects of a class with a general handler
// can answer differently. A general handler registered without a check counts as no.
bool MessageRegistry::WillHandle(Object& component, int32_t classID, int32_t messageID) const
{
    const ClassHandlers* handlers = GetClassHandlers(classID);
    const MessageIdentifier* message = GetMessage(messageID);
    if (handlers == nullptr || message == nullptr)
        return false;
    if (static_cast<size_t>(messageID) < handlers->handlers.size() && handlers->handlers[messageID] != nullptr)
        return true;
    if (handlers->generalHandler && (message->options & MessageIdentifier::kSendToScripts) && handlers->canHandle)
    {
        // The check receives a default-constructed MessageData, as nothing is being sent yet.
        MessageData data;
        return handlers->canHandle(&component, messageID, data);
    }
    return false;
}

// Does not test the matrix or the message's options; SendMessageToObject does the matrix test
// before calling. With neither kind of handler the message is dropped.
void MessageRegistry::HandleMessage(const ClassHandlers& handlers, Object& component, int32_t messageID,
                                    MessageData& data) const
{
    if (messageID >= 0 && static_cast<size_t>(messageID) < handlers.handlers.size() && handlers.handlers[messageID])
        handlers.handlers[messageID](&component, messageID, data);
    else if (handlers.generalHandler)
        handlers.generalHandler(&component, messageID, data);
}

MessageRegistry* GetMessageRegistryPtr()
{
    return s_MessageRegistry;
}

MessageRegistry& GetMessageRegistry()
{
    ZZ_ASSERT(s_MessageRegistry != nullptr);
    return *s_MessageRegistry;
}

void BuildMessageRegistry()
{
    // A rebuild starts from nothing: the old registry and handlers still pending from an earlier
    // build are removed first.
    DestroyMessageRegistry();
    s_MessageRegistry = ZZ_NEW(MessageRegistry, kMemBaseObject)();
    s_PendingHandlers = new std::vector<MessageRegistry::ClassHandlers>();

    BuildState state;
    // The list is walked twice, because a number is known only after all names have been collected
    // and sorted. The second walk, at the end, writes the numbers into the global records.
    ForEachMessageIdentifier(&CollectMessageRecord, &state);
    s_MessageRegistry->m_Messages.reserve(state.byName.size());
    int32_t next = 0;
    for (const auto& entry : state.byName)
    {
        s_MessageRegistry->m_NameToID.emplace(entry.first, next);
        // The global record has not received its number at this point, so the number is set on the
        // copy. The position in m_Messages must equal the identifier, since GetMessage uses it as
        // an index.
        MessageIdentifier copy = *entry.second;
        copy.messageID = next;
        s_MessageRegistry->m_Messages.push_back(copy);
        ++next;
    }
    ForEachMessageIdentifier(&StoreMessageID, nullptr);
}

// Stores a handler for the class itself; derived classes get it in FinishMessageRegistry.
// Registering the same class and message again replaces the earlier handler. A parameterType of 0
// leaves out the type comparison made when finishing.
void RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandler handler,
                            int32_t parameterType)
{
    ZZ_FAIL_COND(s_MessageRegistry == nullptr || s_PendingHandlers == nullptr,
                 "Message handlers are registered from the classes' initialise callbacks");
    ZZ_FAIL_COND(classID < 0, "Message handlers need a class identifier");
    const int32_t id = message.messageID;
    if (id < 0)
        return; // left out of the registry: it can be neither handled nor sent
    // Making room up to the component identifier found above spares later registrations of classes
    // below it another resize.
    GrowPending(static_cast<size_t>(std::max(classID, LargestComponentClassID())) + 1);
    MessageRegistry::ClassHandlers& record = (*s_PendingHandlers)[classID];
    if (record.handlers.size() < static_cast<size_t>(id) + 1)
    {
        // Both vectors grow together because they share the message index: identifier 7 makes each
        // of them 8 long, with null and 0 in the gaps.
        record.handlers.resize(static_cast<size_t>(id) + 1, nullptr);
        record.parameterTypes.resize(static_cast<size_t>(id) + 1, 0);
    }
    record.handlers[id] = handler;
    record.parameterTypes[id] = parameterType;
}

// Sets the fallback for messages without a native handler. It is reached only for messages with
// kSendToScripts, since HasHandler sets no matrix bit for others.
void RegisterAllMessagesHandler(int32_t classID, MessageHandler generalHandler, CanHandleMessageCheck canHandle)
{
    ZZ_FAIL_COND(s_MessageRegistry == nullptr || s_PendingHandlers == nullptr,
                 "Message handlers are registered from the classes' initialise callbacks");
    ZZ_FAIL_COND(classID < 0, "Message handlers need a class identifier");
    GrowPending(static_cast<size_t>(std::max(classID, LargestComponentClassID())) + 1);
    (*s_PendingHandlers)[classID].generalHandler = generalHandler;
    (*s_PendingHandlers)[classID].canHandle = canHandle;
}

// Ends the registration phase. The pending table is gone afterwards, so a later
// RegisterMessageHandler fails its first check.
void FinishMessageRegistry()
{
    ZZ_FAIL_COND(s_MessageRegistry == nullptr, "The message registry is built before it is finished");
    MessageRegistry& registry = *s_MessageRegistry;
    const int32_t classCount = std::max(GetLargestRegisteredClassID() + 1, 1);
    // Classes may have registered nothing, yet the copies below need a record for every class
    // identifier below classCount.
    GrowPending(static_cast<size_t>(classCount));
    std::vector<MessageRegistry::ClassHandlers>& pending = *s_PendingHandlers;

    // Inherit from the registered handlers of the ancestors, nearest first; own handlers stay.
    const std::vector<MessageRegistry::ClassHandlers> own(pending.begin(), pending.begin() + classCount);
    // Reads come from the untouched copy and writes go to the pending table, so the result does
    // not depend on the order in which classes are visited.
    for (int32_t classID = 0; classID < classCount; ++classID)
    {
        if (FindClassRTTI(classID) == nullptr)
            continue;
        MessageRegistry::ClassHandlers& record = pending[classID];
        for (int32_t ancestor = GetSuperClassID(classID); ancestor != 0; ancestor = GetSuperClassID(ancestor))
        {
            const MessageRegistry::ClassHandlers& inherited = own[ancestor];
            if (record.handlers.size() < inherited.handlers.size())
            {
                record.handlers.resize(inherited.handlers.size(), nullptr);
                record.parameterTypes.resize(inherited.handlers.size(), 0);
            }
            for (size_t m = 0; m < inherited.handlers.size(); ++m)
            {
                // An entry filled by the class or a nearer ancestor is kept. The parameter type
                // travels with its handler, so the comparison below judges the right pair.
                if (record.handlers[m] == nullptr && inherited.handlers[m] != nullptr)
                {
                    record.handlers[m] = inherited.handlers[m];
                    record.parameterTypes[m] = inherited.parameterTypes[m];
                }
            }
            // The general handler and its check are inherited as a pair; mixing them from two
            // classes would let one class's check answer for another's handler.
            if (record.generalHandler == nullptr && inherited.generalHandler != nullptr)
            {
                record.generalHandler = inherited.generalHandler;
                record.canHandle = inherited.canHandle;
            }
        }
    }

    registry.m_Classes.assign(pending.begin(), pending.begin() + classCount);
    registry.m_ClassCount = classCount;
    const size_t messageCount = registry.m_Messages.size();
    // Rounds up to whole 32-bit words: 300 classes and 7 messages need 2100 bits, so 66 words.
    registry.m_Matrix.assign((static_cast<size_t>(classCount) * messageCount + 31) / 32, 0);
    for (size_t m = 0; m < messageCount; ++m)
    {
        const MessageIdentifier& message = registry.m_Messages[m];
        for (int32_t classID = 0; classID < classCount; ++classID)
        {
            const MessageRegistry::ClassHandlers& record = registry.m_Classes[classID];
            if (!registry.HasHandler(record, message))
                continue;
            // Only a native handler has a registered type. A class that receives the message
            // through its general handler yields 0 and is not compared.
            const int32_t registered = m < record.parameterTypes.size() && record.handlers[m] ? record.parameterTypes[m] : 0;
            if (registered != 0 && registered != message.parameterClassID)
            {
                LogFormatted(kLogError, __LINE__, 0,
                             "The message: %s in the class with classID: %d uses a parameter type that is different "
                             "from the message's parameter type: %d != %d.",
                             message.messageName, classID, registered, message.parameterClassID);
                // The bit stays clear, so SendMessageToObject does not deliver the message to this
                // class although a handler is in its table.
                continue;
            }
            const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(classCount) * m;
            registry.m_Matrix[bit >> 5] |= 1u << (bit & 31);
        }
    }
    // Copied once all bits are set: this is the limit of what SetClassMessageEnabled can switch
    // on.
    registry.m_HandledMatrix = registry.m_Matrix;
    delete s_PendingHandlers;
    s_PendingHandlers = nullptr;
    // The set of classes that receive a message has changed, so results cached under the previous
    // version must not be used again.
    ComponentStateVersion::Bump();
}

void DestroyMessageRegistry()
{
    ZZ_DELETE(s_MessageRegistry, kMemBaseObject);
    s_MessageRegistry = nullptr;
    delete s_PendingHandlers;
    s_PendingHandlers = nullptr;
    ComponentStateVersion::Bump();
}

// Without a registry, or for a message left out of it, nothing happens and data stays as the
// caller filled it.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    const MessageRegistry* registry = s_MessageRegistry;
    const int32_t classID = object.GetClassID();
    if (registry == nullptr || !registry->CanReceive(classID, message.messageID))
        return;
    // The handler record cannot be null here: CanReceive has checked the class against
    // m_ClassCount, which is the size of the handler table.
    registry->HandleMessage(*registry->GetClassHandlers(classID), object, message.messageID, data);
}
