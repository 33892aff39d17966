/*
 * Lets one shader find another by name while that other may itself be built inside the lookup.
 * ShaderBuildScope objects push and pop names on a file-wide stack, and FindReferencedShader
 * consults that stack before it calls the registered callback, so a cycle ends in null instead of
 * endless recursion.
 */
#include "Runtime/Shaders/ShaderLang/ShaderReferences.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"

#include <vector>

namespace ShaderLang
{
namespace
{
// Deeper chains of shaders building each other are refused rather than risking the stack.
constexpr size_t kMaxNestedShaderBuilds = 64;

FindShaderByNameFn gLookup = nullptr;
void* gLookupUserData = nullptr;
std::vector<std::string> gBuildsInProgress;
} // namespace

void SetShaderByNameLookup(FindShaderByNameFn lookup, void* userData)
{
    gLookup = lookup;
    gLookupUserData = userData;
}

bool IsShaderBuildInProgress(std::string_view name)
{
    for (const std::string& inProgress : gBuildsInProgress)
        if (inProgress == name)
            return true;
    return false;
}

ShaderBuildScope::ShaderBuildScope(std::string_view shaderName)
{
    // Stores a copy, so the caller's view need not outlive the scope.
    gBuildsInProgress.emplace_back(shaderName);
}

ShaderBuildScope::~ShaderBuildScope()
{
    // Drops the newest name, whichever it is, so scopes must end in reverse order of their
    // creation.
    gBuildsInProgress.pop_back();
}

RuntimeShader* FindReferencedShader(std::string_view name)
{
    if (name.empty() || gLookup == nullptr || IsShaderBuildInProgress(name))
        return nullptr;
    if (gBuildsInProgress.size() >= kMaxNestedShaderBuilds)
    {
        ZZ_LOG_ERROR("Shader '%s': too many shaders building each other; '%s' is not looked up",
                     GetCurrentShaderName().c_str(), std::string(name).c_str());
        return nullptr;
    }
    // The lookup may parse another shader, which replaces the current shader name.
    const std::string savedName = GetCurrentShaderName();
    RuntimeShader* shader = gLookup(std::string(name).c_str(), gLookupUserData);
    SetCurrentShaderName(savedName);
    return shader;
}

bool SplitUsePassName(std::string_view text, std::string& shaderPart, std::string& passPart)
{
    // "A/B/P" gives "A/B" and "P"; "/P" fails and leaves both outputs untouched.
    const size_t slash = text.rfind('/');
    if (slash == std::string_view::npos || slash == 0)
        return false;
    shaderPart.assign(text.substr(0, slash));
    passPart.assign(text.substr(slash + 1));
    return true;
}
} // namespace ShaderLang
