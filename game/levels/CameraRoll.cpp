#include "game/levels/CameraRoll.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
std::string& LastSnapshotPath()
{
    static std::string path;
    return path;
}
} // namespace

CameraRoll* CameraRoll::get_Instance()
{
    if (ZozezEngine::IsAlive(instance))
        return instance;
    ZozezEngine::GameObject* host = ZozezEngine::GameObject::New("CameraRoll");
    host->set_hideFlags(ZozezEngine::HideFlags::HideAndDontSave);
    ZozezEngine::Object::DontDestroyOnLoad(host);
    instance = host->AddComponent<CameraRoll>();
    return instance;
}

std::string CameraRoll::Folder()
{
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    std::string base;
    if (pictures != nullptr && pictures[0] == '/')
        base = pictures;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = std::string(home) + "/Pictures";
    else
        return std::string();
    return base + "/" + LevelNames::kCameraRollFolder;
}

const std::string& CameraRoll::LastPath()
{
    return LastSnapshotPath();
}

void CameraRoll::SaveSnapshot(System::String*)
{
    // The frame it reads back is drawn whole even where nobody else sees it (batch mode).
    if (IsGfxDevice())
        GetGfxDevice().SetBackBufferDrawn(true);
    StartCoroutine(SaveAtEndOfFrame());
}

Managed::Enumerator CameraRoll::SaveAtEndOfFrame()
{
    co_yield ZozezEngine::WaitForEndOfFrame::New();
    const bool ok = WriteFrame();
    ZozezEngine::Debug::Log(Managed::NewString(ok ? "Snapshot saved successfully" : "Snapshot saving failed"));
}

bool CameraRoll::WritePicture(GfxDevice& device, int32_t width, int32_t height, const std::string& path)
{
    if (width <= 0 || height <= 0)
        return false;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!device.CaptureScreenshot(0, 0, width, height, pixels.data()))
        return false;
    // The screen has no transparency.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // Read-back rows come bottom first, the order the PNG writer takes for an upright picture.
    const ImageReference image(width, height, width * 4, TextureFormat::RGBA32, pixels.data());
    std::vector<uint8_t> png;
    return ConvertImageToPNGBuffer(image, png) && WriteBytesToFile(png.data(), png.size(), path);
}

bool CameraRoll::WriteFrame()
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    int32_t width = ZozezEngine::Screen::get_width();
    int32_t height = ZozezEngine::Screen::get_height();
    if (RenderSurfaceHandle back = device.GetBackBufferColorSurface(); back != nullptr && back->width > 0)
    {
        width = back->width;
        height = back->height;
    }
    const std::string folder = Folder();
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return false;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    const std::string path =
        folder + "/" + LevelNames::kCameraRollPrefix + stamp + "-" + std::to_string(++saved) + ".png";
    if (!WritePicture(device, width, height, path))
        return false;
    LastSnapshotPath() = path;
    return true;
}
