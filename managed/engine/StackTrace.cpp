/*
 * Turns an engine function that answers one stack frame per index into an array of frame objects.
 * New allocates a trace and runs Ctor, which resolves that function, counts the frames and then
 * reads them again to store them. FromFrames skips this walk and adopts an array the caller
 * already has.
 */
#include "managed/engine/StackTrace.h"

#include <vector>

namespace System::Diagnostics
{
namespace
{
using GetFrameFunction = bool (*)(int32_t index, void** method, System::String** file, int32_t* line);

GetFrameFunction ResolveGetFrame()
{
    // Not cached while missing: the engine registers it when it starts the runtime.
    static GetFrameFunction s_Function = nullptr;
    if (s_Function == nullptr)
        s_Function = reinterpret_cast<GetFrameFunction>(Managed::ResolveInternalCall(kStackFrameInternalCall));
    return s_Function;
}
} // namespace

StackFrame* StackFrame::New(const Managed::Method* method, System::String* fileName, int32_t lineNumber)
{
    StackFrame* frame = Managed::New<StackFrame>();
    frame->m_Method = const_cast<Managed::Method*>(method);
    frame->m_FileName = fileName;
    frame->m_LineNumber = lineNumber;
    return frame;
}

void StackTrace::Ctor(int32_t skipFrames, bool needFileInfo)
{
    GetFrameFunction getFrame = ResolveGetFrame();
    int32_t count = 0;
    if (getFrame != nullptr)
    {
        void* method = nullptr;
        System::String* file = nullptr;
        int32_t line = 0;
        // The array needs its length before it can be filled, so this first pass only counts. With
        // skipFrames 1 and indices 0 to 3 valid, the calls for 1, 2 and 3 succeed, the call for 4
        // fails and count is 3.
        while (getFrame(skipFrames + count, &method, &file, &line))
            ++count;
    }
    m_Frames = StackFrameArray::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Fresh locals for each frame: a value the call leaves unset stays null or 0 instead of
        // repeating the previous frame's.
        void* method = nullptr;
        System::String* file = nullptr;
        int32_t line = 0;
        getFrame(skipFrames + i, &method, &file, &line);
        m_Frames->Data()[i] = StackFrame::New(static_cast<const Managed::Method*>(method),
                                              needFileInfo ? file : nullptr, needFileInfo ? line : 0);
    }
}

StackFrame* StackTrace::GetFrame(int32_t index)
{
    if (m_Frames == nullptr || index < 0 || index >= m_Frames->Length())
        return nullptr;
    return m_Frames->Data()[index];
}

StackTrace* StackTrace::New(int32_t skipFrames, bool needFileInfo)
{
    StackTrace* trace = Managed::New<StackTrace>();
    trace->Ctor(skipFrames, needFileInfo);
    return trace;
}

StackTrace* StackTrace::FromFrames(StackFrameArray* frames)
{
    StackTrace* trace = Managed::New<StackTrace>();
    trace->m_Frames = frames != nullptr ? frames : StackFrameArray::New(0);
    return trace;
}
} // namespace System::Diagnostics
