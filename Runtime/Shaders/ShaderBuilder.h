#pragma once
// Turns shader text into a runtime shader: parse, then build subshaders, passes (normal,
// UsePass, GrabPass) and their GPU programs, resolve the fallback and dependencies and
// drop what the device cannot run. Shaders named by the text are found through the
// by-name slot of ShaderReferences.h, which answers "not found" for missing shaders and
// cycles. Main thread.

#include <cstddef>
#include <memory>
#include <vector>

class ShaderErrors;
struct GpuProgramNameSet;

namespace ShaderLang
{
class ParserPass;
class ParserGrabPass;
class ParserProgram;
class ParserShader;
class ParserSubShader;
class Pass;
class Program;
class PropertySheet;
class RuntimeShader;
class SubShader;

// The runtime shader, or null (parse failure, errors, or nothing runs here). The parsed
// shader is handed out whenever the parse produced one.
std::unique_ptr<RuntimeShader> ParseAndBuildShader(const char* text, size_t length, int graphicsApi,
                                                   ShaderErrors& errors, std::unique_ptr<ParserShader>& outParsed);
// The second half of ParseAndBuildShader: the runtime shader of a parse without errors, or null.
std::unique_ptr<RuntimeShader> BuildParsedShader(const ParserShader& parsed, ShaderErrors& errors);
std::unique_ptr<RuntimeShader> BuildRuntimeShader(const ParserShader& parsed, ShaderErrors& errors);
// Null when the subshader must be dropped (a UsePass that found nothing).
SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderErrors& errors);
Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& subShaderPropertyIds);
Pass* BuildGrabPass(const ParserGrabPass& parsed);
// A program holding one reference for the caller.
Program* BuildProgram(const ParserProgram& parsed, int slot, int programId, ShaderErrors& errors,
                      GpuProgramNameSet& passPropertyIds);
// Fills a sheet with the defaults of the parsed properties, in declaration order.
void AddParsedPropertyDefaults(PropertySheet& sheet, const ParserShader& parsed);
} // namespace ShaderLang
