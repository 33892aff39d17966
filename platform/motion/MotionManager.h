#pragma once
// The device's motion hardware: accelerometer samples pushed to a handler, gyroscope and
// device-motion readings polled. What is there comes from the installed back end; the
// null back end (the default) is a device without any motion sensor. Main thread, except
// accelerometer handlers, which run on the back end's delivery thread.

#include <functional>
#include <memory>
#include <optional>

namespace CoreMotion
{

struct Vector3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Quaternion
{
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

struct AccelerometerData
{
    Vector3 acceleration; // in g
    double timestamp = 0.0; // seconds
};

struct GyroData
{
    Vector3 rotationRate; // radians per second
};

struct DeviceMotion
{
    bool hasAttitude = true;
    Quaternion attitude;
    Vector3 rotationRate;
    Vector3 userAcceleration;
    Vector3 gravity;
};

// Called once per sample; a null sample stands for a delivery without data.
using AccelerometerHandler = std::function<void(const AccelerometerData* sample)>;

// What a device offers. Implementations: the null back end and ScriptedMotion.
class MotionBackend
{
public:
    virtual ~MotionBackend() = default;
    virtual bool IsAccelerometerAvailable() const = 0;
    virtual bool IsGyroAvailable() const = 0;
    virtual bool IsDeviceMotionAvailable() const = 0;
    // A null handler only changes the interval of the updates that run.
    virtual void StartAccelerometer(double interval, AccelerometerHandler handler) = 0;
    virtual void StopAccelerometer() = 0;
    virtual void StartGyro(double interval) = 0;
    virtual void StopGyro() = 0;
    virtual void StartDeviceMotion(double interval) = 0;
    virtual void StopDeviceMotion() = 0;
    // The latest readings while the updates run; nothing before the first or when stopped.
    virtual std::optional<GyroData> GetGyroData() const = 0;
    virtual std::optional<DeviceMotion> GetDeviceMotion() const = 0;
};

// Installs the back end motion managers use from now on (null: the null back end) and
// returns the previous one. Managers made earlier keep theirs.
std::shared_ptr<MotionBackend> InstallMotionBackend(std::shared_ptr<MotionBackend> backend);
std::shared_ptr<MotionBackend> GetMotionBackend();

// One client of the motion hardware; stops what it started when destroyed.
class MotionManager
{
public:
    MotionManager();
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const { return m_Backend->IsAccelerometerAvailable(); }
    bool IsGyroAvailable() const { return m_Backend->IsGyroAvailable(); }
    bool IsDeviceMotionAvailable() const { return m_Backend->IsDeviceMotionAvailable(); }

    void SetAccelerometerUpdateInterval(double seconds);
    double GetAccelerometerUpdateInterval() const { return m_AccelerometerInterval; }
    void SetGyroUpdateInterval(double seconds);
    void SetDeviceMotionUpdateInterval(double seconds);

    void StartAccelerometerUpdates(AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    void StartGyroUpdates();
    void StopGyroUpdates();
    void StartDeviceMotionUpdates();
    void StopDeviceMotionUpdates();
    bool IsAccelerometerActive() const { return m_AccelerometerActive; }

    std::optional<GyroData> GetGyroData() const;
    std::optional<DeviceMotion> GetDeviceMotion() const;

private:
    std::shared_ptr<MotionBackend> m_Backend;
    double m_AccelerometerInterval = 0.01;
    double m_GyroInterval = 0.01;
    double m_DeviceMotionInterval = 0.01;
    bool m_AccelerometerActive = false;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
};

} // namespace CoreMotion
