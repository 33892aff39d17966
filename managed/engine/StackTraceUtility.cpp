/*
 * Builds log text from two sources: frame objects, which FormatStackTrace writes out line by line,
 * and trace text the runtime already wrote, which PostprocessText filters and rewrites line by
 * line into the same shape. Exceptions combine both kinds of input: their stored traces are
 * chained as they are, and the caller's formatted stack is appended. The one shared state is the
 * project folder, read anew on each formatting, so SetProjectFolder has to run before the traces
 * whose paths it should shorten.
 */
#include "managed/engine/StackTraceUtility.h"

#include <iterator>
#include <string>
#include <vector>

namespace ZozezEngine
{
namespace
{
// The texts of the formats. The runtime writes exception frames as
// "  at Namespace.Class:Method(Types) [0x00000] in file:line" ("<filename unknown>:0" without a
// file); the post-processor turns them into the formatted frames of ExtractFormattedStackTrace.
constexpr const char* kLineEnd = "\n";
constexpr const char* kNamespaceSeparator = ".";
constexpr const char* kMemberSeparator = ":";
constexpr const char* kParametersOpen = "(";
constexpr const char* kParametersClose = ")";
constexpr const char* kParameterSeparator = ",";
constexpr const char* kFileOpen = " (at ";
constexpr const char* kMessageSeparator = ": ";
constexpr const char* kRethrowPrefix = "Rethrow as ";
// The engine's log class: frames of its methods are the logging itself, shown without a file.
constexpr const char* kNoFileClassNamespace = "ZozezEngine";
constexpr const char* kNoFileClassName = "Debug";
// Matched at the start of a line only. The colon after Debug ends the class name, so a class such
// as ZozezEngine.DebugTools is not caught, while the entries without one also match longer names.
constexpr const char* kSystemTypePrefixes[] = {
    "System.", "Mono.", "Managed.", "ZozezEngine.StackTraceUtility", "ZozezEngine.SetupCoroutine", "ZozezEngine.Debug:",
};
static_assert(std::size(kSystemTypePrefixes) == 6, "six system-type prefixes");
constexpr const char* kDroppedLineStart = "(wrapper";
constexpr const char* kStopText = "ZozezEngine.SetupCoroutine:InvokeMember";
constexpr const char* kMethodStartMarker = "(";
constexpr const char* kDropMarkers[] = {
    "(wrapper managed-to-native)", "(wrapper delegate-invoke)", "System.Reflection.MethodBase:Invoke",
};
constexpr const char* kBracketOpen = "[";
constexpr const char* kBracketClose = "]";
constexpr const char* kRuntimeLinePrefix = "at ";
constexpr const char* kOffsetMarker = "[0x";
constexpr const char* kUnknownFileText = "  in <filename unknown>:0";
constexpr const char* kFileMarker = "  in ";
// PostprocessText cuts these two markers with the literal lengths 3 and 5; the assertions stop the
// build if a text changes without them.
static_assert(std::char_traits<char>::length(kRuntimeLinePrefix) == 3, "the line prefix is three characters");
static_assert(std::char_traits<char>::length(kFileMarker) == 5, "the file marker is five characters");

constexpr const char* kNullExceptionText = "ExtractStringFromExceptionInternal called with null exception";
constexpr const char* kNotExceptionText =
    "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception";

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::char_traits<char>::length(suffix);
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Carriage returns count as space here, so text with Windows line ends splits into the same pieces
// as text with plain ones.
std::string Trim(const std::string& text)
{
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::string ProjectFolder()
{
    return Managed::ToUtf8(StackTraceUtility::projectFolder);
}

bool IsSystemType(const std::string& text)
{
    for (const char* prefix : kSystemTypePrefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

// Frames without a method or a class are left out entirely, so the text can have fewer lines than
// the trace has frames. A null trace gives an empty text.
std::string FormatStackTrace(System::Diagnostics::StackTrace* stackTrace)
{
    std::string builder;
    builder.reserve(255);
    const std::string folder = ProjectFolder();
    const int32_t count = stackTrace != nullptr ? stackTrace->get_FrameCount() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        System::Diagnostics::StackFrame* frame = stackTrace->GetFrame(i);
        const Managed::Method* method = frame != nullptr ? frame->GetMethodInfo() : nullptr;
        if (method == nullptr || method->m_Class == nullptr)
            continue;
        const Managed::Class* type = method->m_Class;
        if (!type->m_Namespace.empty())
        {
            builder += type->m_Namespace;
            builder += kNamespaceSeparator;
        }
        builder += type->m_Name;
        builder += kMemberSeparator;
        builder += method->m_Name;
        builder += kParametersOpen;
        for (size_t p = 0; p < method->m_Parameters.size(); ++p)
        {
            if (p > 0)
                builder += kParameterSeparator;
            const Managed::Type* parameter = method->m_Parameters[p];
            // A parameter without a class adds no name but keeps its comma, so the number of
            // parameters stays readable: three with an unknown middle one give (Int32,,String).
            if (parameter != nullptr && parameter->m_Class != nullptr)
                builder += parameter->m_Class->m_Name;
        }
        builder += kParametersClose;
        System::String* file = frame->GetFileName();
        // Both name and namespace must match, so a script's own Debug class in another namespace
        // keeps its file part.
        const bool exempt = type->m_Name == kNoFileClassName && type->m_Namespace == kNoFileClassNamespace;
        if (file != nullptr && !exempt)
        {
            std::string path = Managed::ToUtf8(file);
            // Only the exact folder text is cut. With the folder "/work/game/",
            // "/work/game/Assets/A.cs" becomes "Assets/A.cs"; without the folder's final slash the
            // result would begin with one.
            if (!folder.empty() && StartsWith(path, folder.c_str()))
                path = path.substr(folder.size());
            builder += kFileOpen;
            builder += path;
            builder += kMemberSeparator;
            builder += std::to_string(frame->GetFileLineNumber());
            builder += kParametersClose;
        }
        builder += kLineEnd;
    }
    return builder;
}

// Splits the text into trimmed lines, drops the unwanted ones and rewrites the rest. The order of
// the steps matters: the system-type tests look at the line before its "at " is cut, and the file
// marker only matches once the offset is gone.
std::string PostprocessText(const std::string& text, bool strip)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start))
    {
        pieces.push_back(Trim(text.substr(start, at - start)));
        start = at + 1;
    }
    // The rest behind the last line end is always stored, even when empty: "a\nb\n" gives "a", "b"
    // and "". The look-ahead below therefore still finds a next piece for the last frame of a text
    // that ends with a line end.
    pieces.push_back(Trim(text.substr(start)));

    const std::string folder = ProjectFolder();
    std::string builder;
    builder.reserve(text.size());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        std::string piece = pieces[i];
        if (piece.empty() || piece[0] == '\n')
            continue;
        if (StartsWith(piece, kDroppedLineStart))
            continue;
        // Everything from this line on is discarded, not just the line itself.
        if (strip && StartsWith(piece, kStopText))
            break;
        // Of a run of system-type lines only the last survives, cut before its parameter list so
        // that just the called method is shown. For two System lines followed by a script line,
        // the first is dropped, the second loses everything from "(" on, and the script line stays
        // whole. The very last piece has no successor and skips this step.
        if (strip && i + 1 < pieces.size() && IsSystemType(piece))
        {
            if (IsSystemType(pieces[i + 1]))
                continue;
            const size_t methodStart = piece.find(kMethodStartMarker);
            if (methodStart != std::string::npos)
                piece = piece.substr(0, methodStart);
        }
        bool dropped = false;
        // Searched anywhere in the line, so a wrapper line that still has "at " in front is caught
        // too, and with or without strip.
        for (const char* marker : kDropMarkers)
            dropped = dropped || piece.find(marker) != std::string::npos;
        if (dropped)
            continue;
        if (strip && StartsWith(piece, kBracketOpen) && EndsWith(piece, kBracketClose))
            continue;
        if (StartsWith(piece, kRuntimeLinePrefix))
            piece = piece.substr(3);
        // Removing the bracketed offset leaves the spaces on both sides of it next to each other.
        // The two file texts below begin with two spaces for that reason: "M() [0x00000] in
        // a.cs:7" becomes "M()  in a.cs:7".
        const size_t offset = piece.find(kOffsetMarker);
        if (offset != std::string::npos)
        {
            const size_t close = piece.find(kBracketClose, offset);
            if (close != std::string::npos)
                piece.erase(offset, close - offset + 1);
        }
        ReplaceAll(piece, kUnknownFileText, "");
        // Unlike FormatStackTrace, this removes the folder wherever it occurs in the line. It runs
        // before backslashes are turned, so the folder must be spelled with the same separators as
        // the trace. An empty folder changes nothing.
        ReplaceAll(piece, folder, "");
        for (char& c : piece)
            if (c == '\\')
                c = '/';
        // The last marker is taken, as the file part ends the line. "M()  in a.cs:7" becomes "M()
        // (at a.cs:7)"; a line without a marker gets no closing bracket.
        const size_t fileMarker = piece.rfind(kFileMarker);
        if (fileMarker != std::string::npos)
        {
            piece.replace(fileMarker, 5, kFileOpen);
            piece += kParametersClose;
        }
        builder += piece;
        builder += kLineEnd;
    }
    return builder;
}

bool IsBlank(System::String* text)
{
    return text == nullptr || Trim(Managed::ToUtf8(text)).empty();
}
} // namespace

void StackTraceUtility::SetProjectFolder(System::String* folder)
{
    projectFolder = folder;
}

System::String* StackTraceUtility::ExtractStackTrace()
{
    // Leaves out the innermost frame and asks for file information, which the "(at path:line)"
    // part needs.
    return ExtractFormattedStackTrace(System::Diagnostics::StackTrace::New(1, true));
}

System::String* StackTraceUtility::ExtractFormattedStackTrace(System::Diagnostics::StackTrace* stackTrace)
{
    return Managed::NewString(FormatStackTrace(stackTrace).c_str());
}

bool StackTraceUtility::IsSystemStacktraceType(System::Object* name)
{
    // The same case-sensitive prefix test that PostprocessText uses when it strips.
    auto* text = Managed::Cast<System::String>(name);
    return IsSystemType(Managed::ToUtf8(text));
}

System::String* StackTraceUtility::ExtractStringFromException(System::Object* exception)
{
    System::String* message = nullptr;
    System::String* stackTrace = nullptr;
    ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return Managed::NewString((Managed::ToUtf8(message) + kLineEnd + Managed::ToUtf8(stackTrace)).c_str());
}

// Both output references are assigned only at the end, so a raised exception leaves them as the
// caller had them. The returned string is the one stored in stackTrace.
System::String* StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exceptionObject,
                                                                      System::String*& message,
                                                                      System::String*& stackTrace)
{
    if (exceptionObject == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kNullExceptionText);
    auto* exception = Managed::As<System::Exception>(exceptionObject);
    if (exception == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kNotExceptionText);

    std::string builder;
    // Only a starting capacity, guessed from the outermost trace; longer results simply grow the
    // buffer.
    builder.reserve(exception->m_StackTrace == nullptr ? 512 : 2 * static_cast<size_t>(exception->m_StackTrace->Length()));
    std::string description;
    std::string trace;
    // Walks from the outermost exception inwards and puts each trace in front of the text so far,
    // so the innermost comes first. For A with trace TA wrapping B with trace TB, the result is
    // TB, then "Rethrow as A: message", then TA. The description is overwritten on each round and
    // ends as that of B.
    for (System::Exception* current = exception; current != nullptr; current = current->m_InnerException)
    {
        const std::string own = Managed::ToUtf8(current->m_StackTrace);
        trace = trace.empty() ? own : own + kLineEnd + trace;
        description = current->m_Class->m_Name;
        // A missing or blank message leaves just the class name, without a dangling colon.
        if (!IsBlank(current->m_Message))
            description += kMessageSeparator + Managed::ToUtf8(current->m_Message);
        if (current->m_InnerException != nullptr)
            trace = kRethrowPrefix + description + kLineEnd + trace;
    }
    builder += trace;
    builder += kLineEnd;
    builder += FormatStackTrace(System::Diagnostics::StackTrace::New(1, true));
    message = Managed::NewString(description.c_str());
    stackTrace = Managed::NewString(builder.c_str());
    return stackTrace;
}

System::String* StackTraceUtility::PostprocessStacktrace(System::String* text, bool stripEngineInternalInformation)
{
    if (text == nullptr)
        return Managed::EmptyString();
    return Managed::NewString(PostprocessText(Managed::ToUtf8(text), stripEngineInternalInformation).c_str());
}
} // namespace ZozezEngine
