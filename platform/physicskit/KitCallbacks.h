#pragma once
// Interfaces the kit's user implements: byte streams for cooked data, the error
// sink, the allocator, and the three report handlers a scene calls after a step.

#include <cstddef>
#include <cstdint>

#include "platform/physicskit/KitTypes.h"

namespace PhysicsKit
{

class Joint;

// A byte stream for cooked mesh data.
class Stream
{
public:
    virtual ~Stream() = default;
    // Copies size bytes into dst and advances; false, with dst untouched, when fewer remain.
    virtual bool ReadBuffer(void* dst, uint32_t size) = 0;
    // Appends size bytes; false when the stream cannot take them.
    virtual bool StoreBuffer(const void* src, uint32_t size) = 0;
};

// What the kit does after a failed assertion it reported.
enum class AssertResponse
{
    Continue,
    Ignore,
    Breakpoint,
};

// Receives the kit's errors, asserts and prints; any thread that calls the kit.
class OutputStream
{
public:
    virtual ~OutputStream() = default;
    virtual void ReportError(ErrorCode code, const char* message, const char* file, int line) = 0;
    // A sink that does not tell asserts apart takes them as errors and lets the kit go on.
    virtual AssertResponse ReportAssertViolation(const char* message, const char* file, int line)
    {
        ReportError(ErrorCode::InvalidOperation, message, file, line);
        return AssertResponse::Continue;
    }
    virtual void Print(const char* message) = 0;
};

// Process-wide allocator for Bullet's memory; 16-byte aligned blocks.
class Allocator
{
public:
    virtual ~Allocator() = default;
    virtual void* Malloc(size_t size) = 0;
    // Keeps the first min(old, size) bytes; null memory allocates.
    virtual void* Realloc(void* memory, size_t size) = 0;
    virtual void Free(void* memory) = 0;
};

// Called from Scene::FetchResults, on the fetching thread, once per trigger/shape pair event.
class TriggerReport
{
public:
    virtual ~TriggerReport() = default;
    virtual void OnTrigger(Shape& triggerShape, Shape& otherShape, TriggerStatus status) = 0;
};

// One contact point of a pair; shapes[i] belongs to the pair's actors[i]. A released
// shape is null.
struct ContactPoint
{
    Shape* shapes[2] = {nullptr, nullptr};
    Vec3 point;
    Vec3 normal;          // points from actors[1] towards actors[0]
    float separation = 0; // negative when penetrating
    uint32_t featureIndex[2] = {0, 0}; // triangle index on mesh shapes
};

// A touching actor pair, valid during the callback only.
struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    Vec3 sumNormalForce;   // force on actors[0] along the normals over the last sub-step
    Vec3 sumFrictionForce; // friction force on actors[0] over the last sub-step
    // Linear velocities of the actors at the start of the last sub-step, before the solver
    // changed them (zero for static actors): the velocities at impact.
    Vec3 velocities[2];
    const ContactPoint* points = nullptr; // grouped by shape pair, in contact order
    uint32_t pointCount = 0;
};

class ContactReport
{
public:
    virtual ~ContactReport() = default;
    // events: kNotifyOnStartTouch, kNotifyOnTouch, kNotifyOnEndTouch bits. End-touch pairs carry no points.
    virtual void OnContactNotify(const ContactPair& pair, uint32_t events) = 0;
};

class UserNotify
{
public:
    virtual ~UserNotify() = default;
    // breakingForce is the force (or torque, for a torque break) that exceeded the
    // joint's threshold. Returning true lets the kit release the joint right after the call.
    virtual bool OnJointBreak(float breakingForce, Joint& joint) = 0;
};

// Receives the hits of a ray query one by one, nearest first; returning false ends the query.
class RaycastReport
{
public:
    virtual ~RaycastReport() = default;
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

// Receives the shapes of an overlap query in batches (each valid during the call only);
// returning false ends the query.
class ShapeEntityReport
{
public:
    virtual ~ShapeEntityReport() = default;
    virtual bool OnEvent(uint32_t count, Shape* const* shapes) = 0;
};

} // namespace PhysicsKit
