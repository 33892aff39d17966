#pragma once
// Camera capture for the web-camera texture: one capture pipeline per open camera with the
// preset and frame-rate range chosen from the requested size and rate, each frame turned
// into a texture (CMVideoSampling) and handed to the engine's frame entry with the user
// data given at opening; and the plain functions through which the engine lists, opens,
// starts, pauses, stops, measures and reads cameras. Frames arrive on the main thread;
// everything here runs there.

#include "Classes/Zozez/CMVideoSampling.h"
#include "platform/camera/CaptureSession.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CameraCaptureController
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    // Builds the pipeline; false when access is denied or the device gives no input or output.
    bool InitCapture(AVFoundation::CaptureDevice* device, int32_t width, int32_t height, float fps);
    // Frame delivery.
    void CaptureOutput(std::shared_ptr<const CoreVideo::PixelBuffer> frame);
    void Start();
    void Pause();
    void Stop();
    // The preset whose width is nearest the requested one (ties keep the smaller).
    std::string PickPresetFromWidth(int32_t width, int32_t height);
    // The active format's range nearest the requested rate (ties keep the first).
    std::optional<AVFoundation::FrameRateRange> PickFrameRateRange(float fps);

    AVFoundation::CaptureDevice* captureDevice = nullptr;
    std::unique_ptr<AVFoundation::CaptureSession> captureSession;
    CMVideoSampling cmVideoSampling;
    void* userData = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

void ZozezCameraCaptureEnumDevices(void* userData, void (*callback)(void* userData, const char* name, bool front));
// A new controller for the device at that index (owned by the caller), or null.
void* ZozezCameraCaptureInit(int32_t device, int32_t width, int32_t height, int32_t fps, void* userData);
void ZozezCameraCaptureStart(void* controller);
void ZozezCameraCapturePause(void* controller);
// Stops the camera and releases the controller.
void ZozezCameraCaptureStop(void* controller);
void ZozezCameraCaptureSize(void* controller, uint32_t* width, uint32_t* height);
// Copies the last frame flipped vertically without row padding; w and h must be its size.
// Before the first frame, or for another size, nothing is copied.
void ZozezCameraCaptureReadToMemory(void* controller, void* destination, int32_t width, int32_t height);
// 0, 90, 180 or 270 by the content orientation and whether the camera faces front.
int32_t ZozezCameraCaptureVideoRotationDeg(void* controller);
// Whether the last frame's texture is stored upside down; uploaded frames never are.
bool ZozezCameraCaptureMirrored(void* controller);

// The table of ZozezCameraCaptureVideoRotationDeg; -1 for an unknown orientation.
int32_t CameraRotationFor(int orientation, bool frontFacing);
// The game view's content orientation as the camera reads it (null: portrait).
void SetCameraOrientationSource(int (*source)());
// Hands these functions to the web-camera texture.
void RegisterCameraCapture();
