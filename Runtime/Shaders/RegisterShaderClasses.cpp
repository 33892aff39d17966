/*
 * Connects the shader classes to class registration and to the graphics layer.
 * RegisterShaderClasses hands over the class callbacks, and of the three classes Shader alone also
 * gets an initialize and a cleanup function. Initialization fills three entries of the shared
 * hooks table with functions that look up the clear shader or the global properties at call time,
 * so no pointer to either is kept here. Cleanup takes those entries out again before it calls
 * CleanupShaders.
 */
#include "Runtime/Shaders/RegisterShaderClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The active subshader of the built-in clear shader, or none without it.
ShaderLang::SubShader* ClearSubShader()
{
    Shader* shader = Shader::GetClear();
    ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    return &runtime->GetActiveSubShader();
}

int ClearShaderPassCount()
{
    const ShaderLang::SubShader* subShader = ClearSubShader();
    // -1 means there is no clear sub-shader at all, while 0 is a sub-shader without passes.
    return subShader != nullptr ? subShader->GetTotalPassCount() : -1;
}

void ApplyClearShaderPass(int pass)
{
    ShaderLang::SubShader* subShader = ClearSubShader();
    // With two passes, 0 and 1 are applied, while -1 and 2 are ignored.
    if (subShader == nullptr || pass < 0 || pass >= subShader->GetTotalPassCount())
        return;
    subShader->GetPass(pass)->ApplyPass(0, ShaderLang::GetGlobalProperties(), Shader::GetClear());
}

const GfxPropertySource* GlobalShaderPropertySource()
{
    return ShaderLang::GetGlobalProperties();
}

void InitializeShaderClass()
{
    GraphicsHooks& hooks = GetGraphicsHooks();
    hooks.clearShaderPassCount = &ClearShaderPassCount;
    hooks.applyClearShaderPass = &ApplyClearShaderPass;
    hooks.globalShaderProperties = &GlobalShaderPropertySource;
}

void CleanupShaderClass()
{
    GraphicsHooks& hooks = GetGraphicsHooks();
    // A hook is cleared only while it still holds the function from this file, so a replacement
    // set elsewhere survives.
    if (hooks.clearShaderPassCount == &ClearShaderPassCount)
        hooks.clearShaderPassCount = nullptr;
    if (hooks.applyClearShaderPass == &ApplyClearShaderPass)
        hooks.applyClearShaderPass = nullptr;
    if (hooks.globalShaderProperties == &GlobalShaderPropertySource)
        hooks.globalShaderProperties = nullptr;
    CleanupShaders();
}
} // namespace

void RegisterShaderClasses()
{
    RegisterClassCallbacks(Shader::kClassID, &Shader::RegisterClass, &InitializeShaderClass, nullptr,
                           &CleanupShaderClass);
    RegisterClassCallbacks(Material::kClassID, &Material::RegisterClass);
    RegisterClassCallbacks(ScriptMapper::kClassID, &ScriptMapper::RegisterClass);
}
