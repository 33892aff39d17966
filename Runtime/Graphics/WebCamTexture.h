#pragma once
// The web-camera texture: opens a camera through the platform's camera interface (the
// slots the application layer fills), starts, pauses and stops it, and shows each frame
// the platform delivers by using the frame's native texture as its own. Without the slots
// (no camera layer) there are no devices and nothing opens. Main thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

// The platform's camera interface; the controller travels as an opaque handle.
struct WebCamPlatformInterface
{
    void (*enumDevices)(void* userData, void (*callback)(void* userData, const char* name, bool frontFacing)) = nullptr;
    // Null when the device cannot be opened.
    void* (*init)(int32_t device, int32_t width, int32_t height, int32_t fps, void* userData) = nullptr;
    void (*start)(void* controller) = nullptr;
    void (*pause)(void* controller) = nullptr;
    // Stops and releases the controller.
    void (*stop)(void* controller) = nullptr;
    void (*size)(void* controller, uint32_t* width, uint32_t* height) = nullptr;
    void (*readToMemory)(void* controller, void* destination, int32_t width, int32_t height) = nullptr;
    int32_t (*videoRotationDeg)(void* controller) = nullptr;
    bool (*mirrored)(void* controller) = nullptr;
};
void SetWebCamPlatformInterface(const WebCamPlatformInterface& platform);

// What the platform fills for each delivered frame.
struct WebCamCaptureRecord
{
    void* controller = nullptr;
    intptr_t nativeTexture = 0;
    bool frameReady = false;
    TextureID texture = 0;
};

// The platform's frame entry: stores the frame's native texture, raises the frame-ready
// flag and makes that native texture the engine texture's.
void WebCamTextureFrameArrived(intptr_t nativeTexture, void* captureRecord);

struct WebCamDeviceInfo
{
    std::string name;
    bool frontFacing = false;
};

class WebCamCapture
{
public:
    WebCamCapture();
    ~WebCamCapture();
    WebCamCapture(const WebCamCapture&) = delete;
    WebCamCapture& operator=(const WebCamCapture&) = delete;

    static std::vector<WebCamDeviceInfo> GetDevices();

    void SetRequested(int32_t device, int32_t width, int32_t height, int32_t fps);
    // Opens the camera on first play; false when it cannot be opened.
    bool Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return m_Playing; }

    // The last frame's size (0 × 0 before the first frame).
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int32_t GetVideoRotationAngle() const;
    bool IsVideoVerticallyMirrored() const;
    bool DidUpdateThisFrame() const { return m_Record.frameReady; }
    // Marks the frame as seen (the next delivery raises the flag again).
    void ClearFrameReady() { m_Record.frameReady = false; }
    // Copies the last frame (rows bottom first, 4 bytes a pixel) at its current size; empty
    // before the first frame or when not open.
    std::vector<uint8_t> ReadPixels() const;

    const WebCamCaptureRecord& GetRecord() const { return m_Record; }

private:
    WebCamCaptureRecord m_Record;
    int32_t m_Device = 0;
    int32_t m_Width = 640;
    int32_t m_Height = 480;
    int32_t m_FPS = 30;
    bool m_Playing = false;
};

// WebCamTexture (class 158): the engine object scripts see, a 2D texture whose image is the
// camera's last frame.
class WebCamTexture : public Texture
{
    ZZ_OBJECT_CLASS(WebCamTexture, Texture)
public:
    explicit WebCamTexture(MemoryLabel label);
    ~WebCamTexture() override;

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int) override { return false; }
    TextureID GetUnscaledTextureID() const override { return m_Capture.GetRecord().texture; }
    int GetDataWidth() const override { return int(m_Capture.GetWidth()); }
    int GetDataHeight() const override { return int(m_Capture.GetHeight()); }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    // The device texture is the platform's; nothing to upload or free here.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    WebCamCapture& GetCapture() { return m_Capture; }

private:
    WebCamCapture m_Capture;
};
