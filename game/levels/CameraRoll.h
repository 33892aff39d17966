#pragma once
// CameraRoll: the camera-roll plugin object, created on first use and kept across scenes.
// SaveSnapshot reads the game view's finished frame at the end of the frame it is asked in
// (after every camera and image effect has drawn), turns it upright (read-back rows come
// bottom first) and writes it as an opaque PNG, atomically, under the user's pictures folder
// ($XDG_PICTURES_DIR, else ~/Pictures) in LevelNames::kCameraRollFolder; it logs
// "Snapshot saved successfully" or "Snapshot saving failed". The frame is read and written by
// the application's native camera-roll plug-in (SetPlugin, at start-up); without one every
// snapshot fails. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Enumerator.h"

#include <string>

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
    // The native side of the snapshots: keepFrame has the coming frame drawn whole even where
    // nobody else sees it (batch mode); prepare readies a picture's folder (false without a
    // graphics device or when the folder cannot be made); writeFrame writes the finished frame
    // at path (the back buffer's size, else the size given; false when it fails). Start-up.
    struct Plugin
    {
        void (*keepFrame)() = nullptr;
        bool (*prepare)(const std::string& folder) = nullptr;
        bool (*writeFrame)(const std::string& path, int32_t width, int32_t height) = nullptr;
    };
    static void SetPlugin(const Plugin& plugin);

private:
    Managed::Enumerator SaveAtEndOfFrame();
    bool WriteFrame();
};
