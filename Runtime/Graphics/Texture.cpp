/*
 * Keeps a texture's sampler settings, its device identifier and the material slots that follow it
 * in step, and holds the process-wide anisotropy and master-limit settings. A changed setting goes
 * through ApplySettings, which sends sampler values to the device and the mip bias to the slots.
 * The global anisotropy limits are read when settings are applied, so changing the mode walks all
 * textures and applies them again. Reloads also walk all textures, but leave procedural ones and
 * sprites to hooks.
 */
#include "Runtime/Graphics/Texture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/detail/TextureDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Utilities/ColorSpace.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(Texture, true)

namespace
{
// Anisotropy limits of mode 2 ("forced on").
constexpr int kForcedAnisoMinimum = 9;
// Also the upper limit for every other mode except 0.
constexpr int kForcedAnisoMaximum = 16;

// ResetGlobalTextureSettings repeats these four start-up values, so change both places together.
int s_MasterTextureLimit = 0;
int s_AnisoFilteringMode = 1;
int gUserMinAniso = 1;
int gUserMaxAniso = 16;

// Every live texture, resolved through the loaded-object map (and loaded when needed).
std::vector<Texture*> CollectAllTextures(bool sorted)
{
    // The IDs are gathered first and resolved afterwards, because resolving one may load an
    // object.
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjectIDs(Texture::kClassID, &ids, sorted);
    std::vector<Texture*> textures;
    textures.reserve(ids.size());
    for (int32_t id : ids)
    {
        Object* object = PPtrToObject(id);
        // An ID may resolve to nothing, and the class test is what makes the cast below valid.
        if (object != nullptr && object->IsDerivedFromClass(Texture::kClassID))
            textures.push_back(static_cast<Texture*>(object));
    }
    return textures;
}

void ReloadProceduralTexturesAndSprites(bool unload, bool load)
{
    // Either hook may be unset. Sprites are marked dirty whichever of unload and load was asked
    // for.
    const GraphicsHooks& hooks = GetGraphicsHooks();
    if (hooks.reloadAllProceduralTextures != nullptr)
        hooks.reloadAllProceduralTextures(unload, load);
    if (hooks.markAllSpritesDirty != nullptr)
        hooks.markAllSpritesDirty();
}
} // namespace

void GLTextureSettings::CheckConsistency()
{
    // Brings out-of-range values to the nearest valid mode; anisotropy and mip bias are left as
    // they are.
    m_FilterMode = std::clamp<int32_t>(m_FilterMode, kTexFilterNearest, kTexFilterTrilinear);
    m_WrapMode = std::clamp<int32_t>(m_WrapMode, kTexWrapRepeat, kTexWrapClamp);
}

int GLTextureSettings::GetEffectiveAniso() const
{
    // Level 0 and nearest filtering opt out, even when anisotropy is forced on. With limits 9 to
    // 16, level 4 becomes 9 and level 12 stays 12; with limits 1 to 1, level 8 becomes 1.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    if (m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const
{
    // Without a device or an identifier there is nothing to set. The mip bias is not part of this
    // call; it reaches the material slots through NotifyMipBiasChanged.
    GfxDevice* device = graphics_detail::GetTextureGfxDevice();
    if (device == nullptr || texture == 0)
        return;
    device->SetTextureParams(texture, dimension, m_FilterMode, m_WrapMode, GetEffectiveAniso(), hasMipMap, colorSpace);
}

Texture::Texture(MemoryLabel label) : NamedObject(label)
{
    m_TexID = graphics_detail::CreateTextureIDOnRealDevice();
}

Texture::~Texture()
{
    // A derived destructor may have run this clean-up already, so it has to work a second time
    // with the identifier at 0 and the user list empty.
    Texture::CleanupBeforeUnload();
}

bool Texture::CleanupBeforeUnload()
{
    graphics_detail::FreeTextureIDOnRealDevice(m_TexID);
    m_TexID = 0;
    ClearTexEnvUsers();
    // clear() keeps the capacity; this asks for the memory back too.
    m_TexEnvUsers.shrink_to_fit();
    return true;
}

void Texture::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == kColorSpaceLinear ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    // The early return spares a device call and a walk over all slots. The mode is stored as
    // given; CheckConsistency does the clamping.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetLightmapFormat(int format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetUVScale(float x, float y)
{
    m_UVScaleX = x;
    m_UVScaleY = y;
    // Unlike the setters above, this notifies the slots even when the scale is unchanged.
    NotifyUVScaleChanged();
}

void* Texture::GetNativeTexturePtr() const
{
    GfxDevice* device = graphics_detail::GetTextureGfxDevice();
    return device != nullptr ? device->GetNativeTexturePointer(m_TexID) : nullptr;
}

intptr_t Texture::GetNativeTextureID() const
{
    GfxDevice* device = graphics_detail::GetTextureGfxDevice();
    return device != nullptr ? device->GetNativeTextureID(m_TexID) : 0;
}

void Texture::AddTexEnvUser(TextureEnvUser* user)
{
    ZZ_FAIL_COND(user == nullptr, "pass the texture slot to register");
    // The slot must not be following a texture already, since the old list would keep an entry
    // whose index no longer matches. The index is the slot's position in this list: the third slot
    // added gets 2.
    user->m_FollowedTexture = this;
    user->m_FollowIndex = static_cast<int32_t>(m_TexEnvUsers.size());
    m_TexEnvUsers.push_back(user);
}

void Texture::RemoveTexEnvUser(TextureEnvUser* user, int index)
{
    ZZ_FAIL_COND(user == nullptr || index < 0 || size_t(index) >= m_TexEnvUsers.size() || m_TexEnvUsers[index] != user,
                 "remove a texture slot with the index the texture gave it");
    // Removal takes constant time by moving the last slot into the gap. Removing index 1 from A,
    // B, C, D leaves A, D, C, and D's index becomes 1. The removed slot's fields are reset last,
    // because it may itself be the last slot and have just been given the index again.
    TextureEnvUser* last = m_TexEnvUsers.back();
    m_TexEnvUsers[size_t(index)] = last;
    last->m_FollowIndex = index;
    m_TexEnvUsers.pop_back();
    user->m_FollowedTexture = nullptr;
    user->m_FollowIndex = -1;
}

void Texture::ClearTexEnvUsers()
{
    // The slots are not owned here; only their links back to this texture are cut.
    for (TextureEnvUser* user : m_TexEnvUsers)
    {
        user->m_FollowedTexture = nullptr;
        user->m_FollowIndex = -1;
    }
    m_TexEnvUsers.clear();
}

void Texture::NotifyMipBiasChanged()
{
    // A slot must not register or unregister with this texture from the callback, as that would
    // change the list during the loop.
    for (TextureEnvUser* user : m_TexEnvUsers)
        user->OnTextureMipBiasChanged(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (TextureEnvUser* user : m_TexEnvUsers)
        user->OnTextureUVScaleChanged(m_UVScaleX, m_UVScaleY);
}

void Texture::SetMasterTextureLimit(int limit, bool reloadAll)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before the reload, so that uploads asking for the limit get the new one. An equal
    // limit has already returned, even with reloadAll set.
    s_MasterTextureLimit = limit;
    if (!reloadAll)
        return;
    for (Texture* texture : CollectAllTextures(false))
    {
        if (texture->GetClassID() == kProceduralTextureClassID)
            continue;
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    ReloadProceduralTexturesAndSprites(true, true);
}

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    for (Texture* texture : CollectAllTextures(true))
    {
        if (texture->GetClassID() == kProceduralTextureClassID)
            continue;
        // Unloading also detaches the material slots, which the reload in SetMasterTextureLimit
        // does not do.
        if (unload)
        {
            texture->UnloadFromGfxDevice(forceUnloadAll);
            texture->ClearTexEnvUsers();
        }
        if (load)
            texture->UploadToGfxDevice();
    }
    ReloadProceduralTexturesAndSprites(unload, load);
}

void Texture::SetAnisoFilteringMode(int mode, bool force)
{
    if (mode == s_AnisoFilteringMode && !force)
        return;
    s_AnisoFilteringMode = mode;
    if (mode == 2)
        SetGlobalAnisoLimits(kForcedAnisoMinimum, kForcedAnisoMaximum);
    else if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else
        SetGlobalAnisoLimits(1, kForcedAnisoMaximum);
    // The limits have to be in place first, because ApplySettings reads them through
    // GetEffectiveAniso.
    for (Texture* texture : CollectAllTextures(false))
        texture->ApplySettings();
}

int Texture::GetAnisoFilteringMode()
{
    return s_AnisoFilteringMode;
}

void Texture::SetGlobalAnisoLimits(int minimum, int maximum)
{
    // A value out of range is logged but still stored. Existing textures keep their old sampler
    // state until ApplySettings runs on them, as SetAnisoFilteringMode arranges.
    if (minimum <= 0)
        ZZ_LOG_ERROR("gUserMinAniso < 1");
    if (maximum > 16)
        ZZ_LOG_ERROR("gUserMaxAniso > 16");
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
}

void Texture::GetGlobalAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

void Texture::ResetGlobalTextureSettings()
{
    // Only the variables change; no texture is reloaded or applied again.
    s_MasterTextureLimit = 0;
    s_AnisoFilteringMode = 1;
    gUserMinAniso = 1;
    gUserMaxAniso = 16;
}
