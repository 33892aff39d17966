#pragma once
// The parser's output: a shader's properties, subshaders with their passes, fallback,
// dependencies and custom editor name. The caller of the parse owns it and destroys it
// after building the runtime shader. Main thread only.

#include "Runtime/Shaders/ShaderLang/ParserPass.h"
#include "Runtime/Shaders/ShaderLang/ParserProperty.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ShaderLang
{
class ParserSubShader
{
public:
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    ParserTagMap tags;
    int32_t lod = 0;
};

class ParserShader
{
public:
    // Appends a copy of the record.
    void AddProperty(const ParserProperty& property) { properties.push_back(property); }

    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;                                          // the last fallback name given
    std::vector<std::pair<std::string, std::string>> dependencies; // (dependency name, shader name)
    bool fallbackOff = false;
};
} // namespace ShaderLang
