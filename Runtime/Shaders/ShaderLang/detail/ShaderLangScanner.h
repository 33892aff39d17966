#pragma once
// The ShaderLang scanner: longest-match rules over nine lexical modes, case-insensitive
// keywords, line counting, nested block comments and the "#line", "#warning" and "#error"
// directives. One text per scan, held in an owned copy followed by two zero bytes.
// Texts handed out as token values are NUL-terminated copies in the parse's temporary
// string allocator, released by the parser once used (without one they point into the
// scan's copy and stay valid until EndScan). Not thread-safe; the parse entry runs it on
// the main thread.

#include "Runtime/Shaders/ShaderLang/detail/ShaderLangTokens.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class StackAllocator;

class ShaderErrors;

namespace ShaderLang::detail
{
// The semantic value of the last token: a keyword-class value, a number or a text.
struct TokenValue
{
    int32_t integer = 0;
    float number = 0.0f;
    std::string_view text;
};

class Scanner
{
public:
    // Allocation of the scan buffer; returns null when out of memory.
    using AllocateFn = void* (*)(size_t size);
    using FreeFn = void (*)(void* ptr);

    explicit Scanner(ShaderErrors* errors, AllocateFn allocate = nullptr, FreeFn release = nullptr);
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Copies the text, sets the line to 1 and the mode to Initial. On allocation failure
    // reports "Parse error: out of dynamic memory in yy_scan_bytes()" and returns false;
    // the token stream is then empty.
    bool BeginScan(const char* text, size_t length);
    // The next token; its value in Value(). END at the end of the input or after a
    // scanner error.
    Token NextToken();
    void EndScan();

    // The next raw byte (0-255) without running the rules; -1 at the end of the input.
    int ReadChar();
    // Adds "Parse error: <message>" as an error at the current line; returns 0.
    int ReportParseError(const char* message);

    // Where token texts are copied; null keeps them as views of the scanned text.
    void SetTempStrings(StackAllocator* strings) { m_TempStrings = strings; }
    // Gives a token text back to the temporary string allocator.
    void ReleaseText(std::string_view text);

    const TokenValue& Value() const { return m_Value; }
    int GetLine() const { return m_Line; }
    StartCondition GetCondition() const { return m_Condition; }
    ShaderErrors* GetErrors() const { return m_Errors; }

private:
    void NewLine();
    bool SkipBlockComment();
    bool LineDirective();
    bool MessageDirective(bool isWarning);
    Token ColorMaterialToken();
    std::string_view CopyText(const char* text, size_t length);
    void ReleaseOverflowTexts();

    ShaderErrors* m_Errors;
    AllocateFn m_Allocate;
    FreeFn m_Free;
    char* m_Buffer = nullptr;
    const char* m_Pos = nullptr;
    const char* m_End = nullptr;
    int m_Line = 1;
    StartCondition m_Condition = StartCondition::Initial;
    bool m_Failed = false;
    TokenValue m_Value;
    StackAllocator* m_TempStrings = nullptr;
    // Copies that did not fit the allocator's block: the allocator does not free those
    // itself, so the ones a parse left behind are given back at EndScan.
    std::vector<void*> m_OverflowTexts;
};
} // namespace ShaderLang::detail
