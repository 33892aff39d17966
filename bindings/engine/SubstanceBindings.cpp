// Internal calls of ZozezEngine.ProceduralMaterial (input values by name, rebuilds, the
// processing state, animation rate and loading behaviour) and ZozezEngine.ProceduralTexture
// (its output type). Values go through the material's input rules and the generation
// queue; a value set without a rebuild waits for the next one, and reads show the
// material's current inputs. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"

#include <cstring>
#include <mutex>
#include <string>

namespace
{
ProceduralMaterial& ProceduralSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<ProceduralMaterial>(self);
}

// The input's four scalars, or zeros for an unknown name.
void ReadProceduralScalars(ScriptingObjectPtr self, ScriptingStringPtr name, float out[4])
{
    ProceduralMaterial& material = ProceduralSelf(self);
    out[0] = out[1] = out[2] = out[3] = 0.0F;
    if (name == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
    if (const SubstanceInput* input = material.FindInput(MonoStringToCpp(name)))
        for (int i = 0; i < 4; ++i)
            out[i] = input->value.scalar[i];
}

void WriteProceduralScalars(ScriptingObjectPtr self, ScriptingStringPtr name, const float in[4])
{
    ProceduralMaterial& material = ProceduralSelf(self);
    ScriptingNullCheck(name);
    SubstanceValue value;
    for (int i = 0; i < 4; ++i)
        value.scalar[i] = in[i];
    material.SetInputValue(MonoStringToCpp(name), value);
}

float ProceduralMaterial_CUSTOM_GetProceduralFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    float v[4];
    ReadProceduralScalars(self, name, v);
    return v[0];
}

void ProceduralMaterial_CUSTOM_SetProceduralFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    const float v[4] = {value, 0.0F, 0.0F, 0.0F};
    WriteProceduralScalars(self, name, v);
}

bool ProceduralMaterial_CUSTOM_GetProceduralBoolean(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ProceduralMaterial_CUSTOM_GetProceduralFloat(self, name) != 0.0F;
}

void ProceduralMaterial_CUSTOM_SetProceduralBoolean(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    ProceduralMaterial_CUSTOM_SetProceduralFloat(self, name, value ? 1.0F : 0.0F);
}

int32_t ProceduralMaterial_CUSTOM_GetProceduralEnum(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return static_cast<int32_t>(ProceduralMaterial_CUSTOM_GetProceduralFloat(self, name));
}

void ProceduralMaterial_CUSTOM_SetProceduralEnum(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t value)
{
    ProceduralMaterial_CUSTOM_SetProceduralFloat(self, name, static_cast<float>(value));
}

// Vectors and colours: four floats each, stored as the input's four scalars.
template <class FourFloats>
void ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralFour(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                               FourFloats* output)
{
    static_assert(sizeof(FourFloats) == 4 * sizeof(float));
    float v[4];
    ReadProceduralScalars(self, name, v);
    std::memcpy(output, v, sizeof v);
}

template <class FourFloats>
void ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralFour(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                               const FourFloats* value)
{
    static_assert(sizeof(FourFloats) == 4 * sizeof(float));
    float v[4];
    std::memcpy(v, value, sizeof v);
    WriteProceduralScalars(self, name, v);
}

constexpr auto& ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralVector =
    ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralFour<Vector4f>;
constexpr auto& ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralVector =
    ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralFour<Vector4f>;
constexpr auto& ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralColor =
    ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralFour<ColorRGBAf>;
constexpr auto& ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralColor =
    ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralFour<ColorRGBAf>;

bool ProceduralMaterial_CUSTOM_HasProceduralProperty(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ProceduralMaterial& material = ProceduralSelf(self);
    if (name == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
    return material.FindInput(MonoStringToCpp(name)) != nullptr;
}

void ProceduralMaterial_CUSTOM_RebuildTextures(ScriptingObjectPtr self)
{
    ProceduralSelf(self).RequestRegeneration();
}

void ProceduralMaterial_CUSTOM_RebuildTexturesImmediately(ScriptingObjectPtr self)
{
    ProceduralMaterial& material = ProceduralSelf(self);
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        queue->RebuildNow(&material);
}

bool ProceduralMaterial_Get_Custom_PropIsProcessing(ScriptingObjectPtr self)
{
    ProceduralMaterial& material = ProceduralSelf(self);
    ProceduralGenerationQueue* queue = GetProceduralGenerationQueue();
    return queue != nullptr && queue->IsProcessing(&material);
}

int32_t ProceduralMaterial_Get_Custom_PropAnimationUpdateRate(ScriptingObjectPtr self)
{
    return ProceduralSelf(self).m_AnimationUpdateRate;
}

void ProceduralMaterial_Set_Custom_PropAnimationUpdateRate(ScriptingObjectPtr self, int32_t value)
{
    ProceduralSelf(self).m_AnimationUpdateRate = value;
}

int32_t ProceduralMaterial_Get_Custom_PropLoadingBehavior(ScriptingObjectPtr self)
{
    return ProceduralSelf(self).m_LoadingBehavior;
}

bool ProceduralMaterial_Get_Custom_PropIsBroken(ScriptingObjectPtr self)
{
    return (ProceduralSelf(self).m_Flags & ProceduralMaterial::kFlagBroken) != 0;
}

int32_t ProceduralTexture_CUSTOM_GetProceduralOutputType(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<ProceduralTexture>(self).m_Type;
}
} // namespace

#define ZZ_SUBSTANCE_INTERNAL_CALLS(X)                                                                                 \
    X("ZozezEngine.ProceduralMaterial::GetProceduralFloat", ProceduralMaterial_CUSTOM_GetProceduralFloat)              \
    X("ZozezEngine.ProceduralMaterial::SetProceduralFloat", ProceduralMaterial_CUSTOM_SetProceduralFloat)              \
    X("ZozezEngine.ProceduralMaterial::GetProceduralBoolean", ProceduralMaterial_CUSTOM_GetProceduralBoolean)          \
    X("ZozezEngine.ProceduralMaterial::SetProceduralBoolean", ProceduralMaterial_CUSTOM_SetProceduralBoolean)          \
    X("ZozezEngine.ProceduralMaterial::GetProceduralEnum", ProceduralMaterial_CUSTOM_GetProceduralEnum)                \
    X("ZozezEngine.ProceduralMaterial::SetProceduralEnum", ProceduralMaterial_CUSTOM_SetProceduralEnum)                \
    X("ZozezEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralVector",                                             \
      ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralVector)                                                     \
    X("ZozezEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralVector",                                             \
      ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralVector)                                                     \
    X("ZozezEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralColor",                                              \
      ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralColor)                                                      \
    X("ZozezEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralColor",                                              \
      ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralColor)                                                      \
    X("ZozezEngine.ProceduralMaterial::HasProceduralProperty", ProceduralMaterial_CUSTOM_HasProceduralProperty)        \
    X("ZozezEngine.ProceduralMaterial::RebuildTextures", ProceduralMaterial_CUSTOM_RebuildTextures)                    \
    X("ZozezEngine.ProceduralMaterial::RebuildTexturesImmediately",                                                    \
      ProceduralMaterial_CUSTOM_RebuildTexturesImmediately)                                                            \
    X("ZozezEngine.ProceduralMaterial::get_isProcessing", ProceduralMaterial_Get_Custom_PropIsProcessing)              \
    X("ZozezEngine.ProceduralMaterial::get_animationUpdateRate",                                                       \
      ProceduralMaterial_Get_Custom_PropAnimationUpdateRate)                                                           \
    X("ZozezEngine.ProceduralMaterial::set_animationUpdateRate",                                                       \
      ProceduralMaterial_Set_Custom_PropAnimationUpdateRate)                                                           \
    X("ZozezEngine.ProceduralMaterial::get_loadingBehavior", ProceduralMaterial_Get_Custom_PropLoadingBehavior)        \
    X("ZozezEngine.ProceduralMaterial::get_isBroken", ProceduralMaterial_Get_Custom_PropIsBroken)                      \
    X("ZozezEngine.ProceduralTexture::GetProceduralOutputType", ProceduralTexture_CUSTOM_GetProceduralOutputType)
ZZ_INTERNAL_CALL_AREA(Substance, ZZ_SUBSTANCE_INTERNAL_CALLS)
