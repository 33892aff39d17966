#include "managed/engine/ProceduralMaterial.h"

#include "managed/engine/ProceduralTexture.h"
#include "managed/engine/calls/SubstanceCalls.h"

namespace ZozezEngine
{

float ProceduralMaterial::GetProceduralFloat(System::String* inputName)
{
    return Calls::ProceduralMaterial_GetProceduralFloat(this, inputName);
}

void ProceduralMaterial::SetProceduralFloat(System::String* inputName, float value)
{
    Calls::ProceduralMaterial_SetProceduralFloat(this, inputName, value);
}

bool ProceduralMaterial::GetProceduralBoolean(System::String* inputName)
{
    return Calls::ProceduralMaterial_GetProceduralBoolean(this, inputName);
}

void ProceduralMaterial::SetProceduralBoolean(System::String* inputName, bool value)
{
    Calls::ProceduralMaterial_SetProceduralBoolean(this, inputName, value);
}

int32_t ProceduralMaterial::GetProceduralEnum(System::String* inputName)
{
    return Calls::ProceduralMaterial_GetProceduralEnum(this, inputName);
}

void ProceduralMaterial::SetProceduralEnum(System::String* inputName, int32_t value)
{
    Calls::ProceduralMaterial_SetProceduralEnum(this, inputName, value);
}

Vector4 ProceduralMaterial::GetProceduralVector(System::String* inputName)
{
    Vector4 value;
    Calls::ProceduralMaterial_INTERNAL_CALL_GetProceduralVector(this, inputName, &value);
    return value;
}

void ProceduralMaterial::SetProceduralVector(System::String* inputName, Vector4 value)
{
    Calls::ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(this, inputName, &value);
}

Color ProceduralMaterial::GetProceduralColor(System::String* inputName)
{
    Color value;
    Calls::ProceduralMaterial_INTERNAL_CALL_GetProceduralColor(this, inputName, &value);
    return value;
}

void ProceduralMaterial::SetProceduralColor(System::String* inputName, Color value)
{
    Calls::ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(this, inputName, &value);
}

bool ProceduralMaterial::HasProceduralProperty(System::String* inputName)
{
    return Calls::ProceduralMaterial_HasProceduralProperty(this, inputName);
}

void ProceduralMaterial::RebuildTextures()
{
    Calls::ProceduralMaterial_RebuildTextures(this);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    Calls::ProceduralMaterial_RebuildTexturesImmediately(this);
}

bool ProceduralMaterial::get_isProcessing()
{
    return Calls::ProceduralMaterial_get_isProcessing(this);
}

int32_t ProceduralMaterial::get_animationUpdateRate()
{
    return Calls::ProceduralMaterial_get_animationUpdateRate(this);
}

void ProceduralMaterial::set_animationUpdateRate(int32_t value)
{
    Calls::ProceduralMaterial_set_animationUpdateRate(this, value);
}

int32_t ProceduralMaterial::get_loadingBehavior()
{
    return Calls::ProceduralMaterial_get_loadingBehavior(this);
}

bool ProceduralMaterial::get_isBroken()
{
    return Calls::ProceduralMaterial_get_isBroken(this);
}

int32_t ProceduralTexture::GetProceduralOutputType()
{
    return Calls::ProceduralTexture_GetProceduralOutputType(this);
}

} // namespace ZozezEngine
