/*
 * Setters overwrite the latest readings in one static block, and readers get copies. Accelerometer
 * samples are grouped by the touch frame counter: the first sample arriving in a new frame
 * discards the older list, so frames without samples leave the last list readable. The
 * acceleration functions lock the block; the other setters and GetSensorReadings do not, and must
 * stay on one thread.
 */
#include "Runtime/Player/SensorInput.h"

#include "Runtime/Player/TouchInput.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace
{
struct SensorState
{
    // Recursive because QueueAcceleration calls ClearAcceleration while holding it; a plain mutex
    // would deadlock there.
    std::recursive_mutex lock;
    float acceleration[3] = {0.0F, 0.0F, 0.0F};
    std::vector<AccelerationSample> samples;
    // Not positive means there is no earlier sample to measure a time step from.
    double lastTimestamp = -1.0;
    uint32_t sampleFrame = 0;
    float gyroRotationRate[3] = {};
    float deviceMotionRotationRate[3] = {};
    float gravity[3] = {};
    float userAcceleration[3] = {};
    // Starts as the identity quaternion in x, y, z, w order, which is no rotation.
    float attitude[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    double locationTimestamp = 0.0;
    float location[5] = {};
    float heading[6] = {};
    double headingTimestamp = 0.0;
};

SensorState& Sensors()
{
    static SensorState state;
    return state;
}

void Store3(float (&target)[3], float x, float y, float z)
{
    target[0] = x;
    target[1] = y;
    target[2] = z;
}
} // namespace

void QueueAcceleration(float x, float y, float z, double timestamp)
{
    SensorState& s = Sensors();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const uint32_t frame = GetTouchFrameCounter();
    if (frame != s.sampleFrame)
        ClearAcceleration();
    // A full list drops further samples of the frame, but the current value and time stamp below
    // still advance. The next listed delta is therefore measured from the last arrival, not from
    // the last listed sample.
    if (s.samples.size() < kMaxAccelerationSamples)
    {
        // Subtracted as doubles before narrowing, so large stamps keep small steps: 10.00 followed
        // by 10.02 gives about 0.02, and the very first sample gives 0.
        const float dt = s.lastTimestamp > 0.0 ? static_cast<float>(timestamp - s.lastTimestamp) : 0.0F;
        s.samples.push_back(AccelerationSample{x, y, z, dt});
    }
    Store3(s.acceleration, x, y, z);
    s.lastTimestamp = timestamp;
    s.sampleFrame = frame;
}

void ClearAcceleration()
{
    SensorState& s = Sensors();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // The last time stamp is kept, so the next sample's delta spans the clear.
    s.samples.clear();
    Store3(s.acceleration, 0.0F, 0.0F, 0.0F);
}

void GetCurrentAcceleration(float out[3])
{
    SensorState& s = Sensors();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    out[0] = s.acceleration[0];
    out[1] = s.acceleration[1];
    out[2] = s.acceleration[2];
}

std::vector<AccelerationSample> GetAccelerationSamples()
{
    SensorState& s = Sensors();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // The copy is made under the lock, so the caller can walk it while new samples arrive.
    return s.samples;
}

void SetGyroRotationRate(float x, float y, float z)
{
    Store3(Sensors().gyroRotationRate, x, y, z);
}

void SetDeviceMotionRotationRate(float x, float y, float z)
{
    Store3(Sensors().deviceMotionRotationRate, x, y, z);
}

void SetGravity(float x, float y, float z)
{
    Store3(Sensors().gravity, x, y, z);
}

void SetUserAcceleration(float x, float y, float z)
{
    Store3(Sensors().userAcceleration, x, y, z);
}

void SetGyroAttitude(float x, float y, float z, float w)
{
    float* a = Sensors().attitude;
    a[0] = x;
    a[1] = y;
    a[2] = z;
    a[3] = w;
}

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy)
{
    SensorState& s = Sensors();
    s.locationTimestamp = timestamp;
    s.location[0] = latitude;
    s.location[1] = longitude;
    s.location[2] = altitude;
    s.location[3] = horizontalAccuracy;
    s.location[4] = verticalAccuracy;
}

void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    SensorState& s = Sensors();
    s.heading[0] = magneticHeading;
    s.heading[1] = trueHeading;
    s.heading[3] = rawX;
    s.heading[4] = rawY;
    s.heading[5] = rawZ;
    s.headingTimestamp = timestamp;
}

SensorReadings GetSensorReadings()
{
    const SensorState& s = Sensors();
    // Returned by value, so later setter calls do not alter a reading already taken.
    SensorReadings r{};
    std::copy(std::begin(s.gyroRotationRate), std::end(s.gyroRotationRate), r.gyroRotationRate);
    std::copy(std::begin(s.deviceMotionRotationRate), std::end(s.deviceMotionRotationRate),
              r.deviceMotionRotationRate);
    std::copy(std::begin(s.gravity), std::end(s.gravity), r.gravity);
    std::copy(std::begin(s.userAcceleration), std::end(s.userAcceleration), r.userAcceleration);
    std::copy(std::begin(s.attitude), std::end(s.attitude), r.attitude);
    r.locationTimestamp = s.locationTimestamp;
    std::copy(std::begin(s.location), std::end(s.location), r.location);
    std::copy(std::begin(s.heading), std::end(s.heading), r.heading);
    r.headingTimestamp = s.headingTimestamp;
    return r;
}
