#pragma once
// PhysicsManager: the process-wide owner of the 3D simulation (global manager, class 55,
// context slot 9). It holds the global settings, the layer collision matrix, the depth
// and interpolation lists of rigid bodies and the step's report records; it steps the
// main scene, writes simulated poses back into transforms, dispatches the reports and
// answers scene queries. The kit itself (SDK, main and inactive scene) is created by
// the class's initialise callback and outlives manager objects.
//
// Main thread only. Every operation does nothing without a kit.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/CollisionReports.h"
#include "Runtime/Physics/PhysicsKitInterface.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <vector>

class Collider;
class PhysicMaterial;
class Rigidbody;

// The hit of a ray or sweep; the same layout as the script-side RaycastHit.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID = 0;
    float distance = 0.0F;
    Vector2f barycentricCoordinate;
    Collider* collider = nullptr;
};

// One interpolated rigid body: its pose before the last step.
struct InterpolationNode
{
    IntrusiveListNode<InterpolationNode> link{this};
    Vector3f previousPosition;
    Quaternionf previousRotation = Quaternionf::identity();
    Rigidbody* body = nullptr;
    int32_t interpolationSuspended = 1;
};

// One cloth scene's share of the frame's cloth work: the scene, the time it is stepped by,
// and the gravity and acceleration scale of that step.
struct ClothSceneWork
{
    KitScene* scene;
    float step;
    float scale;
    Vector3f gravity;
};

class PhysicsManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
public:
    static constexpr int kDepthListCount = 64;
    static constexpr int kLayerCount = 32;

    explicit PhysicsManager(MemoryLabel label);
    // Detaches and deletes the report handlers.
    ~PhysicsManager() override;

    // Class callbacks: the kit's start-up and shut-down.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The kit objects; null when the kit failed to load.
    static KitSdk* GetSdk();
    static KitScene* GetMainScene();
    static KitScene* GetInactiveScene();

    // --- Settings ---

    const Vector3f& GetGravity() const { return m_Gravity; }
    // Stores the gravity and applies it to the main scene.
    void SetGravity(const Vector3f& gravity);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int32_t count);
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // Stores the rows (as a settings file would) and applies them to the kit.
    void SetLayerCollisionMatrix(const std::vector<uint32_t>& rows);
    // Whether two layers collide, as the matrix's row of the lower layer says.
    bool GetLayerCollision(int layerA, int layerB) const;
    // Sets both rows and the kit's group pair; layers outside 0..31 are refused with an error.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    const PPtr<PhysicMaterial>& GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PhysicMaterial* material);
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_CachedDefaultMaterial; }
    // Resolves the default material and copies it (or the built-in values) into kit material 0.
    void ApplyDefaultMaterial();
    // Re-creates the scenes after a scene load when the main scene is empty.
    void RecreateScene();

    // --- Fixed step and interpolation ---

    // The player loop's forms: the times come from the time manager; nothing without one.
    void Simulate();
    void Interpolate();
    void SimulateCloth();

    // One fixed step of fixedDeltaTime seconds: simulate, write poses back, dispatch reports.
    void Simulate(float fixedDeltaTime);
    // Restores the simulated pose of every awake interpolated body, silently.
    void ResetInterpolations();
    // Shows interpolated or extrapolated poses: frameTime is the current frame's time,
    // lastFixedStepTime the time of the last fixed step, both in seconds.
    void Interpolate(double frameTime, double lastFixedStepTime, float fixedDeltaTime);
    // Zero-second step of a paused game: reports contacts and triggers, moves nothing.
    void SimulateZeroTime();
    // The frame's cloth work: keeps the smoothed frame time, and steps every cloth scene that
    // holds cloths by it in a job of its own (gravity and the cloths' accelerations scaled by
    // the fixed step over it), each cloth then copying its result through the cloth
    // write-back hook; waits for the jobs. Releases cloth scenes without cloths. Nothing is
    // stepped while the smoothed time is 0. Without a job scheduler the scenes run here.
    void SimulateCloth(float frameDeltaTime);
    float GetSmoothedFrameTime() const { return m_SmoothedFrameTime; }
    // A scene of the cloth scene pool for one more cloth: a free entry gets a new scene, an
    // empty one is taken at once, else the one whose cloths hold the fewest particles.
    // Null without the kit.
    static KitScene* AcquireClothScene();
    // Called with a kit cloth's user data after its cloth scene was stepped; set by the
    // cloth components' library.
    using ClothWriteBack = void (*)(void* clothUserData);
    static void SetClothWriteBack(ClothWriteBack writeBack);
    // The skinned renderers' side of the frame's cloth work, set by the cloth components'
    // library: before the scenes step, the renderers with a cloth skin into their CPU
    // buffers and hand them over; after it, the cloths' results go to their vertex buffers.
    using ClothFrameStep = void (*)();
    static void SetClothFrameSteps(ClothFrameStep before, ClothFrameStep after);
    // A skinned renderer's vertices for its cloth (IPhysics::SetClothVertices), set by the
    // cloth components' library.
    using ClothSkinnedInput = void (*)(void* cloth, const void* positions, const void* normals, const void* tangents,
                                       int stride);
    static void SetClothSkinnedInput(ClothSkinnedInput input);
    static ClothSkinnedInput GetClothSkinnedInput();

    // Switches the transform-changed message of every collider class off or on in the
    // message registry and keeps the flag, which the rigid bodies' handler reads: while it is
    // false, dynamic awake bodies ignore transform changes.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    // Moves the body into depth list min(depth, 63); deeper than 62 is logged.
    void SetRigidbodyDepth(int depth, Rigidbody& body);
    // Links a new interpolation node for the body at the head of the list.
    InterpolationNode* AddInterpolatedBody(Rigidbody& body);
    void RemoveInterpolatedBody(InterpolationNode* node);

    // Sends the recorded reports as messages and empties the records.
    void ProcessReports();
    // After a level load: forgets reports not yet sent (their objects may be gone) and holds
    // every interpolated body at its simulated pose until the next fixed step.
    void ResetPendingState();

    // --- Scene queries (main scene; mask = layers to test; valid until the next query) ---

    bool Raycast(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask);
    const std::vector<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& unitDirection,
                                              float maxDistance, uint32_t layerMask);
    bool CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius, const Vector3f& unitDirection,
                     float maxDistance, RaycastHit& hit, uint32_t layerMask);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckSphere(const Vector3f& center, float radius, uint32_t layerMask);
    // Both colliders need a shape; otherwise an error is logged and nothing changes.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // Every non-abstract class derived from Collider.
    const std::vector<int32_t>& GetColliderClassList() const { return m_ColliderClassList; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void ApplyLayerMatrixToKit();
    void AttachReportHandlers();
    void DetachReportHandlers();
    void WriteBackPoses();

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers;
    bool m_TransformMessagesEnabled;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_CachedDefaultMaterial;
    std::vector<Collider*> m_OverlapBuffer;
    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<ContactRecord> m_ContactRecords;
    std::vector<JointBreakRecord> m_JointBreakRecords;
    int32_t m_SolverIterationCount;
    std::vector<int32_t> m_ColliderClassList;
    IntrusiveList<InterpolationNode> m_InterpolationList;
    float m_SmoothedFrameTime;
    IntrusiveList<Rigidbody> m_DepthLists[kDepthListCount];
    int m_ClothJobGroup;
    std::vector<ClothSceneWork> m_ClothWork;
    std::vector<uint32_t> m_LayerCollisionMatrix;

    TriggerMessage* m_TriggerHandler;
    ContactMessage* m_ContactHandler;
    BrokenJointMessage* m_JointHandler;
};

// The manager in slot 9 of the manager context; the pointer form answers null without one.
PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();
// The kit scene that is simulated (null without a kit).
inline KitScene* GetPhysicsScene()
{
    return PhysicsManager::GetMainScene();
}

// The kit's message sink: kit errors become engine errors (kit warnings are dropped),
// prints become log lines. Exposed for the cooking code, which reports through it.
KitOutputStream& GetPhysicsErrorStream();
