#include "Runtime/Shaders/RegisterShaderClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
void CleanupShaderClass()
{
    CleanupShaders();
}
} // namespace

void RegisterShaderClasses()
{
    RegisterClassCallbacks(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, &CleanupShaderClass);
    RegisterClassCallbacks(Material::kClassID, &Material::RegisterClass);
    RegisterClassCallbacks(ScriptMapper::kClassID, &ScriptMapper::RegisterClass);
}
