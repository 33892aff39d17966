#pragma once
// The message registry: the numbered engine messages, the per-class handler tables
// (inherited from base classes) and the class-by-message bit matrix that makes
// delivery one bit test. Built at start-up, filled by the classes' initialise
// callbacks, finished at graphics start-up; main thread only, no locks.

#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;

using MessageHandler = void (*)(Object* receiver, int32_t messageID, MessageData& data);
using CanHandleMessageCheck = bool (*)(Object* receiver, int32_t messageID, MessageData& data);

class MessageRegistry
{
public:
    struct ClassHandlers
    {
        std::vector<MessageHandler> handlers;   // by message identifier
        std::vector<int32_t> parameterTypes;    // 0: accepts the message's own type
        MessageHandler generalHandler = nullptr;
        CanHandleMessageCheck canHandle = nullptr;
    };

    int32_t GetMessageCount() const { return static_cast<int32_t>(m_Messages.size()); }
    int32_t GetClassCount() const { return m_ClassCount; }
    // The message's record, name and parameter type; null, "" and 0 for unknown identifiers.
    const MessageIdentifier* GetMessage(int32_t messageID) const;
    const char* GetMessageName(int32_t messageID) const;
    int32_t GetMessageParameterType(int32_t messageID) const;
    // -1 when no registered message has the name.
    int32_t FindMessageID(const char* name) const;

    // The class-by-message bit: objects of the class can receive the message.
    bool CanReceive(int32_t classID, int32_t messageID) const
    {
        if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(m_ClassCount) ||
            static_cast<uint32_t>(messageID) >= m_Messages.size())
            return false;
        const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * messageID;
        return (m_Matrix[bit >> 5] >> (bit & 31)) & 1u;
    }
    const ClassHandlers* GetClassHandlers(int32_t classID) const;
    // Switches the class-by-message bit off or on, for switching a class's handling of a
    // message off around a notification. Switching on restores the bit only where the class
    // has a handler the finished registry accepted. The switch stands for what the owner of
    // the notification does for its duration: caches keyed on the component state version
    // are not told.
    void SetClassMessageEnabled(int32_t classID, int32_t messageID, bool enabled);

    // A native handler, or a general handler for a message sent to scripts.
    bool HasHandler(const ClassHandlers& handlers, const MessageIdentifier& message) const;
    // A native handler: yes; a general handler and a script message: the class's check; else no.
    bool WillHandle(Object& component, int32_t classID, int32_t messageID) const;
    // The native handler for the identifier when there is one, else the general handler.
    void HandleMessage(const ClassHandlers& handlers, Object& component, int32_t messageID, MessageData& data) const;

private:
    friend void BuildMessageRegistry();
    friend void FinishMessageRegistry();

    std::vector<MessageIdentifier> m_Messages;
    std::map<std::string, int32_t> m_NameToID;
    std::vector<ClassHandlers> m_Classes;
    int32_t m_ClassCount = 0;
    std::vector<uint32_t> m_Matrix;
    // The matrix as finished: the bits SetClassMessageEnabled may set again.
    std::vector<uint32_t> m_HandledMatrix;
};

// Null before BuildMessageRegistry and after DestroyMessageRegistry.
MessageRegistry* GetMessageRegistryPtr();
MessageRegistry& GetMessageRegistry();

// Numbers the messages of the global list (after the class registry is built).
void BuildMessageRegistry();
// From the classes' initialise callbacks.
void RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandler handler,
                            int32_t parameterType);
void RegisterAllMessagesHandler(int32_t classID, MessageHandler generalHandler, CanHandleMessageCheck canHandle);
// Inherits handlers, builds the matrix (graphics start-up, after the post-initialise callbacks).
void FinishMessageRegistry();
void DestroyMessageRegistry();

// Delivers to one object when its class can receive the message.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);
