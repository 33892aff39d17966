#pragma once
// The camera service: opens a capture device, delivers every captured frame to the
// listener, offers a fixed set of image resolutions, keeps the preview's frame and
// orientation, and reports its status as a code and a message. Main thread only; frames
// and status reports reach the listener on the main thread, never inside the call that
// caused them. The listener is not owned and must outlive the camera's use of it.

#include "Basalt/source/lang/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pf
{
class CameraListener
{
public:
    virtual ~CameraListener() = default;
    // The pixel data is valid during the call only.
    virtual void onCameraFrame(const uint8_t* data, size_t size, int width, int height) = 0;
    // A still picture; this camera delivers none.
    virtual void onCameraPicture(const std::vector<uint8_t>&) {}
    virtual void onCameraStatus(int status, const std::string& message) = 0;

    // The listener's own buffer; the camera never touches it.
    std::vector<uint8_t> m_buffer;
};

class CameraController;

class Camera : public lang::Object
{
public:
    struct Size
    {
        int width = 0;
        int height = 0;
    };
    enum Status : int
    {
        STATUS_INITIALIZED = 0,
        STATUS_ERROR = 1,
        STATUS_INPUT_FAILED = 2,
        STATUS_OUTPUT_FAILED = 3,
    };
    enum Position : int
    {
        POSITION_ANY = 0,
        POSITION_BACK = 1,
        POSITION_FRONT = 2,
    };

    explicit Camera(CameraListener* listener);
    ~Camera() override;

    // Opens the first camera at the position and starts capturing; false when there is none.
    bool open(int position = POSITION_ANY);
    void close();
    void startCapture();
    void stopCapture();
    std::vector<Size> getSupportedImageResolutions();
    // A size written "<width>x<height>" out of the supported set; false for any other text.
    bool setImageResolution(const std::string& size);
    // The preview's frame in pixels.
    void setPreviewBounds(float x, float y, float width, float height);
    // Frames and status reports reach the listener only while enabled (the default).
    void setListenerEnabled(bool enabled);

private:
    lang::Ptr<CameraController> m_controller;
};
} // namespace pf
