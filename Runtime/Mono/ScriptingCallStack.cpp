/*
 * Keeps a per-thread stack of the script calls made from native code and turns it into stack-trace
 * text. A scope object pushes a frame when built and pops it when destroyed; the readers index the
 * same thread-local array from its newest end, and the formatter walks them to build the text
 * stored in an exception. That text has to be taken while the scopes are still open, because a
 * popped frame can no longer be read.
 */
#include "Runtime/Mono/ScriptingCallStack.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Strings.h"

namespace
{
// Deeper nesting than this is runaway recursion; such frames are counted, not kept.
constexpr int kMaxRecordedCallFrames = 256;

struct CallStackState
{
    ScriptingCallFrame frames[kMaxRecordedCallFrames];
    // Counts the open scopes, so it may exceed the array size; only slots below both limits hold
    // live frames.
    int depth = 0;
};

// Method handles and C texts only: nothing here needs the collector's attention.
thread_local CallStackState t_CallStack;

// The runtime's trace texts; the managed post-processor (StackTraceUtility) removes the
// prefix, the offset and the unknown-file text and turns "  in " into its file part.
constexpr const char* kRuntimeFramePrefix = "  at ";
constexpr const char* kRuntimeFrameOffset = " [0x00000]";
constexpr const char* kRuntimeFrameFile = " in ";
constexpr const char* kRuntimeUnknownFile = "<filename unknown>:0";

// A method Run of class Game.Player taking an Int32 and an unresolved type, with no file, gives "
// at Game.Player:Run(Int32,?) [0x00000] in <filename unknown>:0". Without a method or class the
// name part is left out, but the line is still written.
void AppendFrameText(std::string& text, const ScriptingCallFrame& frame)
{
    const Managed::Method* method = frame.method;
    text += kRuntimeFramePrefix;
    if (method != nullptr && method->m_Class != nullptr)
    {
        text += Managed::GetClassFullName(method->m_Class);
        text += ':';
        text += method->m_Name;
        text += '(';
        for (size_t i = 0; i < method->m_Parameters.size(); ++i)
        {
            if (i > 0)
                text += ',';
            const Managed::Type* type = method->m_Parameters[i];
            text += type != nullptr && type->m_Class != nullptr ? type->m_Class->m_Name : std::string("?");
        }
        text += ')';
    }
    text += kRuntimeFrameOffset;
    text += kRuntimeFrameFile;
    if (frame.file != nullptr)
    {
        text += frame.file;
        text += ':';
        text += std::to_string(frame.line);
    }
    else
    {
        text += kRuntimeUnknownFile;
    }
    text += '\n';
}
} // namespace

ScriptingCallFrameScope::ScriptingCallFrameScope(ScriptingMethodPtr method, const char* file, int32_t line)
{
    CallStackState& state = t_CallStack;
    if (state.depth < kMaxRecordedCallFrames)
        state.frames[state.depth] = ScriptingCallFrame{method, file, line};
    // Raised even when the frame was not stored, so the destructor can lower it unconditionally.
    // With 300 scopes open, closing the inner 44 brings the depth back to 256 without disturbing a
    // stored frame.
    ++state.depth;
}

ScriptingCallFrameScope::~ScriptingCallFrameScope()
{
    --t_CallStack.depth;
}

int GetScriptingCallFrameCount()
{
    const int depth = t_CallStack.depth;
    return depth < kMaxRecordedCallFrames ? depth : kMaxRecordedCallFrames;
}

bool GetScriptingCallFrame(int index, ScriptingCallFrame& frame)
{
    const int count = GetScriptingCallFrameCount();
    if (index < 0 || index >= count)
        return false;
    // Index 0 is the newest recorded frame: with three frames it reads slot 2, and index 2 reads
    // slot 0.
    frame = t_CallStack.frames[count - 1 - index];
    return true;
}

std::string FormatScriptingCallFramesForException(int count)
{
    std::string text;
    ScriptingCallFrame frame;
    // Ends at count or at the last frame, whichever comes first; a zero or negative count gives an
    // empty text.
    for (int i = 0; i < count && GetScriptingCallFrame(i, frame); ++i)
        AppendFrameText(text, frame);
    return text;
}

void SetExceptionStackTraceFromCallFrames(ScriptingExceptionPtr exception, int count)
{
    if (exception == nullptr || !Managed::IsInstance<System::Exception>(exception))
        return;
    auto* managedException = static_cast<System::Exception*>(exception);
    // The first trace wins, so an exception passing through an outer invocation keeps the text
    // from the inner one.
    if (managedException->m_StackTrace != nullptr)
        return;
    managedException->m_StackTrace = scripting_string_new(FormatScriptingCallFramesForException(count).c_str());
}

bool ScriptingCallFrameInternal(int32_t index, void** method, ScriptingStringPtr* file, int32_t* line)
{
    ScriptingCallFrame frame;
    if (!GetScriptingCallFrame(index, frame))
        return false;
    // Each output is optional, and the managed file string is created only when the caller asks
    // for it.
    if (method != nullptr)
        *method = const_cast<Managed::Method*>(frame.method);
    if (file != nullptr)
        *file = frame.file != nullptr ? scripting_string_new(frame.file) : nullptr;
    if (line != nullptr)
        *line = frame.line;
    return true;
}
