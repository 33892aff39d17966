#pragma once
// The checks a shader text passes before it is scanned: it must be UTF-8, and a zero byte
// may only start a run of zero bytes that ends the text (those are cut off).

#include <cstddef>

namespace ShaderLang::detail
{
struct TextEncodingCheck
{
    const char* problem = nullptr; // null when the text may be scanned
    int line = 0;                  // line of the first offending byte
    size_t usableLength = 0;       // length without trailing zero bytes
};

TextEncodingCheck CheckShaderTextEncoding(const char* text, size_t length);
} // namespace ShaderLang::detail
