#pragma once
// The ShaderLang parse entry: text in, parsed shader out, problems into a ShaderErrors
// list. Main thread only and not reentrant (the scanner and parser state are module-wide);
// a call from another thread or from inside a parse is refused with an error.

#include <cstddef>
#include <memory>
#include <string>

class ShaderErrors;

namespace ShaderLang
{
class ParserShader;

// Parses one shader text. graphicsApi is the device's renderer number; it selects which
// compiled sub-programs are kept. Returns the parsed shader (owned by the caller) or null
// when the text does not parse. A tree is also returned when actions reported errors:
// callers treat any error in the list as failure. Every problem is also logged once.
// A UTF-8 byte-order mark is skipped; text that is not UTF-8, or holds a zero byte before
// its end, is refused.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int graphicsApi, ShaderErrors& errors);

// The name of the shader most recently parsed (set when its name is read, kept after
// the parse). Shader lookups that parse another shader save and restore it.
const std::string& GetCurrentShaderName();
void SetCurrentShaderName(const std::string& name);
// Module clean-up.
void ClearCurrentShaderName();
} // namespace ShaderLang
