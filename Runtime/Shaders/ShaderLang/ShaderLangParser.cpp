/*
 * Runs one parse from raw text to ParserShader. ParseShaderText refuses unsuitable calls, skips
 * the byte-order mark, checks the encoding and passes the usable text to RunParse, which ties
 * scanner, temporary strings and parser state together in a ParseContext. Problems go to the
 * caller's error list. The active flag and current shader name are shared by the whole module.
 */
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"

#include "foundation/Allocator/StackAllocator.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangGrammar.h"
#include "Runtime/Shaders/ShaderLang/detail/ShaderLangScanner.h"
#include "Runtime/Shaders/ShaderLang/detail/ShaderTextEncoding.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Word.h"

#include <new>

namespace ShaderLang
{
namespace
{
std::string gCurrentShaderName;
bool gParseActive = false;
constexpr size_t kTempStringsBlockSize = 32768;
constexpr const char* kTempStringsAllocatorName = "ALLOC_TEMP_STRINGS";

// The refusal goes to the list, as every other problem of a parse does.
std::unique_ptr<ParserShader> RefuseParse(ShaderErrors& errors, const char* message)
{
    errors.AddShaderError(message, -1, false);
    return nullptr;
}

// Clears the flag on every exit, exceptions included; otherwise one failed parse would block all
// later ones. It is created after the refusals, so a refused nested call leaves the outer parse's
// flag set.
struct ParseActiveScope
{
    ParseActiveScope() { gParseActive = true; }
    ~ParseActiveScope() { gParseActive = false; }
};

std::unique_ptr<ParserShader> RunParse(const char* text, size_t length, int graphicsApi, ShaderErrors& errors)
{
    detail::ParseContext context;
    context.graphicsApi = graphicsApi;
    context.errors = &errors;
    context.skipSubProgram = false;
    auto root = std::make_unique<detail::ParserState>();
    detail::SetDefaultParserState(*root);
    context.stateStack.push_back(std::move(root));

    auto shader = std::make_unique<ParserShader>();
    // The context only borrows the tree; shader still owns it, so a failed parse destroys the
    // partial result.
    context.shader = shader.get();

    // Every text the scanner hands out lives here until the parser has used it.
    StackAllocator tempStrings(kTempStringsBlockSize, kTempStringsAllocatorName);
    // Declared after tempStrings so that, if an exception unwinds, the scanner goes before the
    // allocator it points to.
    detail::Scanner scanner(&errors);
    scanner.SetTempStrings(&tempStrings);
    context.scanner = &scanner;
    // Starts as a failure, so a scan that cannot begin also returns null.
    int result = 2;
    if (scanner.BeginScan(text, length))
        result = detail::ShaderLangParser(context);
    scanner.EndScan();
    scanner.SetTempStrings(nullptr);

    // Records an aborted parse left above the root go with the context.
    context.stateStack.clear();
    if (result != 0)
        return nullptr;
    return shader;
}
} // namespace

std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int graphicsApi, ShaderErrors& errors)
{
    // The scanner, parser and current shader name are module-wide: one parse at a time, on
    // the main thread.
    if (!ZZ_ALWAYS(Thread::CurrentThreadIsMainThread()))
        return RefuseParse(errors, "Parse error: shaders are parsed on the main thread only");
    if (ZZ_NEVER(gParseActive))
        return RefuseParse(errors, "Parse error: a shader parse is already running");
    // Null with length 0 is accepted as empty text.
    if (text == nullptr && length != 0)
        return RefuseParse(errors, "Parse error: no shader text");
    ParseActiveScope active;

    // The length test comes first so the three bytes exist before they are read; a text of just
    // the mark goes from length 3 to 0.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    // Happens after the refusals, so a refused call keeps the previous name.
    gCurrentShaderName.clear();

    std::unique_ptr<ParserShader> shader;
    const detail::TextEncodingCheck check = detail::CheckShaderTextEncoding(text, length);
    if (check.problem != nullptr)
    {
        errors.AddShaderError(FormatString("Parse error: %s", check.problem), check.line, false);
    }
    else
    {
        try
        {
            shader = RunParse(text, check.usableLength, graphicsApi, errors);
        }
        catch (const std::bad_alloc&)
        {
            // Running out of memory becomes a reported failure; other exceptions pass on to the
            // caller.
            errors.AddShaderError("Parse error: memory exhausted", -1, false);
            shader.reset();
        }
    }
    return shader;
}

const std::string& GetCurrentShaderName()
{
    return gCurrentShaderName;
}

void SetCurrentShaderName(const std::string& name)
{
    gCurrentShaderName = name;
}

void ClearCurrentShaderName()
{
    gCurrentShaderName.clear();
    // clear alone may keep the buffer, so this asks for its release.
    gCurrentShaderName.shrink_to_fit();
}
} // namespace ShaderLang
