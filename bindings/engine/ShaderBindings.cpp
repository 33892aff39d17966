// Internal calls of ZozezEngine.Shader (lookup by name, property identifiers) and
// ZozezEngine.Material (shader, properties, texture placement, render queue, passes,
// creation). Main thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/MaterialPassRecord.h"

#include "Runtime/Graphics/Texture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "platform/runtime/Strings.h"

#include <string>

MaterialPassRecord& GetMaterialPassRecord()
{
    static MaterialPassRecord s_Record;
    return s_Record;
}

namespace
{
// The name is converted into a buffer kept for the thread: materials are set up by their
// property names every level.
int ScriptingStringToPropertyID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    thread_local std::string text;
    Managed::ToUtf8(name, text);
    return PropertyNameToID(text.c_str());
}

Material& MaterialSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Material>(self);
}

ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringPtr name)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr || name == nullptr)
        return nullptr;
    return ScriptingWrapperFor(mapper->FindShader(MonoStringToCpp(name)));
}

int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name)
{
    return ScriptingStringToPropertyID(name);
}

void Material_CUSTOM_Internal_GetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, Vector2f* output)
{
    Material& material = MaterialSelf(self);
    *output = material.GetTextureOffset(ScriptingStringToPropertyID(name));
}

void Material_CUSTOM_Internal_GetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name, Vector2f* output)
{
    Material& material = MaterialSelf(self);
    *output = material.GetTextureScale(ScriptingStringToPropertyID(name));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                    const Vector2f* offset)
{
    Material& material = MaterialSelf(self);
    material.SetTextureOffset(ScriptingStringToPropertyID(name), *offset);
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                   const Vector2f* scale)
{
    Material& material = MaterialSelf(self);
    material.SetTextureScale(ScriptingStringToPropertyID(name), *scale);
}

bool Material_CUSTOM_SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material& material = MaterialSelf(self);
    const int passCount = material.GetPassCount();
    // A negative pass would index before the shader's first pass: refused like one past the end.
    if (pass < 0 || pass >= passCount)
    {
        ZZ_LOG_ERROR("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                     material.GetName(), passCount);
        return false;
    }
    if (!IsPassAllowedByQuality(pass, material))
        return false;
    MaterialPassRecord& record = GetMaterialPassRecord();
    Shader* shader = material.GetShader();
    record.shaderInstanceID = shader != nullptr ? shader->GetInstanceID() : 0;
    record.channels = material.SetPass(pass, 0);
    return record.channels != nullptr;
}

void Material_Set_Custom_PropRenderQueue(ScriptingObjectPtr self, int32_t queue)
{
    Material& material = MaterialSelf(self);
    if (material.GetCustomRenderQueue() != queue)
        material.SetCustomRenderQueue(queue);
}

void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr mono, ScriptingObjectPtr shader)
{
    Shader& source = ScriptingObjectToNativeChecked<Shader>(shader);
    if (Material* material = Material::CreateMaterial(&source, 0))
        BindScriptingWrapper(mono, material);
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr mono, ScriptingObjectPtr source)
{
    Material& original = ScriptingObjectToNativeChecked<Material>(source);
    if (Material* material = Material::CreateCopy(original, 0))
        BindScriptingWrapper(mono, material);
}
} // namespace

#include "bindings/engine/ShaderCalls.inc"
