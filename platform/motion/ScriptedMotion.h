#pragma once
// A motion back end whose hardware and readings a test sets: which sensors exist, the
// gyroscope and device-motion readings, and accelerometer samples delivered on demand
// (on the calling thread, which stands for the delivery queue). Records the intervals
// and how often each update was started.

#include "platform/motion/MotionManager.h"

#include <mutex>

namespace CoreMotion
{

class ScriptedMotion : public MotionBackend
{
public:
    bool accelerometerAvailable = true;
    bool gyroAvailable = true;
    bool deviceMotionAvailable = true;
    std::optional<GyroData> gyroData;
    std::optional<DeviceMotion> deviceMotion;

    int accelerometerStarts = 0;
    int gyroStarts = 0;
    int deviceMotionStarts = 0;
    double accelerometerInterval = 0.0;
    double gyroInterval = 0.0;

    // Hands the sample to the running accelerometer handler; false when none runs.
    bool DeliverAccelerometer(const AccelerometerData* sample);
    bool IsAccelerometerRunning() const;

    bool IsAccelerometerAvailable() const override { return accelerometerAvailable; }
    bool IsGyroAvailable() const override { return gyroAvailable; }
    bool IsDeviceMotionAvailable() const override { return deviceMotionAvailable; }
    void StartAccelerometer(double interval, AccelerometerHandler handler) override;
    void StopAccelerometer() override;
    void StartGyro(double interval) override;
    void StopGyro() override { m_GyroRunning = false; }
    void StartDeviceMotion(double interval) override;
    void StopDeviceMotion() override { m_DeviceMotionRunning = false; }
    std::optional<GyroData> GetGyroData() const override;
    std::optional<DeviceMotion> GetDeviceMotion() const override;

private:
    mutable std::mutex m_Lock;
    AccelerometerHandler m_Handler;
    bool m_GyroRunning = false;
    bool m_DeviceMotionRunning = false;
};

} // namespace CoreMotion
