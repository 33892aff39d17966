#pragma once
// A simulated world: actors, materials and joints, the collision filtering between
// 32 shape groups and ignored pairs, the contact, trigger and joint-break reports,
// and the scene queries. Main thread only. Simulate() advances the world at once;
// FetchResults() then calls the report handlers on the calling thread. Handlers must
// not release kit objects; they record and act after the fetch. Between steps, the
// bounds overlap query and single-shape rays may also run on other threads at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/physicskit/JointDesc.h"
#include "platform/physicskit/KitCallbacks.h"
#include "platform/physicskit/KitTypes.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btTypedConstraint;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btEmptyShape;
class btOverlappingPairCache;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;
class btSoftRigidDynamicsWorld;

namespace PhysicsKit
{

class Cloth;
struct ClothDesc;
class D6Joint;
class DistanceJoint;
class Joint;
class Material;
class PhysicsSdk;
class RevoluteJoint;
class WheelShape;

namespace detail
{
struct QueryScratch;
struct SceneFilter;
struct SceneQuery;
struct ScenePeek; // the kit's tests

// A manifold with its place in the solver's order, for sorting.
struct OrderedManifold
{
    uint64_t bodies;
    uint64_t shapes;
    int points;
    btPersistentManifold* manifold;
};
}

class Scene
{
public:
    PhysicsSdk& GetSdk() const { return *m_Sdk; }

    void SetGravity(const Vec3& gravity);
    Vec3 GetGravity() const { return m_Gravity; }
    void SetTiming(float maxTimestep, uint32_t maxIter, TimeStepMethod method);
    void GetTiming(float& maxTimestep, uint32_t& maxIter, TimeStepMethod& method) const;
    // Solver iterations every joint gets at least (SceneDesc::jointSolverIterations); joints
    // already in the scene take a new value at once. Clamped to 1-128.
    void SetJointSolverIterations(uint32_t iterations);
    uint32_t GetJointSolverIterations() const { return m_JointSolverIterations; }

    // Advances the world by elapsedTime. Zero runs collision detection only, so that
    // contacts and triggers are still reported.
    void Simulate(float elapsedTime);
    bool CheckResults() const { return m_Simulating; }
    // Delivers the reports of the last Simulate; false when nothing was simulated.
    bool FetchResults(bool block = true);
    void FlushStream() {}
    void FlushCaches() {}

    // Null, with an error reported, for an invalid description.
    Actor* CreateActor(const ActorDesc& desc);
    // Also unbinds the actor's joints; pending reports about it are dropped.
    void ReleaseActor(Actor& actor);
    uint32_t GetNbActors() const { return static_cast<uint32_t>(m_Actors.size()); }
    Actor* GetActor(uint32_t index) const { return index < m_Actors.size() ? m_Actors[index] : nullptr; }
    uint32_t GetNbStaticShapes() const;
    uint32_t GetNbDynamicShapes() const;

    // Null for an invalid description. Index 0 is the default material.
    Material* CreateMaterial(const MaterialDesc& desc);
    // The default material cannot be released.
    void ReleaseMaterial(Material& material);
    Material* GetMaterialFromIndex(uint16_t index) const;
    uint16_t GetHighestMaterialIndex() const { return static_cast<uint16_t>(m_Materials.size() - 1); }

    // Null, with an error reported, for an invalid description.
    D6Joint* CreateJoint(const D6JointDesc& desc);
    RevoluteJoint* CreateJoint(const RevoluteJointDesc& desc);
    DistanceJoint* CreateJoint(const DistanceJointDesc& desc);
    void ReleaseJoint(Joint& joint);
    uint32_t GetNbJoints() const { return static_cast<uint32_t>(m_Joints.size() - m_JointGaps); }

    // Null, with an error reported, for an invalid description.
    Cloth* CreateCloth(const ClothDesc& desc);
    void ReleaseCloth(Cloth& cloth);
    uint32_t GetNbCloths() const { return static_cast<uint32_t>(m_Cloths.size()); }
    Cloth* GetCloth(uint32_t index) const { return index < m_Cloths.size() ? m_Cloths[index] : nullptr; }

    // Whether shapes of two groups (0..31) collide; symmetric; all pairs collide at first.
    void SetGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable);
    bool GetGroupCollisionFlag(uint16_t group1, uint16_t group2) const;
    // kNotify* flags for actors of two actor groups (0..31); symmetric.
    void SetActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags);
    uint32_t GetActorGroupPairFlags(uint16_t group1, uint16_t group2) const;
    // kPairIgnore and kNotify* flags for one actor pair, on top of the group flags.
    void SetActorPairFlags(Actor& a, Actor& b, uint32_t flags);
    uint32_t GetActorPairFlags(Actor& a, Actor& b) const;
    // kPairIgnore for one shape pair.
    void SetShapePairFlags(Shape& a, Shape& b, uint32_t flags);
    uint32_t GetShapePairFlags(Shape& a, Shape& b) const;

    void SetTriggerReport(TriggerReport* report) { m_TriggerReport = report; }
    TriggerReport* GetTriggerReport() const { return m_TriggerReport; }
    void SetContactReport(ContactReport* report) { m_ContactReport = report; }
    ContactReport* GetContactReport() const { return m_ContactReport; }
    void SetUserNotify(UserNotify* notify) { m_UserNotify = notify; }
    UserNotify* GetUserNotify() const { return m_UserNotify; }

    // Queries. groups is a mask of shape groups; shapes with kShapeDisableRaycasting are
    // skipped by rays and sweeps. A maxDist of kMaxReal reaches across the whole world.
    bool RaycastClosestShape(const Ray& ray, ShapesType type, RaycastHit& hit, uint32_t groups = 0xFFFFFFFFu,
                             float maxDist = kMaxReal);
    bool RaycastAnyShape(const Ray& ray, ShapesType type, uint32_t groups = 0xFFFFFFFFu, float maxDist = kMaxReal);
    // One hit per shape, nearest first. Clears hits first.
    uint32_t RaycastAllShapes(const Ray& ray, ShapesType type, std::vector<RaycastHit>& hits, uint32_t groups = 0xFFFFFFFFu,
                              float maxDist = kMaxReal);
    // The same hits handed to a report, until it answers false; the number reported.
    uint32_t RaycastAllShapes(const Ray& ray, ShapesType type, RaycastReport& report, uint32_t groups = 0xFFFFFFFFu,
                              float maxDist = kMaxReal);
    // Shapes that overlap the volume (accurate) or whose bounds do (coarse). Clears out first.
    uint32_t OverlapSphereShapes(const Sphere& sphere, ShapesType type, std::vector<Shape*>& out,
                                 uint32_t groups = 0xFFFFFFFFu, bool accurate = true);
    // The same shapes handed to a report in batches of at most kShapeReportBatch, until it
    // answers false; the number reported.
    uint32_t OverlapSphereShapes(const Sphere& sphere, ShapesType type, ShapeEntityReport& report,
                                 uint32_t groups = 0xFFFFFFFFu, bool accurate = true);
    static constexpr uint32_t kShapeReportBatch = 64;
    uint32_t OverlapOBBShapes(const Box& box, ShapesType type, std::vector<Shape*>& out, uint32_t groups = 0xFFFFFFFFu);
    uint32_t OverlapCapsuleShapes(const Capsule& capsule, ShapesType type, std::vector<Shape*>& out,
                                  uint32_t groups = 0xFFFFFFFFu);
    // Shapes whose world bounds overlap the box, at most maxShapes of them.
    uint32_t OverlapAABBShapes(const Bounds3& bounds, ShapesType type, uint32_t maxShapes, Shape** out,
                               uint32_t groups = 0xFFFFFFFFu);
    bool CheckOverlapSphere(const Sphere& sphere, ShapesType type = ShapesType::All, uint32_t groups = 0xFFFFFFFFu);
    bool CheckOverlapOBB(const Box& box, ShapesType type = ShapesType::All, uint32_t groups = 0xFFFFFFFFu);
    bool CheckOverlapCapsule(const Capsule& capsule, ShapesType type = ShapesType::All, uint32_t groups = 0xFFFFFFFFu);
    // Sweeps along motion; fills up to maxHits, nearest first, and returns their number.
    uint32_t LinearCapsuleSweep(const Capsule& capsule, const Vec3& motion, ShapesType type, uint32_t maxHits,
                                SweepHit* hits, uint32_t groups = 0xFFFFFFFFu);
    uint32_t LinearOBBSweep(const Box& box, const Vec3& motion, ShapesType type, uint32_t maxHits, SweepHit* hits,
                            uint32_t groups = 0xFFFFFFFFu);

private:
    friend class PhysicsSdk;
    friend class Actor;
    friend class Shape;
    friend class Joint;
    friend class D6Joint;
    friend class RevoluteJoint;
    friend class DistanceJoint;
    friend class WheelShape;
    friend class Cloth;
    friend struct detail::SceneFilter;
    friend struct detail::SceneQuery;
    friend struct detail::ScenePeek;

    Scene(PhysicsSdk& sdk, const SceneDesc& desc);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    struct TrackedPair
    {
        Actor* actors[2];
        uint32_t flags;
    };
    struct TrackedTrigger
    {
        Shape* trigger;
        Shape* other;
    };
    struct PendingContact
    {
        ContactPair pair;
        uint32_t events;
        uint32_t firstPoint;
        uint64_t key;
    };
    struct PendingTrigger
    {
        Shape* trigger;
        Shape* other;
        TriggerStatus status;
    };
    struct PendingBreak
    {
        Joint* joint;
        float force;
    };
    struct ContactWork
    {
        uint64_t key = 0;
        Actor* actors[2] = {nullptr, nullptr};
        uint32_t flags = 0;
        Vec3 normalForce;
        Vec3 frictionForce;
    };
    struct ManifoldRef
    {
        uint32_t pair;
        const btPersistentManifold* manifold;
        bool swapped;
    };
    // What a step's reports are gathered in: kept from step to step and, once the scene is
    // released, left to the next scene (see below).
    struct Reports
    {
        std::unordered_map<uint64_t, TrackedPair> touching;
        std::unordered_map<uint64_t, TrackedPair> touchingNext;
        std::unordered_map<uint64_t, TrackedTrigger> overlaps;
        std::unordered_map<uint64_t, TrackedTrigger> overlapsNext;
        std::unordered_map<uint64_t, uint32_t> pairIndex;
        // The nodes of the maps above that each step empties and fills again, kept for the refill.
        std::vector<std::unordered_map<uint64_t, TrackedPair>::node_type> sparePairNodes;
        std::vector<std::unordered_map<uint64_t, TrackedTrigger>::node_type> spareTriggerNodes;
        std::vector<std::unordered_map<uint64_t, uint32_t>::node_type> spareIndexNodes;
        std::vector<uint64_t> overlapOrder;
        std::vector<ContactWork> contactWork;
        std::vector<ManifoldRef> manifoldRefs;
        // The manifolds with points, in the solver's order (bodies' creation numbers).
        std::vector<btPersistentManifold*> manifoldOrder;
        std::vector<detail::OrderedManifold> manifoldKeys;
        std::vector<ManifoldRef> manifoldRefsByPair;
        std::vector<uint32_t> pairStarts;
        std::vector<uint64_t> keyScratch;
        std::vector<PendingContact> pendingContacts;
        std::vector<ContactPoint> pendingPoints;
        std::vector<PendingTrigger> pendingTriggers;
    };

    static void PreTickThunk(btDynamicsWorld* world, float timeStep);
    static void PostTickThunk(btDynamicsWorld* world, float timeStep);
    void PreSubstep(float timeStep);
    void PostSubstep(float timeStep);
    // After the soft bodies of a sub-step were solved.
    void AfterClothSubstep(float timeStep);
    static void AfterClothSubstepThunk(void* scene, float timeStep);
    void ApplyParameters();
    void CollectReports(float lastSubstep);
    uint32_t NotifyFlags(const Actor& a0, const Actor& a1) const;
    bool MayReport(const btPersistentManifold& manifold, bool wantTriggers, bool wantContacts) const;
    bool AnyMayReport(bool wantTriggers, bool wantContacts) const;
    // Keeps each actor's velocity before the next sub-step, for the contact reports.
    void KeepStepStartVelocities();
    void CollectContacts(float lastSubstep);
    bool AddPendingContact(uint64_t key, Actor* a0, Actor* a1, uint32_t flags, uint32_t events);
    void PurgeActor(Actor& actor);
    void PurgeShape(Shape& shape);
    void PurgeJoint(Joint& joint);
    void CloseJointGaps();
    void RefreshAllProxies();
    void AddObject(btCollisionObject* object);
    void RemoveObject(btCollisionObject* object);
    void UpdateSolverIterations();
    uint32_t CollidesWith(uint32_t groupMask) const;
    bool ShapesMayCollide(const Shape& a, const Shape& b) const;
    bool ObjectsMayCollide(const btCollisionObject* o0, const btCollisionObject* o1) const;
    // True when ObjectsMayCollide answers false for the object with any other.
    bool MeetsNothing(const btCollisionObject* object) const;
    void RefreshAabbsForQuery();
    // Brings the body whose collision shape waits for its rebuild up to date; called before
    // anything that reads the broadphase, the bodies' collision shapes or what filters them.
    void SettleRoot()
    {
        if (m_PendingRoot.load(std::memory_order_acquire))
            SettlePendingRoot();
    }
    void SettlePendingRoot();
    // Puts the broadphase's waiting proxy into its trees before anything its pair filter reads
    // changes, unless it is the proxy of `refreshed`, which the caller then refreshes (or whose
    // body it leaves pending, to be rebuilt) before the broadphase is used again.
    void SettleFilter(const btCollisionObject* refreshed = nullptr);
    // Gives the joints whose bodies' mass frames moved their new constraints; called before a step.
    void SettleJoints();
    bool JointsKeepPlaces() const;
    bool ReplaceConstraint(btTypedConstraint* old, btTypedConstraint* fresh, bool disableCollisions);
    bool RegisterJoint(Joint* joint);
    const MaterialDesc& MaterialFor(uint16_t index) const;

    PhysicsSdk* m_Sdk;
    btDefaultCollisionConfiguration* m_Config = nullptr;
    btCollisionDispatcher* m_Dispatcher = nullptr;
    btBroadphaseInterface* m_Broadphase = nullptr;
    btOverlappingPairCache* m_PairCache = nullptr; // the broadphase's, released after it
    btSequentialImpulseConstraintSolver* m_Solver = nullptr;
    btDiscreteDynamicsWorld* m_World = nullptr;
    btSoftRigidDynamicsWorld* m_SoftWorld = nullptr; // the same world, with its soft bodies
    detail::SceneFilter* m_Filter = nullptr;
    btEmptyShape* m_EmptyShape = nullptr;

    Vec3 m_Gravity;
    float m_MaxTimestep;
    uint32_t m_MaxIter;
    uint32_t m_JointSolverIterations;
    TimeStepMethod m_TimeStepMethod;
    float m_Accumulator = 0.0f;
    bool m_Simulating = false;
    // Queries refresh stale bounds first; other threads may query between steps.
    std::atomic<bool> m_AabbsStale{false};
    std::mutex m_AabbMutex;
    bool m_Delivering = false;
    bool m_FilterDirty = false;
    // A collision shape was made or freed: soft bodies' cached distance fields may be stale.
    bool m_ShapesReplaced = false;
    uint32_t m_NextId = 1;

    uint32_t m_GroupCollision[kGroupCount];
    uint32_t m_ActorGroupFlags[kGroupCount][kGroupCount] = {};
    // Actors in each group and auxiliary objects in the scene: a step whose actors meet in
    // no group pair or actor pair that asks for contacts, and that holds no trigger, has no
    // manifold for the report walk to look at.
    uint32_t m_GroupActors[kGroupCount] = {};
    uint32_t m_AuxObjects = 0;
    std::unordered_map<uint64_t, uint32_t> m_ActorPairFlags;
    std::unordered_map<uint64_t, uint32_t> m_ShapePairFlags;

    std::vector<Actor*> m_Actors;
    std::vector<Actor*> m_AuxActors;   // non-static actors whose aux objects follow them
    std::vector<Actor*> m_ForceActors; // actors with forces pending for the next Simulate
    std::vector<Actor*> m_TargetActors;
    // The one body whose collision shape and proxy are rebuilt before the next broadphase use:
    // a run of changes to one body rebuilds it once, in the same place among the others.
    std::atomic<Actor*> m_PendingRoot{nullptr};
    std::vector<Actor*> m_HeldTrees; // bodies whose compound makes its child tree before the next step
    std::vector<Material*> m_Materials;
    // In the order the joints were made; null where a released one was, until the list is
    // closed up (when half of it is empty), and never at its end.
    std::vector<Joint*> m_Joints;
    size_t m_JointGaps = 0;
    std::vector<Joint*> m_StaleJoints; // in the order they went stale; null where one left
    size_t m_StaleGaps = 0;
    bool m_SettlingJoints = false;
    std::vector<WheelShape*> m_Wheels;
    std::vector<Cloth*> m_Cloths;
    uint32_t m_IterationHistogram[256] = {};

    TriggerReport* m_TriggerReport = nullptr;
    ContactReport* m_ContactReport = nullptr;
    UserNotify* m_UserNotify = nullptr;

    Reports m_Reports;
    std::vector<PendingBreak> m_PendingBreaks;
    std::unique_ptr<detail::QueryScratch> m_QueryScratch;

    // The report containers' nodes and capacity outlive their scene: a released scene leaves
    // them to the kit (the largest set kept), and the next scene made takes them and tops them
    // up to kReadyReportEntries, so a level's new scene starts with what the earlier ones grew.
    static constexpr size_t kReadyReportEntries = 64;
    static std::unique_ptr<Reports>& KeptReportsSlot();
    void TakeKeptReports();
    void LeaveReportsToKeep();
    size_t SpareReportNodes() const;
    // Frees what released scenes left (the kit's release).
    static void DropKeptReports();
};

} // namespace PhysicsKit
