#pragma once
// The camera roll's native plug-in: the game view's finished frame read back through the
// graphics device and written as an upright opaque PNG. Main thread.

#include <cstdint>
#include <string>

class GfxDevice;

// Hands the plug-in to the game's camera-roll script (CameraRoll::SetPlugin). Start-up.
void InstallCameraRollPlugin();

// The device's current target of that size as an upright opaque PNG at path, written
// atomically; false when reading, encoding or writing fails.
bool WriteCameraRollPicture(GfxDevice& device, int32_t width, int32_t height, const std::string& path);
