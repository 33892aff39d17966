/*
 * Runs cameras for the engine's web-camera texture. The engine calls a table of plain functions
 * that pass the controller around as an opaque handle: opening builds a capture session for a
 * device index, starting lets frames flow, and stopping tears the session down and deletes the
 * controller. Each frame goes from the session's handler to CaptureOutput, which samples it into a
 * texture, records its size and notifies the engine. Size, read-back and mirroring queries then
 * answer from that last frame, so they depend on a frame having arrived.
 */
#include "Classes/Zozez/CameraCapture.h"

#include "Classes/Zozez/CVTextureCache.h"
#include "Runtime/Graphics/WebCamTexture.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/SystemInfo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// While this is null, the rotation is worked out as for orientation 1.
int (*s_CameraOrientationSource)() = nullptr;

// Pairs a preset's name with its width in pixels; the height plays no part in the choice.
struct CapturePreset
{
    const char* name;
    int32_t width;
};

// In order of width; built on first use.
const std::vector<CapturePreset>& CapturePresets()
{
    static const std::vector<CapturePreset> presets = {{AVFoundation::kPreset352x288, 352},
                                                       {AVFoundation::kPreset640x480, 640},
                                                       {AVFoundation::kPreset1280x720, 1280},
                                                       {AVFoundation::kPreset1920x1080, 1920}};
    return presets;
}

CameraCaptureController* AsController(void* handle)
{
    return static_cast<CameraCaptureController*>(handle);
}
} // namespace

// Stop clears the session, so a controller that was already stopped skips this. One destroyed
// while open still gets its frame handler removed, which matters because that handler holds a raw
// pointer to the controller.
CameraCaptureController::~CameraCaptureController()
{
    if (captureSession)
        Stop();
}

// The order matters: the device must be stored before a frame-rate range is picked from it, and
// the session must exist before a preset is picked, since each candidate is tried on the session.
// Capture does not begin here but in Start. A refusal or a missing session returns false before
// the sampler is set up.
bool CameraCaptureController::InitCapture(AVFoundation::CaptureDevice* device, int32_t w, int32_t h, float fps)
{
    std::shared_ptr<AVFoundation::CameraBackend> backend = AVFoundation::GetCameraBackend();
    const AVFoundation::AuthorizationStatus status = backend->VideoAuthorization();
    // Either the engine's own answer or the platform's is enough to refuse, and no member has been
    // changed yet.
    if (GetCaptureAuthorization(kCaptureMediaVideo) == kCaptureDeniedOrUnavailable ||
        status == AVFoundation::AuthorizationStatus::kDenied ||
        status == AVFoundation::AuthorizationStatus::kRestricted)
        return false;
    captureDevice = device;
    captureSession = device != nullptr ? backend->CreateSession(*device) : nullptr;
    if (!captureSession)
        return false;
    if (device->lockable)
    {
        if (std::optional<AVFoundation::FrameRateRange> range = PickFrameRateRange(fps))
        {
            device->activeMinFrameDuration = range->MinFrameDuration();
            device->activeMaxFrameDuration = range->MaxFrameDuration();
        }
        else if (fps >= 1.0F)
            captureSession->SetOutputMinFrameDuration(1.0 / static_cast<int32_t>(fps));
    }
    // The handler captures this, so the controller must stay at one address for as long as the
    // session can call it; Stop clears the handler before releasing the session.
    captureSession->SetFrameHandler(
        [this](std::shared_ptr<const CoreVideo::PixelBuffer> frame) { CaptureOutput(std::move(frame)); });
    captureSession->SetPreset(PickPresetFromWidth(w, h));
    CMVideoSamplingInitialize(&cmVideoSampling);
    // The size reads 0x0 until the first frame brings the real one, which may differ from the size
    // asked for.
    width = height = 0;
    return true;
}

std::string CameraCaptureController::PickPresetFromWidth(int32_t w, int32_t)
{
    int32_t bestWidth = -10000;
    const char* choice = nullptr;
    for (const CapturePreset& preset : CapturePresets())
    {
        // For a request of 1000 the distances are 648, 360, 280 and 920, so 1280 wins if the
        // session accepts it. The strict comparison keeps the earlier, narrower preset on a tie:
        // 496 is 144 away from both 352 and 640, and 352 stays. The starting width of -10000 is
        // far enough off for an ordinary request to prefer a real preset.
        if (std::abs(w - preset.width) < std::abs(w - bestWidth) && captureSession &&
            captureSession->CanSetPreset(preset.name))
        {
            bestWidth = preset.width;
            choice = preset.name;
        }
    }
    if (choice == nullptr)
    {
        ReportAssertFailure("Cannot pick capture preset", __FILE__, __LINE__);
        return AVFoundation::kPresetHigh;
    }
    return choice;
}

// The distance is measured from the requested rate to the nearest rate inside each range, so it is
// 0 for a range that contains it. With ranges 1-15 and 20-30, a request of 18 is 3 away from the
// first and 2 from the second, which is picked. No value comes back without an active format or
// without ranges, and InitCapture then falls back to the session's output.
std::optional<AVFoundation::FrameRateRange> CameraCaptureController::PickFrameRateRange(float fps)
{
    if (captureDevice == nullptr || !captureDevice->hasActiveFormat)
        return std::nullopt;
    const std::vector<AVFoundation::FrameRateRange>& ranges = captureDevice->frameRateRanges;
    std::optional<AVFoundation::FrameRateRange> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const AVFoundation::FrameRateRange& range : ranges)
    {
        double clamped = fps;
        if (fps > range.maxFrameRate)
            clamped = range.maxFrameRate;
        else if (fps <= range.minFrameRate)
            clamped = range.minFrameRate;
        const double distance = std::fabs(fps - clamped);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = range;
        }
    }
    if (!best)
    {
        ReportAssertFailure("Cannot pick frame rate range", __FILE__, __LINE__);
        if (!ranges.empty())
            best = ranges.front();
    }
    return best;
}

// The size is stored before the engine is told, so a size query made during the notification
// already sees this frame.
void CameraCaptureController::CaptureOutput(std::shared_ptr<const CoreVideo::PixelBuffer> frame)
{
    int32_t w = 0, h = 0;
    const intptr_t texture = CMVideoSamplingSampleBuffer(&cmVideoSampling, std::move(frame), &w, &h);
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    WebCamTextureFrameArrived(texture, userData);
}

void CameraCaptureController::Start()
{
    if (captureSession)
        captureSession->StartRunning();
}

// The session keeps its device, preset and handler, so Start can resume it.
void CameraCaptureController::Pause()
{
    if (captureSession)
        captureSession->StopRunning();
}

// The session is halted, detached and stripped of its handler before it is released, so no frame
// can reach a sampler whose textures are gone. A repeated call finds no session and no textures
// left to release.
void CameraCaptureController::Stop()
{
    if (captureSession)
    {
        captureSession->StopRunning();
        captureSession->RemoveInputAndOutput();
        captureSession->SetFrameHandler(nullptr);
    }
    captureSession.reset();
    captureDevice = nullptr;
    CMVideoSamplingUninitialize(&cmVideoSampling);
}

void ZozezCameraCaptureEnumDevices(void* userData, void (*callback)(void*, const char*, bool))
{
    for (AVFoundation::CaptureDevice* device : AVFoundation::GetCameraBackend()->VideoDevices())
        callback(userData, device->localizedName.c_str(), device->position == AVFoundation::kPositionFront);
}

// The index refers to the device list as it is now, in the same order that
// ZozezCameraCaptureEnumDevices reports it. If opening fails, the unique_ptr deletes the
// controller; on success its ownership leaves through the returned handle and ends in
// ZozezCameraCaptureStop. The user data is set after InitCapture, which is early enough because
// capture has not been started.
void* ZozezCameraCaptureInit(int32_t device, int32_t width, int32_t height, int32_t fps, void* userData)
{
    const std::vector<AVFoundation::CaptureDevice*> devices = AVFoundation::GetCameraBackend()->VideoDevices();
    if (device < 0 || static_cast<size_t>(device) >= devices.size())
        return nullptr;
    auto controller = std::make_unique<CameraCaptureController>();
    if (!controller->InitCapture(devices[static_cast<size_t>(device)], width, height, static_cast<float>(fps)))
        return nullptr;
    controller->userData = userData;
    return controller.release();
}

void ZozezCameraCaptureStart(void* controller)
{
    if (controller != nullptr)
        AsController(controller)->Start();
}

void ZozezCameraCapturePause(void* controller)
{
    if (controller != nullptr)
        AsController(controller)->Pause();
}

// The handle is dangling after this call and must not be passed to any of the other functions.
void ZozezCameraCaptureStop(void* controller)
{
    if (controller == nullptr)
        return;
    AsController(controller)->Stop();
    delete AsController(controller);
}

void ZozezCameraCaptureSize(void* controller, uint32_t* width, uint32_t* height)
{
    const CameraCaptureController* c = AsController(controller);
    if (width != nullptr)
        *width = c != nullptr ? c->width : 0;
    if (height != nullptr)
        *height = c != nullptr ? c->height : 0;
}

void ZozezCameraCaptureReadToMemory(void* controller, void* destination, int32_t width, int32_t height)
{
    const CameraCaptureController* c = AsController(controller);
    if (c == nullptr || destination == nullptr || !c->cmVideoSampling.cvImageBuffer)
        return;
    ZZ_FATAL_ASSERT_MSG(static_cast<uint32_t>(width) == c->width && static_cast<uint32_t>(height) == c->height,
                        "w == controller->_width && h == controller->_height");
    const CoreVideo::PixelBuffer& frame = *c->cmVideoSampling.cvImageBuffer;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    auto* out = static_cast<uint8_t*>(destination);
    // For a height of 480, output row 0 comes from frame row 479 and row 479 from frame row 0. The
    // source advances by its own bytesPerRow and the destination by width * 4, which is what
    // leaves the padding out.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(out + rowBytes * row,
                    frame.bytes.data() + static_cast<size_t>(frame.bytesPerRow) * static_cast<size_t>(height - 1 - row),
                    rowBytes);
}

// Orientations 1 and 2 give the same angle for both kinds of camera, while 3 and 4 swap 0 and 180
// between front and back.
int32_t CameraRotationFor(int orientation, bool frontFacing)
{
    switch (orientation)
    {
    case 1:
        return 90;
    case 2:
        return 270;
    case 3:
        return frontFacing ? 180 : 0;
    case 4:
        return frontFacing ? 0 : 180;
    default:
        return -1;
    }
}

// A null handle, or a controller whose device has been cleared, counts as not facing front. The
// orientation is asked for on each call, so a turned screen shows in the next answer. An unknown
// orientation stops at the fatal assertion.
int32_t ZozezCameraCaptureVideoRotationDeg(void* controller)
{
    const CameraCaptureController* c = AsController(controller);
    const bool front = c != nullptr && c->captureDevice != nullptr &&
                       c->captureDevice->position == AVFoundation::kPositionFront;
    const int orientation = s_CameraOrientationSource != nullptr ? s_CameraOrientationSource() : 1;
    const int32_t degrees = CameraRotationFor(orientation, front);
    ZZ_FATAL_ASSERT_MSG(degrees >= 0, "false && \"bad orientation returned from ZozezCurrentOrientation()\"");
    return degrees;
}

bool ZozezCameraCaptureMirrored(void* controller)
{
    const CameraCaptureController* c = AsController(controller);
    return c != nullptr && CVTextureIsFlipped(c->cmVideoSampling.cvTextureCacheTexture.get());
}

void SetCameraOrientationSource(int (*source)())
{
    s_CameraOrientationSource = source;
}

// The handle returned by init is what the engine passes back to the entries that take a
// controller.
void RegisterCameraCapture()
{
    WebCamPlatformInterface platform;
    platform.enumDevices = &ZozezCameraCaptureEnumDevices;
    platform.init = &ZozezCameraCaptureInit;
    platform.start = &ZozezCameraCaptureStart;
    platform.pause = &ZozezCameraCapturePause;
    platform.stop = &ZozezCameraCaptureStop;
    platform.size = &ZozezCameraCaptureSize;
    platform.readToMemory = &ZozezCameraCaptureReadToMemory;
    platform.videoRotationDeg = &ZozezCameraCaptureVideoRotationDeg;
    platform.mirrored = &ZozezCameraCaptureMirrored;
    SetWebCamPlatformInterface(platform);
}
