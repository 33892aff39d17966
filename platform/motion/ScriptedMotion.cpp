/*
 * Simulates motion hardware from readings set in fields: start and stop calls switch the polled
 * readings on and off, and accelerometer samples are pushed through a stored handler. m_Lock
 * guards that handler, as delivery may run on another thread. Gyroscope and device-motion state is
 * unlocked and belongs to one thread.
 */
#include "platform/motion/ScriptedMotion.h"

namespace CoreMotion
{

bool ScriptedMotion::DeliverAccelerometer(const AccelerometerData* sample)
{
    // The handler is copied under the lock and called after its release, so it may itself stop or
    // restart the accelerometer without deadlock.
    AccelerometerHandler handler;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        handler = m_Handler;
    }
    if (!handler)
        return false;
    handler(sample);
    return true;
}

bool ScriptedMotion::IsAccelerometerRunning() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return static_cast<bool>(m_Handler);
}

void ScriptedMotion::StartAccelerometer(double interval, AccelerometerHandler handler)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    accelerometerInterval = interval;
    // A null handler only changes the interval of running updates.
    if (handler)
    {
        m_Handler = std::move(handler);
        ++accelerometerStarts;
    }
}

void ScriptedMotion::StopAccelerometer()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Handler = nullptr;
}

void ScriptedMotion::StartGyro(double interval)
{
    gyroInterval = interval;
    // Starting a running gyroscope again changes the interval but does not count as a start.
    if (!m_GyroRunning)
        ++gyroStarts;
    m_GyroRunning = true;
}

void ScriptedMotion::StartDeviceMotion(double interval)
{
    (void)interval;
    if (!m_DeviceMotionRunning)
        ++deviceMotionStarts;
    m_DeviceMotionRunning = true;
}

std::optional<GyroData> ScriptedMotion::GetGyroData() const
{
    return m_GyroRunning ? gyroData : std::nullopt;
}

std::optional<DeviceMotion> ScriptedMotion::GetDeviceMotion() const
{
    return m_DeviceMotionRunning ? deviceMotion : std::nullopt;
}

} // namespace CoreMotion
