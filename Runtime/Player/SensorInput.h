#pragma once
// The latest sensor readings the platform reports: accelerometer samples of the current
// touch frame (at most 120), gyroscope, device motion, location and compass. The
// acceleration state has its own lock because samples may arrive from a sensor thread;
// the other readings are main-thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

struct AccelerationSample
{
    float x, y, z, deltaTime;
};

constexpr size_t kMaxAccelerationSamples = 120;

// Records one sample (time stamp in seconds); the queue keeps the current frame's samples.
void QueueAcceleration(float x, float y, float z, double timestamp);
void ClearAcceleration();
void GetCurrentAcceleration(float out[3]);
std::vector<AccelerationSample> GetAccelerationSamples();

void SetGyroRotationRate(float x, float y, float z);
void SetDeviceMotionRotationRate(float x, float y, float z);
void SetGravity(float x, float y, float z);
void SetUserAcceleration(float x, float y, float z);
void SetGyroAttitude(float x, float y, float z, float w);
void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);

// The main-thread readings as last set (scripts' gyroscope, compass and location reads).
struct SensorReadings
{
    float gyroRotationRate[3];
    float deviceMotionRotationRate[3];
    float gravity[3];
    float userAcceleration[3];
    float attitude[4];
    double locationTimestamp;
    float location[5]; // latitude, longitude, altitude, horizontal and vertical accuracy
    float heading[6];  // magnetic, true, accuracy, raw x, y, z
    double headingTimestamp;
};
SensorReadings GetSensorReadings();
