/*
 * Forwards the camera calls to a CameraController, which is created with the listener and does the
 * work. Only open adds a step of its own, the choice of the device by position, and the destructor
 * detaches the listener after closing.
 */
#include "Basalt/source/pf/Camera.h"

#include "Basalt/source/pf/linux/CameraController.h"

namespace pf
{
Camera::Camera(CameraListener* listener) : m_controller(new CameraController(listener)) {}

Camera::~Camera()
{
    // Tasks still queued keep the controller; they must not reach a listener that may go now.
    m_controller->close();
    m_controller->setM_listener(nullptr);
}

bool Camera::open(int position)
{
    // The device is looked up before the controller is touched, so a false result leaves an
    // already open camera as it was.
    AVFoundation::CaptureDevice* device = CameraController::getCameraDeviceWithPosition(position);
    if (device == nullptr)
        return false;
    // open's outcome is not visible here; true says only that a device was found.
    m_controller->open(*device);
    return true;
}

void Camera::close()
{
    m_controller->close();
}

void Camera::startCapture()
{
    m_controller->startCapture();
}

void Camera::stopCapture()
{
    m_controller->stopCapture();
}

std::vector<Camera::Size> Camera::getSupportedImageResolutions()
{
    return m_controller->getSupportedImageResolutions();
}

bool Camera::setImageResolution(const std::string& size)
{
    return m_controller->setImageResolution(size);
}

void Camera::setPreviewBounds(float x, float y, float width, float height)
{
    m_controller->setPreviewBounds(CameraController::Rect{x, y, width, height});
}

void Camera::setListenerEnabled(bool enabled)
{
    m_controller->setM_enableListener(enabled);
}
} // namespace pf
