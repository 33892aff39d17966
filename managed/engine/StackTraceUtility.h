#pragma once
// ZozezEngine.StackTraceUtility: turns managed stack traces and exceptions into the text
// the engine's log shows next to a message. The engine calls ExtractStackTrace,
// ExtractStringFromExceptionInternal, PostprocessStacktrace and SetProjectFolder by name;
// scripts may call them too. Runs on the thread that logs; keeps only the project folder.

#include "managed/engine/Attributes.h"
#include "managed/engine/StackTrace.h"

namespace ZozezEngine
{
class StackTraceUtility : public System::Object
{
    ZZ_CLASS(StackTraceUtility, System::Object);

public:
    // File paths that begin with it are shown relative to it; null counts as empty.
    ZZ_STATIC_FIELD(System::String*, projectFolder);

    static void SetProjectFolder(System::String* folder);
    ZZ_METHOD(SetProjectFolder);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
    // The caller's stack, formatted.
    static System::String* ExtractStackTrace();
    ZZ_METHOD(ExtractStackTrace);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
    // One line per frame: "Namespace.Class:Method(ParamType,ParamType) (at path:line)".
    static System::String* ExtractFormattedStackTrace(System::Diagnostics::StackTrace* stackTrace);
    ZZ_METHOD(ExtractFormattedStackTrace);
    // True when the text (a string) starts with a prefix of the runtime's own types.
    static bool IsSystemStacktraceType(System::Object* name);
    ZZ_METHOD(IsSystemStacktraceType);
    // The message, a line end and the stack trace.
    static System::String* ExtractStringFromException(System::Object* exception);
    ZZ_METHOD(ExtractStringFromException);
    // The innermost exception's description as message, and the chained traces followed by
    // the caller's stack. Raises ArgumentException for null or a non-exception.
    static System::String* ExtractStringFromExceptionInternal(System::Object* exception, System::String*& message,
                                                              System::String*& stackTrace);
    ZZ_METHOD(ExtractStringFromExceptionInternal);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
    // Drops runtime noise and, with stripEngineInternalInformation, engine frames; gives every
    // frame the file part of ExtractFormattedStackTrace. Null gives "".
    static System::String* PostprocessStacktrace(System::String* text, bool stripEngineInternalInformation);
    ZZ_METHOD(PostprocessStacktrace);
    ZZ_ATTRIBUTE(NotRenamedAttribute);
};
} // namespace ZozezEngine
