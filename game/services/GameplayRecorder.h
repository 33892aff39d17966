#pragma once
// GameplayRecorder: the gameplay-recording kit for the game's scripts, over the platform's
// recording service (platform/recorder; unsupported on Linux, so every query answers false
// and every call does nothing). isSupported also excludes the one device generation that
// cannot record. Main thread.

#include "managed/engine/ManagedBase.h"

class GameplayRecorder : public System::Object
{
    ZZ_CLASS_EX(GameplayRecorder, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The device generation that cannot record (iPhone.generation).
    static constexpr int32_t kExcludedGeneration = 1;

    static bool isSupported();
    ZZ_METHOD(isSupported);
    static bool isRecording();
    ZZ_METHOD(isRecording);
    static bool isPaused();
    ZZ_METHOD(isPaused);
    static void startRecording();
    ZZ_METHOD(startRecording);
    static void stopRecording();
    ZZ_METHOD(stopRecording);
    static void pauseRecording();
    ZZ_METHOD(pauseRecording);
    static void resumeRecording();
    ZZ_METHOD(resumeRecording);
    // Null texts are stored as empty ones.
    static void setMetadata(System::String* key, System::String* value);
    ZZ_METHOD(setMetadata);
    static void playLastRecording();
    ZZ_METHOD(playLastRecording);
    static void showRecorderViewer();
    ZZ_METHOD(showRecorderViewer);
    static void showShareDialog();
    ZZ_METHOD(showShareDialog);
    static void setTargetFrameRate(int32_t framesPerSecond);
    ZZ_METHOD(setTargetFrameRate);
    static void setLowMemoryMode(bool on);
    ZZ_METHOD(setLowMemoryMode);
};
