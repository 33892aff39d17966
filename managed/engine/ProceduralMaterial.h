#pragma once
// ZozezEngine.ProceduralMaterial: a material whose textures its procedural graph generates.
// Scripts read and set the graph's inputs by name (an unknown name reads as zero and is
// ignored when set), then rebuild: RebuildTextures asks the generation queue, and the new
// textures arrive at a later frame; RebuildTexturesImmediately waits for them. A value set
// without a rebuild waits for the next one, so reads show the inputs the textures were
// last generated with. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/Material.h"
#include "managed/engine/Vector4.h"

namespace ZozezEngine
{
class ProceduralMaterial : public Material
{
    ZZ_CLASS_EX(ProceduralMaterial, Material, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    float GetProceduralFloat(System::String* inputName);
    ZZ_METHOD(GetProceduralFloat);
    void SetProceduralFloat(System::String* inputName, float value);
    ZZ_METHOD(SetProceduralFloat);
    bool GetProceduralBoolean(System::String* inputName);
    ZZ_METHOD(GetProceduralBoolean);
    void SetProceduralBoolean(System::String* inputName, bool value);
    ZZ_METHOD(SetProceduralBoolean);
    int32_t GetProceduralEnum(System::String* inputName);
    ZZ_METHOD(GetProceduralEnum);
    void SetProceduralEnum(System::String* inputName, int32_t value);
    ZZ_METHOD(SetProceduralEnum);
    Vector4 GetProceduralVector(System::String* inputName);
    ZZ_METHOD(GetProceduralVector);
    void SetProceduralVector(System::String* inputName, Vector4 value);
    ZZ_METHOD(SetProceduralVector);
    Color GetProceduralColor(System::String* inputName);
    ZZ_METHOD(GetProceduralColor);
    void SetProceduralColor(System::String* inputName, Color value);
    ZZ_METHOD(SetProceduralColor);
    bool HasProceduralProperty(System::String* inputName);
    ZZ_METHOD(HasProceduralProperty);

    void RebuildTextures();
    ZZ_METHOD(RebuildTextures);
    void RebuildTexturesImmediately();
    ZZ_METHOD(RebuildTexturesImmediately);
    // A link, a generation or an upload of this material is on its way.
    bool get_isProcessing();
    ZZ_METHOD(get_isProcessing);
    // Milliseconds between "$time" updates of an animated graph; 0 or less: not animated.
    int32_t get_animationUpdateRate();
    ZZ_METHOD(get_animationUpdateRate);
    void set_animationUpdateRate(int32_t value);
    ZZ_METHOD(set_animationUpdateRate);
    int32_t get_loadingBehavior();
    ZZ_METHOD(get_loadingBehavior);
    // The package or an output was missing or refused; the material generates nothing.
    bool get_isBroken();
    ZZ_METHOD(get_isBroken);
};
} // namespace ZozezEngine
