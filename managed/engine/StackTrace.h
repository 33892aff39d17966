#pragma once
// System.Diagnostics.StackTrace and StackFrame: the managed stack as the runtime records
// it. Frames come from the internal call "System.Diagnostics.StackTrace::INTERNAL_GetFrame",
// innermost first; without it (no engine running) a trace has no frames. A frame knows its
// method (runtime metadata), and its file and line when they are known.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Managed.h"

namespace System::Diagnostics
{
// The managed namespace "System.Diagnostics" is declared by the class library.

class StackFrame : public System::Object
{
    ZZ_CLASS(StackFrame, System::Object);

public:
    ZZ_PRIVATE_FIELD(void*, m_Method);
    ZZ_PRIVATE_FIELD(System::String*, m_FileName);
    ZZ_PRIVATE_FIELD(int32_t, m_LineNumber);

    // Null when the file is not known.
    System::String* GetFileName() { return m_FileName; }
    ZZ_METHOD(GetFileName);
    int32_t GetFileLineNumber() { return m_LineNumber; }
    ZZ_METHOD(GetFileLineNumber);
    // The frame's method; null when the runtime could not tell.
    const Managed::Method* GetMethodInfo() const { return static_cast<const Managed::Method*>(m_Method); }

    static StackFrame* New(const Managed::Method* method, System::String* fileName, int32_t lineNumber);
};

using StackFrameArray = Managed::Array<StackFrame*>;

class StackTrace : public System::Object
{
    ZZ_CLASS(StackTrace, System::Object);

public:
    ZZ_PRIVATE_FIELD(StackFrameArray*, m_Frames);

    // The calling thread's stack without its innermost skipFrames frames; file names only
    // with needFileInfo.
    void Ctor(int32_t skipFrames, bool needFileInfo);
    ZZ_METHOD_NAMED(".ctor", Ctor);
    int32_t get_FrameCount() { return m_Frames != nullptr ? m_Frames->Length() : 0; }
    ZZ_METHOD(get_FrameCount);
    // Null outside [0, FrameCount).
    StackFrame* GetFrame(int32_t index);
    ZZ_METHOD(GetFrame);

    static StackTrace* New(int32_t skipFrames, bool needFileInfo);
    // A trace of the given frames (innermost first).
    static StackTrace* FromFrames(StackFrameArray* frames);
};

inline constexpr const char* kStackFrameInternalCall = "System.Diagnostics.StackTrace::INTERNAL_GetFrame";
} // namespace System::Diagnostics
