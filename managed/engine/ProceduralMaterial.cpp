#include "managed/engine/ProceduralMaterial.h"

#include "managed/engine/ProceduralTexture.h"

namespace ZozezEngine
{

float ProceduralMaterial::GetProceduralFloat(System::String* inputName)
{
    using Fn = float (*)(ProceduralMaterial*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::GetProceduralFloat(System.String)")(this, inputName);
}

void ProceduralMaterial::SetProceduralFloat(System::String* inputName, float value)
{
    using Fn = void (*)(ProceduralMaterial*, System::String*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::SetProceduralFloat(System.String,System.Single)")
    (this, inputName, value);
}

bool ProceduralMaterial::GetProceduralBoolean(System::String* inputName)
{
    using Fn = bool (*)(ProceduralMaterial*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::GetProceduralBoolean(System.String)")(this, inputName);
}

void ProceduralMaterial::SetProceduralBoolean(System::String* inputName, bool value)
{
    using Fn = void (*)(ProceduralMaterial*, System::String*, bool);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::SetProceduralBoolean(System.String,System.Boolean)")
    (this, inputName, value);
}

int32_t ProceduralMaterial::GetProceduralEnum(System::String* inputName)
{
    using Fn = int32_t (*)(ProceduralMaterial*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::GetProceduralEnum(System.String)")(this, inputName);
}

void ProceduralMaterial::SetProceduralEnum(System::String* inputName, int32_t value)
{
    using Fn = void (*)(ProceduralMaterial*, System::String*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::SetProceduralEnum(System.String,System.Int32)")
    (this, inputName, value);
}

Vector4 ProceduralMaterial::GetProceduralVector(System::String* inputName)
{
    using Fn = void (*)(ProceduralMaterial*, System::String*, Vector4*);
    Vector4 value;
    ZZ_ENGINE_CALL(Fn,
                   "ZozezEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralVector(ZozezEngine.ProceduralMaterial,"
                   "System.String,ZozezEngine.Vector4&)")
    (this, inputName, &value);
    return value;
}

void ProceduralMaterial::SetProceduralVector(System::String* inputName, Vector4 value)
{
    using Fn = void (*)(ProceduralMaterial*, System::String*, Vector4*);
    ZZ_ENGINE_CALL(Fn,
                   "ZozezEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralVector(ZozezEngine.ProceduralMaterial,"
                   "System.String,ZozezEngine.Vector4&)")
    (this, inputName, &value);
}

Color ProceduralMaterial::GetProceduralColor(System::String* inputName)
{
    using Fn = void (*)(ProceduralMaterial*, System::String*, Color*);
    Color value;
    ZZ_ENGINE_CALL(Fn,
                   "ZozezEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralColor(ZozezEngine.ProceduralMaterial,"
                   "System.String,ZozezEngine.Color&)")
    (this, inputName, &value);
    return value;
}

void ProceduralMaterial::SetProceduralColor(System::String* inputName, Color value)
{
    using Fn = void (*)(ProceduralMaterial*, System::String*, Color*);
    ZZ_ENGINE_CALL(Fn,
                   "ZozezEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralColor(ZozezEngine.ProceduralMaterial,"
                   "System.String,ZozezEngine.Color&)")
    (this, inputName, &value);
}

bool ProceduralMaterial::HasProceduralProperty(System::String* inputName)
{
    using Fn = bool (*)(ProceduralMaterial*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::HasProceduralProperty(System.String)")(this, inputName);
}

void ProceduralMaterial::RebuildTextures()
{
    using Fn = void (*)(ProceduralMaterial*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::RebuildTextures()")(this);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    using Fn = void (*)(ProceduralMaterial*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::RebuildTexturesImmediately()")(this);
}

bool ProceduralMaterial::get_isProcessing()
{
    using Fn = bool (*)(ProceduralMaterial*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::get_isProcessing()")(this);
}

int32_t ProceduralMaterial::get_animationUpdateRate()
{
    using Fn = int32_t (*)(ProceduralMaterial*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::get_animationUpdateRate()")(this);
}

void ProceduralMaterial::set_animationUpdateRate(int32_t value)
{
    using Fn = void (*)(ProceduralMaterial*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::set_animationUpdateRate(System.Int32)")(this, value);
}

int32_t ProceduralMaterial::get_loadingBehavior()
{
    using Fn = int32_t (*)(ProceduralMaterial*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::get_loadingBehavior()")(this);
}

bool ProceduralMaterial::get_isBroken()
{
    using Fn = bool (*)(ProceduralMaterial*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralMaterial::get_isBroken()")(this);
}

int32_t ProceduralTexture::GetProceduralOutputType()
{
    using Fn = int32_t (*)(ProceduralTexture*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.ProceduralTexture::GetProceduralOutputType()")(this);
}

} // namespace ZozezEngine
