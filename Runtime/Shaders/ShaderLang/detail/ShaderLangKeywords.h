#pragma once
// The scanner's keyword table: each word with its token, value, the lexical modes it is
// active in and the mode it switches to. Mode-specific entries stand before the base
// keywords of the same text, so they win where both are active.

#include "Runtime/Shaders/ShaderLang/detail/ShaderLangTokens.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ShaderLang::detail
{
constexpr int8_t kConditionUnchanged = -1;

struct KeywordRule
{
    const char* text; // lower case
    Token token;
    int32_t value;
    uint16_t conditions; // bit per StartCondition
    int8_t next;         // StartCondition, or kConditionUnchanged
};

// Longest keyword text in the table; longer words are never keywords.
constexpr size_t kMaxKeywordLength = 24;

// The rule for a lower-case word in the given mode, or null.
const KeywordRule* FindKeyword(std::string_view lowerText, StartCondition condition);
} // namespace ShaderLang::detail
