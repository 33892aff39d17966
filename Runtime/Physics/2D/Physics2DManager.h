#pragma once
// Physics2DManager: steps the 2D world once per fixed step and writes the bodies' poses
// back into their transforms parents first, interpolates or extrapolates those poses
// once per frame, keeps the ignored collider pairs, forwards contact bookkeeping to the
// contact listener, and answers the 2D queries. One per process, made with the world.
// Main thread only; queries run between steps.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/2D/IPhysics2D.h"
#include "Runtime/Physics/2D/detail/ColliderPairTable.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <vector>

class Collider2D;
class Rigidbody2D;
class Transform;
struct Rigidbody2DPose;

// One hit of a 2D line or ray query (the script's RaycastHit2D has the same layout with
// the collider as a managed object).
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0F;
    float fraction = 0.0F;
    Collider2D* collider = nullptr;
};

// A 3D ray (origin, direction).
struct Ray2DQuery
{
    Vector3f origin;
    Vector3f direction;
};

// The pose record every Rigidbody2D embeds: interpolation link, the poses before the
// last step, last written and last simulated, and the one-step angular override.
struct Rigidbody2DPose
{
    IntrusiveListNode<Rigidbody2DPose> link;
    Rigidbody2D* owner = nullptr;
    Vector3f previousPosition;
    Quaternionf previousRotation = Quaternionf::identity();
    Vector3f writtenPosition;
    Quaternionf writtenRotation = Quaternionf::identity();
    Vector3f simulatedPosition;
    Quaternionf simulatedRotation = Quaternionf::identity();
    float savedAngularVelocity = 0.0F;
    // The last write-back's rotation inputs (body angle, transform rotation) and result.
    float rotationInputAngle = 0.0F;
    Quaternionf rotationInput;
    Quaternionf rotationResult;
    bool hasRotationResult = false;
    bool writing = false;
    bool hasPrevious = false;
    bool angularOverride = false;
    // The write-back's target: whether a component other than the 2D physics ones takes the
    // transform's change message, and the transform, read at the component state version
    // noted (0: not read), so that a write-back reaches neither game object nor component list.
    bool othersTakeTransformMessages = false;
    uint32_t targetVersion = 0;
    Transform* target = nullptr;

    explicit Rigidbody2DPose(Rigidbody2D* body) : link(this), owner(body) {}
};

class Physics2DManager final : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    // The fixed step with the time manager's fixed delta time.
    void Simulate() override;
    // The frame pose update with the time manager's clocks.
    void Interpolate() override;
    // Simulate with an explicit step length.
    void SimulateStep(float deltaTime);
    // Interpolate with explicit clocks (current time, time of the last fixed step).
    void InterpolateAt(double currentTime, double lastFixedTime, float fixedDeltaTime);

    // Switches the transform-changed message of every 2D collider class off or on in the
    // message registry while poses are written, so that simulated motion does not re-create
    // fixtures, and keeps the flag the 2D components' handlers read.
    void SetTransformMessagesEnabled(bool enabled);
    bool AreTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    const std::vector<int32_t>& GetColliderClasses() const { return m_ColliderClasses; }

    // Appends the body to the depth list of its transform's depth (re-sorting it).
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);
    // The bodies in write-back order (tests and tools).
    void GetBodiesInDepthOrder(std::vector<Rigidbody2D*>& output) const;
    size_t GetInterpolationCount() const { return m_Interpolated.Size(); }

    // Ignored pairs: nothing in the engine adds pairs yet; the contact filter consults
    // them and deactivated colliders leave them.
    void IgnorePair(const Collider2D& a, const Collider2D& b);
    bool IsIgnored(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredPairs(const Collider2D& collider);
    size_t GetIgnoredPairCount() const { return m_IgnoredPairs.Size(); }

    // Forwarded to the contact listener.
    void SetContactsState(const Collider2D& collider, int32_t state);
    void RemoveContacts(const Collider2D& collider);
    void RemoveBodyContacts(const Rigidbody2D& body);

    // Queries: each clears its result list and returns the number of results.
    int Linecast(const Vector2f& start, const Vector2f& end, int32_t layerMask, float minDepth, float maxDepth,
                 std::vector<RaycastHit2D>& results);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int32_t layerMask,
                   float minDepth, float maxDepth, std::vector<RaycastHit2D>& results);
    int RaycastNonAlloc(const Vector2f& origin, const Vector2f& direction, float distance, int32_t layerMask,
                        float minDepth, float maxDepth, RaycastHit2D* hits, int capacity);
    int GetRayIntersection(const Ray2DQuery& ray, float distance, int32_t layerMask,
                           std::vector<RaycastHit2D>& results);
    int GetRayIntersectionNonAlloc(const Ray2DQuery& ray, float distance, int32_t layerMask, RaycastHit2D* hits,
                                   int capacity);
    int OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                     std::vector<Collider2D*>& results);

private:
    struct Empty
    {
    };

    void WriteBackBody(Rigidbody2D& body);

    ColliderPairTable<Empty> m_IgnoredPairs;
    IntrusiveList<Rigidbody2D> m_DepthLists[kDepthListCount];
    IntrusiveList<Rigidbody2DPose> m_Interpolated;
    std::vector<int32_t> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_ListsChanged = true;
};
