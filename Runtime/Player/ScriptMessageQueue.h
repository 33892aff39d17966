#pragma once
// Messages from native code (plug-ins, the platform layer) to scripts: an object name or
// path, a method name and one text. Any thread may queue; the player loop delivers the
// queue once per frame on the main thread, calling the method with the text on every
// script behaviour of the named object. Failures go to the console, never raised.

#include <cstddef>
#include <string>
#include <vector>

namespace Zozez
{
class GameObject;
}

struct ScriptMessage
{
    std::string objectName;
    std::string methodName;
    std::string argument;
};

class ScriptMessageQueue;

// Copies the texts and queues the message (a null text counts as empty). Any thread.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* message);
// The queue, created when absent.
ScriptMessageQueue& GetScriptMessageQueue();
// Delivers every message queued before or during the pass, in order. Main thread.
void DeliverScriptMessages(ScriptMessageQueue& queue);
// Number of messages waiting (tests).
size_t GetQueuedScriptMessageCount();

// Calls the method with the text on the game object's script behaviours; true when at
// least one had the method (or the object was destroyed by a call). By default the text goes
// to the script behaviours' methods as a managed string; null: no object has a receiver.
using ScriptMessageSender = bool (*)(Zozez::GameObject& gameObject, const char* methodName, const char* text,
                                     size_t length);
void SetScriptMessageSender(ScriptMessageSender sender);
