#include "Runtime/Graphics/WebCamTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"

ZZ_IMPLEMENT_OBJECT_CLASS(WebCamTexture, false)

namespace
{
WebCamPlatformInterface s_WebCamPlatform;

void AddDevice(void* userData, const char* name, bool frontFacing)
{
    static_cast<std::vector<WebCamDeviceInfo>*>(userData)->push_back(
        WebCamDeviceInfo{name != nullptr ? name : "", frontFacing});
}
} // namespace

void SetWebCamPlatformInterface(const WebCamPlatformInterface& platform)
{
    s_WebCamPlatform = platform;
}

void WebCamTextureFrameArrived(intptr_t nativeTexture, void* captureRecord)
{
    auto* record = static_cast<WebCamCaptureRecord*>(captureRecord);
    if (record == nullptr)
        return;
    record->nativeTexture = nativeTexture;
    record->frameReady = true;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->RegisterNativeTexture(record->texture, nativeTexture);
}

WebCamCapture::WebCamCapture()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        m_Record.texture = device->CreateTextureID();
}

WebCamCapture::~WebCamCapture()
{
    Stop();
}

std::vector<WebCamDeviceInfo> WebCamCapture::GetDevices()
{
    std::vector<WebCamDeviceInfo> devices;
    if (s_WebCamPlatform.enumDevices != nullptr)
        s_WebCamPlatform.enumDevices(&devices, &AddDevice);
    return devices;
}

void WebCamCapture::SetRequested(int32_t device, int32_t width, int32_t height, int32_t fps)
{
    m_Device = device;
    m_Width = width;
    m_Height = height;
    m_FPS = fps;
}

bool WebCamCapture::Play()
{
    if (m_Record.controller == nullptr)
    {
        if (s_WebCamPlatform.init == nullptr)
            return false;
        m_Record.controller = s_WebCamPlatform.init(m_Device, m_Width, m_Height, m_FPS, &m_Record);
        if (m_Record.controller == nullptr)
            return false;
    }
    if (s_WebCamPlatform.start != nullptr)
        s_WebCamPlatform.start(m_Record.controller);
    m_Playing = true;
    return true;
}

void WebCamCapture::Pause()
{
    if (m_Record.controller != nullptr && s_WebCamPlatform.pause != nullptr)
        s_WebCamPlatform.pause(m_Record.controller);
    m_Playing = false;
}

void WebCamCapture::Stop()
{
    if (m_Record.controller != nullptr && s_WebCamPlatform.stop != nullptr)
        s_WebCamPlatform.stop(m_Record.controller);
    m_Record.controller = nullptr;
    m_Record.frameReady = false;
    m_Playing = false;
}

uint32_t WebCamCapture::GetWidth() const
{
    uint32_t width = 0, height = 0;
    if (m_Record.controller != nullptr && s_WebCamPlatform.size != nullptr)
        s_WebCamPlatform.size(m_Record.controller, &width, &height);
    return width;
}

uint32_t WebCamCapture::GetHeight() const
{
    uint32_t width = 0, height = 0;
    if (m_Record.controller != nullptr && s_WebCamPlatform.size != nullptr)
        s_WebCamPlatform.size(m_Record.controller, &width, &height);
    return height;
}

int32_t WebCamCapture::GetVideoRotationAngle() const
{
    return m_Record.controller != nullptr && s_WebCamPlatform.videoRotationDeg != nullptr
               ? s_WebCamPlatform.videoRotationDeg(m_Record.controller)
               : 0;
}

bool WebCamCapture::IsVideoVerticallyMirrored() const
{
    return m_Record.controller != nullptr && s_WebCamPlatform.mirrored != nullptr &&
           s_WebCamPlatform.mirrored(m_Record.controller);
}

std::vector<uint8_t> WebCamCapture::ReadPixels() const
{
    std::vector<uint8_t> pixels;
    if (m_Record.controller == nullptr || s_WebCamPlatform.size == nullptr || s_WebCamPlatform.readToMemory == nullptr)
        return pixels;
    uint32_t width = 0, height = 0;
    s_WebCamPlatform.size(m_Record.controller, &width, &height);
    if (width == 0 || height == 0)
        return pixels;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    s_WebCamPlatform.readToMemory(m_Record.controller, pixels.data(), static_cast<int32_t>(width),
                                  static_cast<int32_t>(height));
    return pixels;
}

WebCamTexture::WebCamTexture(MemoryLabel label)
    : Texture(label)
{
}

WebCamTexture::~WebCamTexture() = default;
