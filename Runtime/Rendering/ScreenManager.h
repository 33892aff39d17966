#pragma once
// The engine's screen manager base: the screen state scripts see (size, dpi, full-screen
// flag, orientation, resolutions, sleep timeout), resolution and full-screen requests
// kept until the player loop applies them once per frame, the allowed autorotation
// orientations, and the texture through which the platform presents a frame rendered at
// a lower resolution. The one instance is the platform's subclass, created at engine
// start-up (InitScreenManager) and deleted at shutdown. Main thread only.

#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <vector>

// The texture the platform wraps its off-screen colour buffer in to copy it to the back
// buffer. Not a registered class; the screen manager makes and owns it.
class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(MemoryLabel label) : Texture(label) {}

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // The device texture, its size and texel size as the platform made them.
    void SetTexture(TextureID texture, int width, int height);
    void SetTextureID(TextureID texture) { m_TexID = texture; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

class ScreenManager
{
public:
    struct Resolution
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t refreshRate = 0;
    };
    // Autorotation mask bits.
    enum AutorotationBits : int32_t
    {
        kAutorotatePortrait = 1,
        kAutorotatePortraitUpsideDown = 2,
        kAutorotateLandscapeLeft = 4,
        kAutorotateLandscapeRight = 8,
    };

    ScreenManager();
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Records a resolution request (Screen.SetResolution) for ApplyRequestedChanges.
    virtual void SetRequestedResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    // Applies pending resolution and full-screen requests; true when one was applied.
    virtual bool ApplyRequestedChanges();
    // Changes the mode now; true when it did.
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    virtual std::vector<Resolution> GetResolutions() const;
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetOptionA() const { return true; }
    virtual void SetOptionA(bool) {}
    virtual bool GetOptionB() const { return false; }
    virtual void SetOptionB(bool) {}
    virtual bool GetOptionC() const { return true; }
    virtual void SetOptionC(bool) {}
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t) {}
    virtual bool GetOptionD() const { return true; }
    virtual void SetOptionD(bool) {}
    virtual bool GetLockFlag() const { return m_LockFlag; }
    // Stores the flag, then re-applies option A.
    virtual void SetLockFlag(bool lock);
    virtual int32_t GetWidth() const { return m_Width; }
    virtual int32_t GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0F; }
    virtual bool GetFullscreen() const { return m_FullScreen; }
    // When true, cameras render once per eye.
    virtual bool IsStereoscopic() const { return false; }
    virtual bool GetOptionE() const { return false; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    // The platform layer's name for the same request.
    void SetRequestedOrientation(int32_t orientation) { RequestOrientation(orientation); }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    // 1 and 2 the portrait orientations, 3 and 4 the landscape ones.
    int32_t GetOrientation() const { return GetScreenOrientation(); }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    // Full-screen exit at quit; nothing on platforms without windows to leave.
    virtual void RequestExitFullScreen() {}

    // Stores each side rounded to the nearest integer.
    void SetSize(float width, float height);
    // Sets or clears mask bits, then has the platform re-evaluate the interface orientation.
    void SetAllowedAutorotation(int32_t mask, bool enable);
    int32_t GetAllowedAutorotation() const { return m_AutorotationMask; }
    bool IsAutorotationAllowed(int32_t bit) const { return (m_AutorotationMask & bit) != 0; }
    // Autorotation bits from the player settings.
    void InitAutorotationFromPlayerSettings();
    // Settings value 0-3 (portrait, upside down, landscape right, landscape left) as a request.
    void SetOrientationFromPlayerSettings(int32_t value);
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    // Screen.fullScreen setter: applied by the next ApplyRequestedChanges.
    void RequestFullscreen(bool fullScreen) { m_RequestedFullScreen = fullScreen ? 1 : 0; }
    // Stores the second flag; clearing it also turns option B off.
    void SetSecondFlag(bool flag);
    bool GetSecondFlag() const { return m_SecondFlag; }
    bool HasPendingRequest() const
    {
        return (m_RequestedWidth != -1 && m_RequestedHeight != -1) || m_RequestedFullScreen != -1;
    }
    // Made on first use; lives as long as the manager.
    LowerResBlitTexture* GetLowerResBlitTexture();

    // The platform's re-evaluation of the interface orientation (null: none).
    using OrientationReevaluator = void (*)();
    static void SetOrientationReevaluator(OrientationReevaluator reevaluate);

protected:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullScreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_SecondFlag = true;
    bool m_LockFlag = false;
    bool m_FullScreen = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_AutorotationMask = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 0;
    LowerResBlitTexture* m_LowerResBlitTexture = nullptr;
};

// The instance: null before start-up and after shutdown. The platform layer's
// InitScreenManager stores its subclass with SetScreenManager.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
void SetScreenManager(ScreenManager* manager);
// Deletes the instance and clears it.
void ReleaseScreenManager();
