/*
 * Routes motion sensor requests to one process-wide backend, which callers can replace and which
 * defaults to one that reports no hardware. A manager takes the backend at construction and keeps
 * it, so a later install reaches only managers made afterwards. Start calls do nothing when the
 * sensor is unavailable; otherwise a flag per sensor gates stops, interval changes and data reads.
 */
#include "platform/motion/MotionManager.h"

#include <mutex>

namespace CoreMotion
{
namespace
{
// A device without motion hardware.
class NullMotionBackend final : public MotionBackend
{
public:
    bool IsAccelerometerAvailable() const override { return false; }
    bool IsGyroAvailable() const override { return false; }
    bool IsDeviceMotionAvailable() const override { return false; }
    void StartAccelerometer(double, AccelerometerHandler) override {}
    void StopAccelerometer() override {}
    void StartGyro(double) override {}
    void StopGyro() override {}
    void StartDeviceMotion(double) override {}
    void StopDeviceMotion() override {}
    std::optional<GyroData> GetGyroData() const override { return std::nullopt; }
    std::optional<DeviceMotion> GetDeviceMotion() const override { return std::nullopt; }
};

std::mutex s_BackendLock;
std::shared_ptr<MotionBackend> s_Backend;
} // namespace

std::shared_ptr<MotionBackend> InstallMotionBackend(std::shared_ptr<MotionBackend> backend)
{
    std::lock_guard<std::mutex> guard(s_BackendLock);
    // The old backend goes back to the caller, so if this was its last reference it is destroyed
    // after the lock is released.
    std::shared_ptr<MotionBackend> previous = std::move(s_Backend);
    // Installing null empties the slot, and the next GetMotionBackend() fills it with a
    // NullMotionBackend.
    s_Backend = std::move(backend);
    return previous;
}

std::shared_ptr<MotionBackend> GetMotionBackend()
{
    std::lock_guard<std::mutex> guard(s_BackendLock);
    // Checked and filled under the lock, so two threads cannot create two defaults.
    if (!s_Backend)
        s_Backend = std::make_shared<NullMotionBackend>();
    return s_Backend;
}

MotionManager::MotionManager() : m_Backend(GetMotionBackend()) {}

// The backend is shared and can outlive this manager, so sensors started here have to be stopped
// here.
MotionManager::~MotionManager()
{
    StopGyroUpdates();
    StopDeviceMotionUpdates();
    StopAccelerometerUpdates();
}

void MotionManager::SetAccelerometerUpdateInterval(double seconds)
{
    m_AccelerometerInterval = seconds;
    if (m_AccelerometerActive)
        m_Backend->StartAccelerometer(seconds, nullptr);
}

void MotionManager::SetGyroUpdateInterval(double seconds)
{
    // Kept while the gyro is stopped, for the next start; while it runs, the backend is started
    // again with the new interval.
    m_GyroInterval = seconds;
    if (m_GyroActive)
        m_Backend->StartGyro(seconds);
}

void MotionManager::SetDeviceMotionUpdateInterval(double seconds)
{
    m_DeviceMotionInterval = seconds;
    if (m_DeviceMotionActive)
        m_Backend->StartDeviceMotion(seconds);
}

void MotionManager::StartAccelerometerUpdates(AccelerometerHandler handler)
{
    if (!m_Backend->IsAccelerometerAvailable())
        return;
    m_AccelerometerActive = true;
    m_Backend->StartAccelerometer(m_AccelerometerInterval, std::move(handler));
}

void MotionManager::StopAccelerometerUpdates()
{
    // Without the flag, a manager that never started the sensor could stop it for another one on
    // the same backend.
    if (m_AccelerometerActive)
        m_Backend->StopAccelerometer();
    m_AccelerometerActive = false;
}

void MotionManager::StartGyroUpdates()
{
    if (!m_Backend->IsGyroAvailable())
        return;
    m_GyroActive = true;
    m_Backend->StartGyro(m_GyroInterval);
}

void MotionManager::StopGyroUpdates()
{
    if (m_GyroActive)
        m_Backend->StopGyro();
    m_GyroActive = false;
}

void MotionManager::StartDeviceMotionUpdates()
{
    if (!m_Backend->IsDeviceMotionAvailable())
        return;
    m_DeviceMotionActive = true;
    m_Backend->StartDeviceMotion(m_DeviceMotionInterval);
}

void MotionManager::StopDeviceMotionUpdates()
{
    if (m_DeviceMotionActive)
        m_Backend->StopDeviceMotion();
    m_DeviceMotionActive = false;
}

std::optional<GyroData> MotionManager::GetGyroData() const
{
    // Empty unless this manager started the gyro, even if the backend has data for another
    // manager.
    return m_GyroActive ? m_Backend->GetGyroData() : std::nullopt;
}

std::optional<DeviceMotion> MotionManager::GetDeviceMotion() const
{
    return m_DeviceMotionActive ? m_Backend->GetDeviceMotion() : std::nullopt;
}

} // namespace CoreMotion
