/*
 * Supplies the three callbacks the camera-roll script works through: keep the frame, prepare the
 * folder, write the picture. Each checks for a graphics device first, so without one the first
 * does nothing and the others return false.
 */
#include "Classes/CameraRollPlugin.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "game/levels/CameraRoll.h"

#include <vector>

namespace
{
void KeepCameraRollFrame()
{
    if (IsGfxDevice())
        GetGfxDevice().SetBackBufferDrawn(true);
}

bool PrepareCameraRollFolder(const std::string& folder)
{
    return IsGfxDevice() && CreateDirectoryRecursive(folder);
}

bool WriteCameraRollFrame(const std::string& path, int32_t width, int32_t height)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    // A back surface with a positive width overrides the requested size: asked for 1024x768 on a
    // 2048x1536 surface, the picture is 2048x1536.
    if (RenderSurfaceHandle back = device.GetBackBufferColorSurface(); back != nullptr && back->width > 0)
    {
        width = back->width;
        height = back->height;
    }
    return WriteCameraRollPicture(device, width, height, path);
}
} // namespace

void InstallCameraRollPlugin()
{
    CameraRoll::SetPlugin({&KeepCameraRollFrame, &PrepareCameraRollFolder, &WriteCameraRollFrame});
}

bool WriteCameraRollPicture(GfxDevice& device, int32_t width, int32_t height, const std::string& path)
{
    if (width <= 0 || height <= 0)
        return false;
    // Widening before multiplying keeps the byte count from overflowing 32 bits; 1920x1080 needs
    // 8,294,400 bytes, four per pixel.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!device.CaptureScreenshot(0, 0, width, height, pixels.data()))
        return false;
    // The screen has no transparency.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // Read-back rows come bottom first, the order the PNG writer takes for an upright picture.
    const ImageReference image(width, height, width * 4, TextureFormat::RGBA32, pixels.data());
    std::vector<uint8_t> png;
    // Encoding comes first, so a failed conversion never touches the file at path.
    return ConvertImageToPNGBuffer(image, png) && WriteBytesToFile(png.data(), png.size(), path);
}
