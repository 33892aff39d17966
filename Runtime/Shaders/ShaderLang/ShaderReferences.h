#pragma once
// How a shader's text refers to other shaders by name (Fallback, UsePass, Dependency):
// splitting a UsePass text, and a guarded lookup through a slot the shader layer fills.
// The guard answers "not found" for a shader whose build is still running (a cycle such as
// A falls back to B, B falls back to A, or a shader naming itself) and keeps the current
// shader name across the lookup. Main thread only.

#include <string>
#include <string_view>

namespace ShaderLang
{
class RuntimeShader; // defined by the runtime shader layer

// Finds the runtime form of the shader with this exact name; null when there is none.
// The shader layer may parse and build that shader from inside the call.
using FindShaderByNameFn = RuntimeShader* (*)(const char* name, void* userData);

// Fills the slot (null empties it). Set at start-up on the main thread.
void SetShaderByNameLookup(FindShaderByNameFn lookup, void* userData);

// The shader named, or null when the name is empty, its build is in progress (a cycle),
// builds are nested too deeply, the slot is empty or the lookup finds nothing.
RuntimeShader* FindReferencedShader(std::string_view name);

// Marks a shader's build as in progress for its lifetime. Scopes nest (a build that looks
// up another shader may build that one).
class ShaderBuildScope
{
public:
    explicit ShaderBuildScope(std::string_view shaderName);
    ~ShaderBuildScope();
    ShaderBuildScope(const ShaderBuildScope&) = delete;
    ShaderBuildScope& operator=(const ShaderBuildScope&) = delete;
};

// True while a build of the named shader is in progress.
bool IsShaderBuildInProgress(std::string_view name);

// Splits a UsePass text at its last "/" into the shader part and the pass part (which may
// be empty). False when there is no "/" or the only usable one is the first character.
bool SplitUsePassName(std::string_view text, std::string& shaderPart, std::string& passPart);
} // namespace ShaderLang
