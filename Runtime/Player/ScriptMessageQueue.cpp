/*
 * Appended messages sit in one process-wide vector until a delivery pass walks it by index, looks
 * each object up by path and hands the text to a replaceable sender function. Appending, counting
 * and the entire pass take the same queue lock. A message leaves the vector only when the pass
 * ends, whether or not a script received it.
 */
#include "Runtime/Player/ScriptMessageQueue.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/ScriptComponentQueries.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Threads/Mutex.h"
#include "foundation/Logging/LogAssert.h"

#include <mutex>

class ScriptMessageQueue
{
public:
    Mutex lock;
    std::vector<ScriptMessage> messages;
};

namespace
{
// The text becomes a managed string, handed to every script behaviour's method of that name.
bool SendTextToScripts(Zozez::GameObject& gameObject, const char* methodName, const char* text, size_t length)
{
    return SendMessageToScripts(gameObject, methodName,
                                reinterpret_cast<ScriptingObjectPtr>(scripting_string_new_len(text, length)));
}

ScriptMessageSender s_Sender = &SendTextToScripts;
// Guards only the creation and reading of the pointer; the messages have the queue's own lock.
std::mutex s_QueueCreation;
ScriptMessageQueue* s_Queue = nullptr;
} // namespace

ScriptMessageQueue& GetScriptMessageQueue()
{
    std::lock_guard<std::mutex> guard(s_QueueCreation);
    if (s_Queue == nullptr)
        s_Queue = new ScriptMessageQueue(); // kept for the process
    return *s_Queue;
}

void QueueScriptMessage(const char* objectName, const char* methodName, const char* message)
{
    // The strings are copied before the lock is taken, so the locked part only moves the finished
    // entry in.
    ScriptMessage entry;
    entry.objectName = objectName != nullptr ? objectName : "";
    entry.methodName = methodName != nullptr ? methodName : "";
    entry.argument = message != nullptr ? message : "";
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    Mutex::AutoLock guard(queue.lock);
    queue.messages.push_back(std::move(entry));
}

size_t GetQueuedScriptMessageCount()
{
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    Mutex::AutoLock guard(queue.lock);
    return queue.messages.size();
}

void SetScriptMessageSender(ScriptMessageSender sender)
{
    s_Sender = sender;
}

void DeliverScriptMessages(ScriptMessageQueue& queue)
{
    // Held for the whole pass: other threads wait, the main thread may queue (recursive).
    Mutex::AutoLock guard(queue.lock);
    // The size is read again at each step, so appended messages join this pass: with two queued
    // and the first handler adding one, the loop also runs index 2.
    for (size_t index = 0; index < queue.messages.size(); ++index)
    {
        // Copies: a handler that queues more messages may move the queue's storage.
        const std::string objectName = queue.messages[index].objectName;
        const std::string methodName = queue.messages[index].methodName;
        const std::string argument = queue.messages[index].argument;
        Transform* transform = FindTransformByPath(objectName);
        Zozez::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", objectName.c_str());
            continue;
        }
        // A null sender short-circuits to false and is reported like an object without the method.
        const bool received =
            s_Sender != nullptr && s_Sender(*gameObject, methodName.c_str(), argument.c_str(), argument.size());
        if (!received)
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName.c_str(),
                          methodName.c_str());
    }
    // Cleared once after the loop, because erasing during it would shift the entries the index
    // still has to reach.
    queue.messages.clear();
}
