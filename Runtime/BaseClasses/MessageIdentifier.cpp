/*
 * Defines the engine's message records and keeps a linked list of pointers to records for others
 * to walk. Adding appends at the tail, so a walk sees records in the order they were added, and
 * clean-up returns the list to its initial state.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "foundation/Allocator/MemoryManager.h"

#define ZZ_DEFINE_MESSAGE(constant, name, options, parameter, scriptParameter)                                  \
    MessageIdentifier constant(name, options, parameter, scriptParameter);
ZZ_ENGINE_MESSAGES(ZZ_DEFINE_MESSAGE)
#undef ZZ_DEFINE_MESSAGE

namespace
{
struct MessageListNode
{
    // Not owned: the record must outlive the node.
    MessageIdentifier* identifier;
    MessageListNode* next;
};

MessageListNode* s_MessageListHead = nullptr;
MessageListNode* s_MessageListTail = nullptr;
bool s_EngineMessagesAdded = false;
} // namespace

// Duplicates are not detected; a record added twice is visited twice.
void AddMessageIdentifier(MessageIdentifier& identifier)
{
    MessageListNode* node = ZZ_NEW(MessageListNode, kMemNewDelete)();
    node->identifier = &identifier;
    node->next = nullptr;
    if (s_MessageListTail)
        s_MessageListTail->next = node;
    else
        s_MessageListHead = node;
    s_MessageListTail = node;
}

void AddEngineMessageIdentifiers()
{
    if (s_EngineMessagesAdded)
        return;
    // Without this flag a second call would append the whole table again.
    s_EngineMessagesAdded = true;
#define ZZ_ADD_MESSAGE(constant, name, options, parameter, scriptParameter) AddMessageIdentifier(constant);
    ZZ_ENGINE_MESSAGES(ZZ_ADD_MESSAGE)
#undef ZZ_ADD_MESSAGE
}

void ForEachMessageIdentifier(void (*visit)(MessageIdentifier& identifier, void* userData), void* userData)
{
    // The next pointer is read after the visit, so visit must not free the list.
    for (MessageListNode* node = s_MessageListHead; node; node = node->next)
        visit(*node->identifier, userData);
}

void CleanupMessageIdentifierList()
{
    while (s_MessageListHead)
    {
        MessageListNode* next = s_MessageListHead->next;
        ZZ_DELETE(s_MessageListHead, kMemNewDelete);
        s_MessageListHead = next;
    }
    // A stale tail would make the next add write into a freed node.
    s_MessageListTail = nullptr;
    s_EngineMessagesAdded = false;
}
