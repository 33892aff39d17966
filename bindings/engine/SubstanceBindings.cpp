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
} // namespace

#include "bindings/engine/SubstanceCalls.inc"
