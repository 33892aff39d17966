#pragma once
// CameraRoll: the camera-roll plugin object, created on first use and kept across scenes.
// SaveSnapshot reads the game view's finished frame at the end of the frame it is asked in
// (after every camera and image effect has drawn), turns it upright (read-back rows come
// bottom first) and writes it as an opaque PNG, atomically, under the user's pictures folder
// ($XDG_PICTURES_DIR, else ~/Pictures) in LevelNames::kCameraRollFolder; it logs
// "Snapshot saved successfully" or "Snapshot saving failed". Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Enumerator.h"

#include <string>

class GfxDevice;

class CameraRoll : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CameraRoll, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(CameraRoll*, instance);
    ZZ_PRIVATE_FIELD(int32_t, saved);

    static CameraRoll* get_Instance();
    // The text is not used.
    void SaveSnapshot(System::String* text);
    ZZ_METHOD(SaveSnapshot);

    // The folder snapshots go to; the path of the last one written (empty before any).
    static std::string Folder();
    static const std::string& LastPath();
    // The device's current target of that size as an upright opaque PNG at path, written
    // atomically; false when reading, encoding or writing fails.
    static bool WritePicture(GfxDevice& device, int32_t width, int32_t height, const std::string& path);

private:
    Managed::Enumerator SaveAtEndOfFrame();
    bool WriteFrame();
};
