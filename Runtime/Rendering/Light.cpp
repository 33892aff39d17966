#include "Runtime/Rendering/Light.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderingTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/ColorSpace.h"

#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(Light, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Light)

namespace
{
IntrusiveList<Light>* s_LightManager = nullptr;

constexpr float kDegreesToRadians = 3.14159265358979F / 180.0F;

void OnLightTransformChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Light*>(receiver)->TransformChanged();
}
} // namespace

IntrusiveList<Light>& GetLightManager()
{
    if (s_LightManager == nullptr)
        s_LightManager = new IntrusiveList<Light>();
    return *s_LightManager;
}

void GetLightsOfType(int type, int layer, std::vector<Light*>& out)
{
    GetLightManager().ForEach([&](Light& light) {
        if (light.GetType() == type && (light.GetCullingMask() & (1u << (layer & 31))) != 0)
            out.push_back(&light);
    });
}

Light::Light(MemoryLabel label) : Behaviour(label), m_ListNode(this)
{
}

Light::~Light()
{
    m_ListNode.Unlink();
    if (m_HaloHandle != 0)
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->DeleteHalo(m_HaloHandle);
    if (m_FlareHandle != -1)
        GetFlareManager().DeleteFlare(m_FlareHandle);
}

void Light::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnLightTransformChanged, kMessageInt);
}

void Light::CleanupClass()
{
    if (s_LightManager != nullptr)
        s_LightManager->Clear();
    delete s_LightManager;
    s_LightManager = nullptr;
}

void Light::Reset()
{
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    m_Intensity = 1.0F;
    m_Range = 10.0F;
    m_SpotAngle = 30.0F;
    m_CookieSize = 10.0F;
    m_Shadows = 0;
    m_RenderMode = kLightRenderAuto;
    m_Lightmapping = kLightmappingAuto;
    m_CullingMask = 0xFFFFFFFFu;
}

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Type, "m_Type");
    rendering_transfer::TransferColor(transfer, m_Color, "m_Color");
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_ShadowStrength, "m_ShadowStrength");
    transfer.Transfer(m_ShadowBias, "m_ShadowBias");
    transfer.Transfer(m_ShadowSoftness, "m_ShadowSoftness");
    transfer.Transfer(m_ShadowResolution, "m_ShadowResolution");
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo");
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    rendering_transfer::TransferBitField(transfer, m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Precalc();
}

void Light::AddToManager()
{
    Precalc();
    GetLightManager().PushBack(m_ListNode);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    m_ListNode.Unlink();
    SetupHalo();
    SetupFlare();
}

namespace
{
uint8_t HaloColorByte(float v)
{
    if (!(v > 0.0F))
        return 0;
    return v >= 1.0F ? 255 : uint8_t(v * 255.0F + 0.5F);
}
} // namespace

void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (halos == nullptr)
        return;
    Zozez::GameObject* owner = GetGameObjectPtr();
    const bool draw = m_DrawHalo && owner != nullptr && owner->IsActive() && GetEnabled() && m_ListNode.IsLinked();
    if (!draw)
    {
        if (m_HaloHandle != 0)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
        return;
    }
    if (m_HaloHandle == 0)
        m_HaloHandle = halos->AddHalo();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0F;
    const float scale = m_Color.a * strength * m_Intensity;
    const uint8_t color[4] = {HaloColorByte(m_Color.r * scale), HaloColorByte(m_Color.g * scale),
                              HaloColorByte(m_Color.b * scale), HaloColorByte(m_Color.a * scale)};
    const uint32_t layer = owner->GetLayer();
    halos->UpdateHalo(m_HaloHandle, m_WorldPosition, color, strength * m_Range, layer < 32 ? int32_t(1u << layer) : 0);
}

void Light::SetupFlare()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    Flare* flare = m_Flare.Get();
    const bool draw = flare != nullptr && owner != nullptr && owner->IsActive() && GetEnabled() && m_ListNode.IsLinked();
    FlareManager& flares = GetFlareManager();
    if (!draw)
    {
        if (m_FlareHandle != -1)
            flares.DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
        return;
    }
    if (m_FlareHandle == -1)
        m_FlareHandle = flares.AddFlare();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const bool directional = m_Type == kLightDirectional;
    const uint32_t layer = owner->GetLayer();
    // Layers 1 and 2 do not occlude flares.
    constexpr int32_t kFlareIgnoreLayers = 6;
    flares.UpdateFlare(m_FlareHandle, flare, directional ? GetWorldForward() : m_WorldPosition, directional,
                       settings != nullptr ? settings->GetFlareStrength() : 0.0F, m_FinalColor,
                       settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0F,
                       layer < 32 ? int32_t(1u << layer) : 0, kFlareIgnoreLayers);
}

void SetupAllLightHalos()
{
    std::vector<Object*> lights;
    Object::FindAllDerivedObjects(Light::kClassID, &lights, false);
    for (Object* light : lights)
    {
        static_cast<Light*>(light)->SetupHalo();
        static_cast<Light*>(light)->SetupFlare();
    }
}

bool Light::HasCookie() const
{
    return m_Cookie.Get() != nullptr;
}

Vector3f Light::GetWorldForward() const
{
    // The world-to-local matrix has no scale: its third row is the world forward axis.
    return Vector3f(m_WorldToLocal.Get(2, 0), m_WorldToLocal.Get(2, 1), m_WorldToLocal.Get(2, 2));
}

void Light::TransformChanged()
{
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (auto* transform = static_cast<Transform*>(owner->GetTransform()))
        {
            m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
            m_WorldPosition = transform->GetPosition();
        }
    m_VertexLightValid = false;
    if (m_HaloHandle != 0)
        SetupHalo();
    if (m_FlareHandle != -1)
        SetupFlare();
}

void Light::Precalc()
{
    TransformChanged();
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    ColorRGBAf color = m_Color;
    if (linear)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    m_FinalColor = ColorRGBAf(color.r * m_Intensity, color.g * m_Intensity, color.b * m_Intensity, color.a * m_Intensity);
    const float halfAngle = m_SpotAngle * 0.5F * kDegreesToRadians;
    m_CotanHalfSpotAngle = 1.0F / std::tan(halfAngle);
    // A sphere around the apex that holds the cone's base circle.
    m_SpotBoundingFactor = 1.0F / std::cos(halfAngle);
    const bool cookie = HasCookie();
    switch (m_Type)
    {
    case kLightSpot:
        m_ShaderLightKind = kShaderLightSpot;
        m_LightKeyword = 0;
        break;
    case kLightDirectional:
        m_ShaderLightKind = cookie ? kShaderLightDirectionalCookie : kShaderLightNoMatrix;
        m_LightKeyword = cookie ? 2 : 1;
        break;
    case kLightPoint:
        m_ShaderLightKind = kShaderLightPoint;
        m_LightKeyword = cookie ? 4 : 3;
        break;
    default:
        m_ShaderLightKind = kShaderLightNoMatrix;
        m_LightKeyword = 1;
        break;
    }
    // The cookie is the texture shaders sample; without one the attenuation texture set
    // from outside stays.
    if (cookie)
        m_LightTexture = m_Cookie;
    m_VertexLightValid = false;
}
