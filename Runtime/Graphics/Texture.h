#pragma once
// Texture (class 27): the abstract base of every texture. It owns the device texture
// identifier, the sampler settings and how they reach the device, the colour-space and
// usage words, the texel size and UV scale, and the list of material texture slots that
// use the texture. Beside it stand the process-wide texture settings (master texture
// limit, anisotropic mode and limits). Textures may be constructed on the loading
// thread; everything else runs on the main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/GLTextureSettings.h"

#include <cstdint>
#include <vector>

class ImageReference;
class Texture;

// A material texture slot that refers to a texture (the shader code implements it). The
// texture keeps the owner and index fields in step with its user list.
class TextureEnvUser
{
public:
    virtual ~TextureEnvUser() = default;
    // The texture's mip bias changed; the slot stores it and marks its sheet changed.
    virtual void OnTextureMipBiasChanged(float mipBias) = 0;
    // The texture's UV scale changed; the slot rebuilds its scale-and-offset vector.
    virtual void OnTextureUVScaleChanged(float scaleX, float scaleY) = 0;

    Texture* m_FollowedTexture = nullptr;
    int32_t m_FollowIndex = -1;
};

class Texture : public NamedObject
{
    ZZ_OBJECT_CLASS(Texture, NamedObject)
public:
    explicit Texture(MemoryLabel label);
    ~Texture() override;

    // Frees the identifier on the real device (it becomes 0) and empties the user list.
    bool CleanupBeforeUnload() override;
    void CheckConsistency() override;
    // ResetDefaults: the usage word back to 0 (the concrete classes also reset the settings).
    void Reset() override;
    bool SkipsReferenceTracking() const override { return true; }

    // 2 for 2D textures, 3 for volumes, 4 for cube maps.
    virtual int GetDimension() const = 0;
    // Copies image imageIndex into the view, scaled to its size; false when it cannot.
    virtual bool ExtractImage(ImageReference* destination, int imageIndex) = 0;
    // Where the texture's unscaled pixels are on the device.
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    // Size of the pixel data (what scripts see as width and height).
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool CanKeepNPOTSize() const { return false; }
    // Size of the texture on the device.
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    // Sends the sampler settings to the device and the mip bias to the users.
    virtual void ApplySettings();
    // Used when every texture is reloaded.
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    // Setters: a changed value is stored and applied; an equal one changes nothing.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetLightmapFormat(int format);
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour-space word the device receives: the stored one while the project is
    // linear, else 0.
    int GetActiveTextureColorSpace() const;

    TextureID GetTextureID() const { return m_TexID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    // Render and video textures lower the scale when the device texture is larger.
    void SetUVScale(float x, float y);

    // The native object and name the device recorded for the identifier.
    void* GetNativeTexturePtr() const;
    intptr_t GetNativeTextureID() const;

    // Material texture slots using this texture.
    void AddTexEnvUser(TextureEnvUser* user);
    void RemoveTexEnvUser(TextureEnvUser* user, int index);
    size_t GetTexEnvUserCount() const { return m_TexEnvUsers.size(); }
    TextureEnvUser* GetTexEnvUser(size_t index) const { return m_TexEnvUsers[index]; }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    // Process-wide settings (main thread).
    static void SetMasterTextureLimit(int limit, bool reloadAll);
    static int GetMasterTextureLimit();
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    static void SetAnisoFilteringMode(int mode, bool force);
    static int GetAnisoFilteringMode();
    static void SetGlobalAnisoLimits(int minimum, int maximum);
    static void GetGlobalAnisoLimits(int& minimum, int& maximum);
    // Back to the start-up values (tests).
    static void ResetGlobalTextureSettings();

protected:
    void ClearTexEnvUsers();

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float m_UVScaleX = 1.0F;
    float m_UVScaleY = 1.0F;
    float m_TexelSizeX = 1.0F;
    float m_TexelSizeY = 1.0F;
    std::vector<TextureEnvUser*> m_TexEnvUsers;
};

// Procedural textures (class 186) reload through their own queue, not ReloadAll.
constexpr int32_t kProceduralTextureClassID = 186;
