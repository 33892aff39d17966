/*
 * Runs a physics scene on a Bullet world for rigid and soft bodies: it owns the actors, joints,
 * materials and cloths, decides what may collide, advances time and reports what happened.
 * Simulate settles deferred work, splits the elapsed time into sub-steps and gathers contacts and
 * trigger overlaps into pending lists; FetchResults hands those lists and the broken joints to the
 * handlers, and must come before the next Simulate. In each sub-step Bullet calls back into
 * PreSubstep, PostSubstep and, with soft bodies present, AfterClothSubstep. A released actor or
 * joint is purged from the pending lists before it is deleted, and a released scene's buffers are
 * kept for a later scene.
 */
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/detail/KeptBlocks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/Cloth.h"
#include "platform/physicskit/ClothMesh.h"
#include "platform/physicskit/D6Joint.h"
#include "platform/physicskit/DistanceJoint.h"
#include "platform/physicskit/Material.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/RevoluteJoint.h"
#include "platform/physicskit/Shape.h"
#include "platform/physicskit/WheelShape.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/DeferredBroadphase.h"
#include "platform/physicskit/detail/IndexedPairCache.h"
#include "platform/physicskit/detail/JointSlotWorld.h"
#include "platform/physicskit/detail/QueryScratch.h"
#include "platform/physicskit/detail/SceneFilter.h"

namespace PhysicsKit
{
namespace
{

using detail::FromBt;
using detail::SceneFilter;
using detail::ToBt;

// Contact points closer than this count as touching, metres.
constexpr float kTouchDistance = 1e-3f;

// Makes one key for a pair in either order: the smaller id takes the high word, so (7, 3) and (3,
// 7) both give 3 in the high half and 7 in the low. PurgeActor and PurgeShape split keys into
// these halves to find an object's entries.
uint64_t SceneKey(uint32_t a, uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// Unlike SceneKey this keeps the order given, because the two ids play different parts: trigger 3
// over shape 7 is another overlap than trigger 7 over shape 3.
uint64_t SceneOrderedKey(uint32_t first, uint32_t second)
{
    return (uint64_t(first) << 32) | second;
}

// A kinematic actor counts as awake whatever its sleep state, so a lasting touch on it keeps being
// reported; a static actor is neither kinematic nor dynamic and counts as not awake.
bool SceneActorAwake(const Actor& actor)
{
    return actor.IsKinematic() || (actor.IsDynamic() && !actor.IsSleeping());
}

// The manifold's place in the solver's order: its bodies' creation numbers, then the
// shapes (compound children, triangles) its first point joins.
struct ManifoldOrder
{
    uint32_t low;
    uint32_t high;
    int index0;
    int index1;
    int points;
};

ManifoldOrder OrderOf(const btPersistentManifold* manifold)
{
    const uint32_t a = SceneFilter::ActorIdOf(manifold->getBody0());
    const uint32_t b = SceneFilter::ActorIdOf(manifold->getBody1());
    // A manifold without points keeps -1 for both shape indices, so it sorts ahead of one whose
    // indices start at 0.
    ManifoldOrder order{std::min(a, b), std::max(a, b), -1, -1, manifold->getNumContacts()};
    if (order.points > 0)
    {
        const btManifoldPoint& point = manifold->getContactPoint(0);
        // The indices follow the smaller id, whichever side Bullet put it on. Bodies (9, 4) with
        // indices (2, 5) give low 4, high 9, index0 5 and index1 2, the same as bodies (4, 9) with
        // indices (5, 2).
        order.index0 = a <= b ? point.m_index0 : point.m_index1;
        order.index1 = a <= b ? point.m_index1 : point.m_index0;
    }
    return order;
}

// The order as two words and the point count: bodies, then shapes (signed indices moved
// into unsigned order), compared in that order.
detail::OrderedManifold KeyOf(const ManifoldOrder& order, btPersistentManifold* manifold)
{
    // Flipping the top bit keeps signed order in an unsigned word: -1 becomes 0x7FFFFFFF and 0
    // becomes 0x80000000, so -1 still comes first.
    const auto word = [](int index) { return uint64_t(uint32_t(index) ^ 0x80000000u); };
    return {(uint64_t(order.low) << 32) | order.high, (word(order.index0) << 32) | word(order.index1), order.points,
            manifold};
}

struct KeyBefore
{
    bool operator()(const detail::OrderedManifold& a, const detail::OrderedManifold& b) const
    {
        if (a.bodies != b.bodies)
            return a.bodies < b.bodies;
        if (a.shapes != b.shapes)
            return a.shapes < b.shapes;
        // The point count is the last tie-breaker; manifolds equal in this too compare as
        // equivalent, and their order is left to the sort.
        return a.points < b.points;
    }
};

// The whole order in one word, for scenes whose numbers are small enough: 16 bits for
// each body, 14 for each shape index (from -1) and 4 for the points, most significant first.
bool Packable(const ManifoldOrder& order)
{
    // An index is stored plus one, so the largest that fits 14 bits is 16382. The low body needs
    // no test of its own, being no larger than the high one.
    return order.high < (1u << 16) && order.index0 >= -1 && order.index0 < (1 << 14) - 1 && order.index1 >= -1 &&
           order.index1 < (1 << 14) - 1 && order.points >= 0 && order.points < 16;
}

uint64_t Packed(const ManifoldOrder& order)
{
    // For bodies 2 and 5, indices -1 and 3 and 4 points, the top half holds 2 and 5 in 16 bits
    // each, and the bottom half is 0 for index0, 4 << 4 for index1 and 4 for the points, which
    // makes 68. Fields that overlapped would break the order, hence the range test in Packable.
    return (uint64_t(order.low) << 48) | (uint64_t(order.high) << 32) | (uint64_t(order.index0 + 1) << 18) |
           (uint64_t(order.index1 + 1) << 4) | uint64_t(order.points);
}

// For packed keys alone, where the bodies word holds the whole order and the shapes and points
// fields are left at zero.
struct PackedBefore
{
    bool operator()(const detail::OrderedManifold& a, const detail::OrderedManifold& b) const
    {
        return a.bodies < b.bodies;
    }
};

// Sorts the manifolds by their order, each one's key taken once. Either key compares two
// manifolds as their orders do, so the sort makes the same comparisons as one by the orders
// themselves and leaves the manifolds in the same order.
template <class Scratch>
void SortManifolds(btPersistentManifold** manifolds, int count, Scratch& scratch)
{
    // Both callers come here with at least one manifold, which taking the address of scratch[0]
    // further down relies on.
    scratch.resize(count);
    bool packable = true;
    for (int i = 0; i < count; ++i)
    {
        const ManifoldOrder order = OrderOf(manifolds[i]);
        if (packable && Packable(order))
            scratch[i] = {Packed(order), 0, 0, manifolds[i]};
        else
        {
            // Packed and wide keys cannot be compared with each other, so the first manifold that
            // does not fit turns the entire list to wide keys. Those before it are keyed again
            // from their manifolds; with the misfit at position 3, entries 0 to 2 are redone once,
            // and packable stays false for the rest.
            if (packable)
                for (int j = 0; j < i; ++j)
                    scratch[j] = KeyOf(OrderOf(manifolds[j]), manifolds[j]);
            packable = false;
            scratch[i] = KeyOf(order, manifolds[i]);
        }
    }
    if (packable)
        std::sort(&scratch[0], &scratch[0] + count, PackedBefore{});
    else
        std::sort(&scratch[0], &scratch[0] + count, KeyBefore{});
    // The manifold pointers travel inside the sorted entries, so writing them back in place
    // finishes the job without a second lookup.
    for (int i = 0; i < count; ++i)
        manifolds[i] = scratch[i].manifold;
}

// Bullet subtracts a speculative contact's gap from the bounce, so a fast ball that
// stops short of the ground loses height; a gap the body closes within the step is
// treated as contact, so it bounces with its full restitution.
//
// Contacts are solved in the order of their bodies' creation numbers, not in the order
// Bullet hands them over: that follows the broadphase's pair order, which depends on every
// proxy the scene has had and where it stood (the interface's buttons, a build made and
// cleared before), so the same bodies would otherwise end a little apart after another
// past. Joints keep Bullet's order but for what the world's past puts in it (see
// OrderConstraints).
class SceneContactSolver final : public btSequentialImpulseConstraintSolver
{
public:
    // The solver's per-step pools keep their room from step to step; room for a busy
    // contraption's step is made with the scene, so a run's first pile-up takes nothing from
    // the heap. The room changes no result: every pool is filled afresh each step.
    SceneContactSolver()
    {
        m_tmpSolverBodyPool.reserve(kReadySolverBodies);
        m_tmpSolverContactConstraintPool.reserve(kReadySolverRows);
        m_tmpSolverNonContactConstraintPool.reserve(kReadySolverRows);
        m_tmpSolverContactFrictionConstraintPool.reserve(kReadySolverRows);
        m_orderTmpConstraintPool.reserve(kReadySolverRows);
        m_orderNonContactConstraintPool.reserve(kReadySolverRows);
        m_orderFrictionConstraintPool.reserve(kReadySolverRows);
        m_tmpConstraintSizesPool.reserve(kReadySolverBodies);
        m_Manifolds.reserve(kReadySolverBodies);
        m_Keyed.reserve(kReadySolverBodies);
        m_Constraints.reserve(kReadySolverBodies);
        m_WorldOrder.reserve(kReadySolverBodies);
        m_IslandKeys.reserve(kReadySolverBodies);
    }

    // The world whose joints the solver orders.
    void SetWorld(btDynamicsWorld* world) { m_World = world; }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override
    {
        if (numManifolds > 0)
        {
            // The sort works on a copy, so the array Bullet passed in keeps its own order.
            m_Manifolds.resize(numManifolds);
            std::copy(manifolds, manifolds + numManifolds, &m_Manifolds[0]);
            SortManifolds(&m_Manifolds[0], numManifolds, m_Keyed);
            manifolds = &m_Manifolds[0];
        }
        // One joint needs no ordering. When OrderConstraints returns false, Bullet's own array
        // goes on to the base solver unchanged.
        if (numConstraints > 1 && OrderConstraints(constraints, numConstraints))
            constraints = &m_Constraints[0];
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, info, debugDrawer, dispatcher);
    }

    void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override
    {
        for (int i = 0; i < count; ++i)
        {
            btPersistentManifold* manifold = manifolds[i];
            const btRigidBody* a = btRigidBody::upcast(manifold->getBody0());
            const btRigidBody* b = btRigidBody::upcast(manifold->getBody1());
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                btManifoldPoint& cp = manifold->getContactPoint(p);
                // Skips contacts that do not bounce and those already touching or overlapping,
                // which have no gap to take away.
                if (cp.m_combinedRestitution <= 0.0f || cp.getDistance() <= 0.0f)
                    continue;
                btVector3 relative(0, 0, 0);
                // upcast gives null for an object that is not a rigid body; that side then adds no
                // velocity and counts as standing still.
                if (a)
                    relative += a->getVelocityInLocalPoint(cp.getPositionWorldOnA() - a->getCenterOfMassPosition());
                if (b)
                    relative -= b->getVelocityInLocalPoint(cp.getPositionWorldOnB() - b->getCenterOfMassPosition());
                // The contact normal points from B towards A, so A's velocity relative to B runs
                // against it while the two close in. The minus sign makes approach positive for
                // closing bodies and negative for parting ones.
                const float approach = -relative.dot(cp.m_normalWorldOnB);
                // With a step of 0.02 s, a body closing at 5 m/s covers 0.1 m: a gap of 0.06 m is
                // set to zero and bounces as a contact, while a gap of 0.2 m stays speculative. An
                // approach at or below the bounce threshold is left alone as well.
                if (approach > info.m_restitutionVelocityThreshold && approach * info.m_timeStep >= cp.getDistance())
                    cp.m_distance1 = 0.0f;
            }
        }
        // The gaps have to be changed before this call, which builds the solver's rows from the
        // contact distances.
        btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
    }

private:
    // The island's place among the joints: the smallest creation number of the bodies its
    // joints hold, past the joints of no island (key 0).
    struct IslandKeyBefore
    {
        // Indexed by island tag, with the table OrderConstraints fills before it sorts; it must
        // stay unchanged while the sort runs.
        const btAlignedObjectArray<uint32_t>* keys;
        uint32_t KeyOf(const btTypedConstraint* joint) const
        {
            const int island = IslandOf(joint);
            return island < 0 ? 0u : (*keys)[island];
        }
        bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return KeyOf(a) < KeyOf(b); }
    };

    static int IslandOf(const btTypedConstraint* joint)
    {
        // Bullet gives static bodies a negative tag, so a joint between a static body and a moving
        // one is placed by the moving one's island. The result is negative when neither body is in
        // an island.
        const int island = joint->getRigidBodyA().getIslandTag();
        return island >= 0 ? island : joint->getRigidBodyB().getIslandTag();
    }

    // Bullet sorts the world's joints by island number, and its sort leaves the joints of one
    // island in an order that depends on where the other islands' numbers fall: numbers
    // that follow the places of the bodies in the world's list, which every body added and
    // removed before has shuffled. The same sort over the world's joints, by a key of each
    // island's bodies instead, gives the joints of one island alone the order Bullet gives
    // them, and those of several an order of their bodies. False when the group holds a
    // joint the world does not (the group is then solved as handed over).
    bool OrderConstraints(btTypedConstraint** constraints, int count)
    {
        if (m_World == nullptr)
            return false;
        const int total = m_World->getNumConstraints();
        const int objects = m_World->getNumCollisionObjects();
        // Island tags serve as indices into this table, so it gets one entry for each collision
        // object. UINT32_MAX marks an island for which no creation number has been found yet.
        m_IslandKeys.resize(objects);
        for (int i = 0; i < objects; ++i)
            m_IslandKeys[i] = UINT32_MAX;
        m_WorldOrder.resize(total);
        for (int i = 0; i < total; ++i)
        {
            btTypedConstraint* joint = m_World->getConstraint(i);
            m_WorldOrder[i] = joint;
            const int island = IslandOf(joint);
            if (island < 0 || island >= objects)
                continue;
            // A body counts just when its own tag is the joint's island. The static end of a joint
            // carries another tag, and its number would otherwise give several islands hanging
            // from the same static actor the same key. An id of 0 is passed over too.
            for (const btCollisionObject* body : {static_cast<const btCollisionObject*>(&joint->getRigidBodyA()),
                                                  static_cast<const btCollisionObject*>(&joint->getRigidBodyB())})
                if (const uint32_t id = SceneFilter::ActorIdOf(body); id != 0 && body->getIslandTag() == island)
                    m_IslandKeys[island] = std::min(m_IslandKeys[island], id);
        }
        for (int i = 0; i < total; ++i)
        {
            const int island = IslandOf(m_WorldOrder[i]);
            // A tag past the table has no key to sort by, so the group is left in the order Bullet
            // handed over.
            if (island >= objects)
                return false;
            // An island whose joint bodies gave no number sorts behind the numbered ones; the
            // value is one less than the marker, so it no longer reads as unfilled.
            if (island >= 0 && m_IslandKeys[island] == UINT32_MAX)
                m_IslandKeys[island] = UINT32_MAX - 1;
        }
        if (total > 1)
            m_WorldOrder.quickSort(IslandKeyBefore{&m_IslandKeys});
        // The group's joints, in that order: each is marked with this call's stamp.
        const int stamp = ++m_Stamp;
        // The mark turns membership in the group into one comparison for each of the world's
        // joints, in place of a search through the group for each of them.
        for (int i = 0; i < count; ++i)
            constraints[i]->setUserConstraintId(stamp);
        m_Constraints.resize(count);
        int placed = 0;
        // Walking the sorted world list and picking out marked joints gives the group in that same
        // order; the walk ends as soon as count joints are placed.
        for (int i = 0; i < total && placed < count; ++i)
            if (m_WorldOrder[i]->getUserConstraintId() == stamp)
                m_Constraints[placed++] = m_WorldOrder[i];
        // Marks are wiped after use, so when the counter starts over at its maximum an old mark
        // cannot match a new stamp.
        for (int i = 0; i < count; ++i)
            constraints[i]->setUserConstraintId(-1);
        if (m_Stamp == INT32_MAX)
            m_Stamp = 0;
        return placed == count;
    }

    static constexpr int kReadySolverBodies = 64;
    static constexpr int kReadySolverRows = 128;

    // Null until SetWorld is called, which the scene does right after making the world; the
    // world's constructor needs the solver, so the solver has to exist first.
    btDynamicsWorld* m_World = nullptr;
    int m_Stamp = 0;
    // Kept from step to step, and grown from the kit's cached blocks: a scene whose pairs
    // meet for the first time takes nothing from the heap here.
    btAlignedObjectArray<btPersistentManifold*> m_Manifolds;
    btAlignedObjectArray<detail::OrderedManifold> m_Keyed;
    btAlignedObjectArray<btTypedConstraint*> m_Constraints;
    btAlignedObjectArray<btTypedConstraint*> m_WorldOrder;
    btAlignedObjectArray<uint32_t> m_IslandKeys;
};

// The world with a hook after the soft bodies of each sub-step were solved, where cloth
// constraints and tearing act on the solved particles.
class SceneSoftWorld final : public detail::JointSlotWorld<btSoftRigidDynamicsWorld>
{
public:
    // The hook is a plain function pointer with its owner passed back as the first argument, so
    // this class needs to know nothing of Scene.
    SceneSoftWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                   btCollisionConfiguration* config, void (*after)(void*, float), void* owner)
        : JointSlotWorld(dispatcher, broadphase, solver, config), m_After(after), m_Owner(owner)
    {
    }

protected:
    void internalSingleStepSimulation(btScalar timeStep) override
    {
        // The base call finishes the rigid and soft solve of the sub-step, so the hook sees solved
        // particles. Without soft bodies the hook is skipped.
        JointSlotWorld::internalSingleStepSimulation(timeStep);
        if (getSoftBodyArray().size() > 0)
            m_After(m_Owner, timeStep);
    }

private:
    void (*m_After)(void*, float);
    void* m_Owner;
};

// Blends two poses, positions along a line and rotations by slerp. At t of 1 or more the end
// rotation is returned as it stands, free of slerp's rounding, so a kinematic target's orientation
// is met exactly on the last sub-step.
Pose SceneLerpPose(const Pose& a, const Pose& b, float t)
{
    const btQuaternion qa = ToBt(a.q);
    const btQuaternion qb = ToBt(b.q);
    const btQuaternion q = t >= 1.0f ? qb : qa.slerp(qb, t);
    return {a.p + (b.p - a.p) * t, FromBt(q)};
}

} // namespace

namespace
{
// Empties a map into its spare nodes.
template <typename Map> void EmptyKeepingNodes(Map& map, std::vector<typename Map::node_type>& spare)
{
    // Extracting a node takes it out of the map without freeing it, so its memory can serve a
    // later insert. The stale key and value stay in the node until EmplaceWithSpareNode overwrites
    // them.
    while (!map.empty())
        spare.push_back(map.extract(map.begin()));
}

// Makes spare nodes until the maps and their spares hold `count` entries.
template <typename Map>
void ReadyNodes(std::initializer_list<const Map*> maps, std::vector<typename Map::node_type>& spare, size_t count)
{
    // Entries in the maps count along with the spares, since they come back as spares when the
    // maps are emptied. With 5 entries in maps, 10 spares and a count of 20, five nodes are made.
    size_t held = spare.size();
    for (const Map* map : maps)
        held += map->size();
    spare.reserve(count);
    Map made;
    // Nodes can be had only through a map, so a temporary one is filled under throwaway keys 0, 1,
    // 2 and so on, then emptied into the spares. The keys must differ, or an emplace would add
    // nothing and the loop would not end.
    for (uint64_t key = 0; held + made.size() < count; ++key)
        made.emplace(key, typename Map::mapped_type{});
    EmptyKeepingNodes(made, spare);
}

// Map::emplace, taking a spare node when there is one.
template <typename Map, typename Value>
std::pair<typename Map::iterator, bool> EmplaceWithSpareNode(Map& map, std::vector<typename Map::node_type>& spare,
                                                             uint64_t key, Value&& value)
{
    if (spare.empty())
        return map.emplace(key, std::forward<Value>(value));
    // The key is looked up first so that a spare is used up only for a new entry. A duplicate
    // returns the existing entry and false, with its value untouched, just as emplace does.
    const auto found = map.find(key);
    if (found != map.end())
        return {found, false};
    typename Map::node_type node = std::move(spare.back());
    spare.pop_back();
    // A node's key can be changed only while it is outside a map; both key and value are replaced
    // before it goes back in.
    node.key() = key;
    node.mapped() = std::forward<Value>(value);
    auto inserted = map.insert(std::move(node));
    return {inserted.position, inserted.inserted};
}
} // namespace

namespace
{
// Guards everything released scenes leave behind: the report buffers, the query scratch and the
// list of force actors. Scenes take from and give to these slots in their constructors and
// destructors.
std::mutex s_KeptReportsMutex;

// A released scene's query buffers, for the next scene made (guarded like the reports).
std::unique_ptr<detail::QueryScratch>& KeptQueryScratchSlot()
{
    static std::unique_ptr<detail::QueryScratch> kept;
    return kept;
}

std::unique_ptr<detail::QueryScratch> TakeKeptQueryScratch()
{
    std::lock_guard<std::mutex> lock(s_KeptReportsMutex);
    std::unique_ptr<detail::QueryScratch>& kept = KeptQueryScratchSlot();
    // Moving out of the slot leaves it null, so one kept scratch goes to one scene; a second scene
    // made meanwhile gets a new one.
    return kept ? std::move(kept) : std::make_unique<detail::QueryScratch>();
}

// The largest list of actors with pending forces a released scene had, emptied.
std::vector<Actor*>& KeptForceActorsSlot()
{
    static std::vector<Actor*> kept;
    return kept;
}

void KeepQueryScratch(std::unique_ptr<detail::QueryScratch> scratch)
{
    std::lock_guard<std::mutex> lock(s_KeptReportsMutex);
    std::unique_ptr<detail::QueryScratch>& kept = KeptQueryScratchSlot();
    // The slot holds one scratch and the first comer stays; a later one is freed when the
    // parameter goes out of scope.
    if (!kept)
        kept = std::move(scratch);
}
} // namespace

std::unique_ptr<Scene::Reports>& Scene::KeptReportsSlot()
{
    static std::unique_ptr<Reports> kept;
    return kept;
}

// The size of a report pool in nodes, used to decide whether a scene's pool is worth keeping over
// the one already in the slot.
size_t Scene::SpareReportNodes() const
{
    return m_Reports.sparePairNodes.size() + m_Reports.spareTriggerNodes.size() + m_Reports.spareIndexNodes.size();
}

void Scene::TakeKeptReports()
{
    {
        std::lock_guard<std::mutex> lock(s_KeptReportsMutex);
        std::unique_ptr<Reports>& kept = KeptReportsSlot();
        if (kept)
        {
            // The swap moves the kept buffers in, and the reset then destroys what this scene had
            // before, which at construction is empty. ReadyNodes below adds only what the kept
            // pool lacks.
            std::swap(m_Reports, *kept);
            kept.reset();
        }
    }
    // What a step gathers for this many pairs, contacts and overlaps is ready before the first
    // step; only a run with more takes more from the heap.
    Reports& own = m_Reports;
    // A step fills the next touching and overlap maps while it reads the current ones.
    ReadyNodes({&own.touching, &own.touchingNext}, own.sparePairNodes, 2 * kReadyReportEntries);
    ReadyNodes({&own.overlaps, &own.overlapsNext}, own.spareTriggerNodes, 2 * kReadyReportEntries);
    ReadyNodes({&own.pairIndex}, own.spareIndexNodes, kReadyReportEntries);
    for (auto* map : {&own.touching, &own.touchingNext})
        map->reserve(kReadyReportEntries);
    for (auto* map : {&own.overlaps, &own.overlapsNext})
        map->reserve(kReadyReportEntries);
    own.pairIndex.reserve(kReadyReportEntries);
    own.overlapOrder.reserve(kReadyReportEntries);
    own.contactWork.reserve(kReadyReportEntries);
    own.manifoldRefs.reserve(kReadyReportEntries);
    own.manifoldOrder.reserve(kReadyReportEntries);
    own.manifoldKeys.reserve(kReadyReportEntries);
    own.manifoldRefsByPair.reserve(kReadyReportEntries);
    // One more than the pairs, for the counting sort in CollectReports, which writes each pair's
    // count one slot further on.
    own.pairStarts.reserve(kReadyReportEntries + 1);
    own.keyScratch.reserve(kReadyReportEntries);
    own.pendingContacts.reserve(kReadyReportEntries);
    // Room for four points a pair, the most a Bullet manifold holds.
    own.pendingPoints.reserve(4 * kReadyReportEntries);
    own.pendingTriggers.reserve(kReadyReportEntries);
}

// Leaves the report buffers for a later scene: maps give up their nodes as spares and lists are
// emptied but keep their capacity. It runs after the destructor has released the actors, whose
// purge still uses these maps.
void Scene::LeaveReportsToKeep()
{
    EmptyKeepingNodes(m_Reports.touching, m_Reports.sparePairNodes);
    EmptyKeepingNodes(m_Reports.touchingNext, m_Reports.sparePairNodes);
    EmptyKeepingNodes(m_Reports.overlaps, m_Reports.spareTriggerNodes);
    EmptyKeepingNodes(m_Reports.overlapsNext, m_Reports.spareTriggerNodes);
    EmptyKeepingNodes(m_Reports.pairIndex, m_Reports.spareIndexNodes);
    m_Reports.overlapOrder.clear();
    m_Reports.contactWork.clear();
    m_Reports.manifoldRefs.clear();
    m_Reports.manifoldRefsByPair.clear();
    m_Reports.pairStarts.clear();
    m_Reports.keyScratch.clear();
    m_Reports.pendingContacts.clear();
    m_Reports.pendingPoints.clear();
    m_Reports.pendingTriggers.clear();
    // Without a single spare node there is nothing worth keeping.
    if (SpareReportNodes() == 0)
        return;
    std::lock_guard<std::mutex> lock(s_KeptReportsMutex);
    std::unique_ptr<Reports>& kept = KeptReportsSlot();
    // The larger pool wins. When the slot already holds as many nodes, this scene's buffers simply
    // die with it.
    if (kept && kept->sparePairNodes.size() + kept->spareTriggerNodes.size() + kept->spareIndexNodes.size() >=
                    SpareReportNodes())
        return;
    if (!kept)
        kept = std::make_unique<Reports>();
    // After the swap m_Reports holds the smaller pool or an empty one, which is freed with the
    // scene.
    std::swap(m_Reports, *kept);
}

void Scene::DropKeptReports()
{
    // Declared outside the locked block, so the buffers are freed after the mutex is let go and
    // other scenes do not wait for that.
    std::unique_ptr<Reports> dropped;
    std::unique_ptr<detail::QueryScratch> droppedScratch;
    {
        std::lock_guard<std::mutex> lock(s_KeptReportsMutex);
        dropped = std::move(KeptReportsSlot());
        droppedScratch = std::move(KeptQueryScratchSlot());
        std::vector<Actor*>().swap(KeptForceActorsSlot());
    }
}

Scene::Scene(PhysicsSdk& sdk, const SceneDesc& desc)
    : m_Sdk(&sdk), m_Gravity(desc.gravity), m_MaxTimestep(desc.maxTimestep), m_MaxIter(desc.maxIter),
      m_JointSolverIterations(std::clamp(desc.jointSolverIterations, 1u, kMaxJointSolverIterations)),
      m_TimeStepMethod(desc.timeStepMethod), m_QueryScratch(TakeKeptQueryScratch())
{
    // The callbacks go in before any world object exists, so no pair is tested without them.
    SceneFilter::InstallCallbacks();
    detail::TakeKeptList<Actor, detail::ScenesList>(m_Actors);
    detail::TakeKeptList<Joint, detail::ScenesList>(m_Joints);
    detail::TakeKeptList<Material, detail::ScenesList>(m_Materials);
    {
        std::lock_guard<std::mutex> lock(s_KeptReportsMutex);
        // The list in the slot was emptied before it was left there, so the swap brings capacity
        // and no actors.
        std::swap(m_ForceActors, KeptForceActorsSlot());
    }
    m_Config = new btSoftBodyRigidBodyCollisionConfiguration();
    m_Dispatcher = new btCollisionDispatcher(m_Config);
    // The pair cache is made here and handed to the broadphase, and the destructor deletes it
    // separately, after the broadphase that uses it.
    m_PairCache = new detail::IndexedPairCache();
    m_Broadphase = new detail::DeferredBroadphase(m_PairCache);
    // Every step drops each pair whose bounds no longer meet. Left to itself the broadphase
    // checks a tenth of its pairs a step, from a cursor that every pair the scene ever had
    // has moved, so a stale pair lingered for as long as the scene's past said; and pairs
    // join bodies into islands, which set the order joints are solved in and when bodies
    // sleep.
    static_cast<btDbvtBroadphase*>(m_Broadphase)->m_cupdates = 100;
    m_Solver = new SceneContactSolver();
    m_SoftWorld = new SceneSoftWorld(m_Dispatcher, m_Broadphase, m_Solver, m_Config, &Scene::AfterClothSubstepThunk, this);
    m_World = m_SoftWorld;
    static_cast<SceneContactSolver*>(m_Solver)->SetWorld(m_World);
    // Soft bodies take gravity from the world info, which is set apart from the world's own
    // gravity below.
    m_SoftWorld->getWorldInfo().m_gravity = ToBt(m_Gravity);
    m_Filter = new SceneFilter(*this);
    m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_Filter);
    // The broadphase can hold back a proxy that this test says meets nothing. The answer therefore
    // has to agree with ObjectsMayCollide, which filters the pairs.
    static_cast<detail::DeferredBroadphase*>(m_Broadphase)
        ->SetLoneTest([](const void* scene, const btBroadphaseProxy* proxy) {
            return static_cast<const Scene*>(scene)->MeetsNothing(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }, this);
    // Bullet keeps separate callbacks for before and after a tick, chosen by the last argument;
    // both get this scene back through the world's user info.
    m_World->setInternalTickCallback(&Scene::PreTickThunk, this, true);
    m_World->setInternalTickCallback(&Scene::PostTickThunk, this, false);
    m_World->setGravity(ToBt(m_Gravity));
    m_EmptyShape = new btEmptyShape();
    // All bits set: at the start every group collides with every group, and SetGroupCollisionFlag
    // takes pairs away.
    for (uint32_t& row : m_GroupCollision)
        row = 0xFFFFFFFFu;
    MaterialDesc defaultMaterial;
    defaultMaterial.dynamicFriction = 0.5f;
    defaultMaterial.staticFriction = 0.5f;
    // Index 0 is the default material. MaterialFor falls back on it for a missing index, so it has
    // to be there before any shape is made, and ReleaseMaterial refuses it.
    m_Materials.push_back(new Material(*this, 0, defaultMaterial));
    ApplyParameters();
    // With no actors yet, this sets the base count of 4 iterations.
    UpdateSolverIterations();
    TakeKeptReports();
    // Room for a busy step's actors with forces and broken joints before the first step.
    m_ForceActors.reserve(kReadyReportEntries);
    m_PendingBreaks.reserve(kReadyReportEntries / 4);
}

Scene::~Scene()
{
    // ReleaseJoint refuses to work while reports are being delivered, which would leave the joint
    // loop below without an end.
    m_Delivering = false;
    // Cloths go first, then joints, then actors, so that what holds on to a body is gone before
    // the body is.
    while (!m_Cloths.empty())
        ReleaseCloth(*m_Cloths.back());
    // back() is not null here although the list may have gaps, because ReleaseJoint trims empty
    // entries off the end each time.
    while (!m_Joints.empty())
        ReleaseJoint(*m_Joints.back());
    while (!m_Actors.empty())
        ReleaseActor(*m_Actors.back());
    LeaveReportsToKeep();
    KeepQueryScratch(std::move(m_QueryScratch));
    {
        // Emptied before it is offered, since its actors are gone. The larger capacity stays in
        // the slot and the other list is freed with the scene.
        m_ForceActors.clear();
        std::lock_guard<std::mutex> lock(s_KeptReportsMutex);
        if (m_ForceActors.capacity() > KeptForceActorsSlot().capacity())
            std::swap(m_ForceActors, KeptForceActorsSlot());
    }
    // Released materials leave null entries in the list, and deleting null does nothing.
    for (Material* material : m_Materials)
        delete material;
    detail::GiveKeptList<Actor, detail::ScenesList>(m_Actors);
    detail::GiveKeptList<Joint, detail::ScenesList>(m_Joints);
    detail::GiveKeptList<Material, detail::ScenesList>(m_Materials);
    // The world goes first, because its destructor still takes remaining objects out of the
    // broadphase and dispatcher. The solver, broadphase, pair cache, dispatcher and configuration
    // follow once nothing refers to them.
    delete m_World;
    delete m_Solver;
    delete m_Broadphase;
    delete m_PairCache;
    delete m_Dispatcher;
    delete m_Config;
    delete m_Filter;
    delete m_EmptyShape;
}

void Scene::ApplyParameters()
{
    btContactSolverInfo& info = m_World->getSolverInfo();
    // Bullet lets contacts sink by the slop before they push back, so a new contact
    // would drop a body by the skin width; shapes rest at contact instead.
    info.m_linearSlop = 0.0f;
    // The sign of the parameter is ignored: -2 and 2 both mean that contacts closing at more than
    // 2 m/s bounce.
    info.m_restitutionVelocityThreshold = std::fabs(m_Sdk->GetParameter(Parameter::BounceThreshold));
    // Bounces are decided by the threshold alone, not by how long a contact has rested.
    info.m_restingContactRestitutionThreshold = INT32_MAX;
    for (Actor* actor : m_Actors)
        actor->ApplyCcd();
}

void Scene::SetGravity(const Vec3& gravity)
{
    ZZ_FAIL_COND(!gravity.IsFinite(), "Scene::SetGravity: the gravity must be finite");
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
    // Cloth reads its gravity from here, so both copies have to change together.
    m_SoftWorld->getWorldInfo().m_gravity = ToBt(gravity);
    for (Actor* actor : m_Actors)
        if (actor->IsSimulatedDynamic() && !actor->ReadBodyFlag(kBodyDisableGravity))
            actor->m_Body->activate();
}

void Scene::SetTiming(float maxTimestep, uint32_t maxIter, TimeStepMethod method)
{
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    ZZ_FAIL_COND(!(maxTimestep > 0.0f) || maxIter == 0, "Scene::SetTiming: the step and the iteration count must be positive");
    m_MaxTimestep = maxTimestep;
    m_MaxIter = maxIter;
    m_TimeStepMethod = method;
    // Time left over under the old step length is dropped, so the next Simulate starts counting
    // afresh.
    m_Accumulator = 0.0f;
}

void Scene::GetTiming(float& maxTimestep, uint32_t& maxIter, TimeStepMethod& method) const
{
    maxTimestep = m_MaxTimestep;
    maxIter = m_MaxIter;
    method = m_TimeStepMethod;
}

// Advances the scene by the elapsed time and fills the pending reports, all before it returns. The
// order matters: deferred bodies, joints, trees and filters are settled first, the sub-steps run
// next, then one-call targets and forces are cleared, and last the reports are gathered from the
// final sub-step's manifolds.
void Scene::Simulate(float elapsedTime)
{
    ZZ_FAIL_COND(m_Simulating, "Scene::Simulate: fetch the results of the previous step first");
    ZZ_FAIL_COND(m_Delivering, "Scene::Simulate: not allowed inside a report handler");
    // Rebuilds put off since the last step happen now, so that the solver sees finished bodies and
    // constraints. Roots come before joints, whose constraints are attached to the bodies.
    SettleRoot();
    SettleJoints();
    m_Reports.pendingContacts.clear();
    m_Reports.pendingPoints.clear();
    m_Reports.pendingTriggers.clear();
    for (Actor* actor : m_HeldTrees)
        actor->BuildHeldTree();
    m_HeldTrees.clear();
    // Many group changes between steps cost one refresh here. The flag is lowered first and every
    // object's pairs are then filtered again.
    if (m_FilterDirty)
    {
        m_FilterDirty = false;
        RefreshAllProxies();
    }

    uint32_t steps = 0;
    float substep = 0.0f;
    // A zero, negative, infinite or NaN time leaves steps at 0 and takes the detection-only path
    // below.
    if (elapsedTime > 0.0f && std::isfinite(elapsedTime))
    {
        if (m_TimeStepMethod == TimeStepMethod::Variable)
        {
            // Variable stepping divides the whole time evenly: 0.05 s with a maximum of 0.02 s
            // gives 3 steps of about 0.0167 s. Where the iteration limit cuts the count, the steps
            // get longer instead, so a limit of 2 gives two steps of 0.025 s, above the maximum.
            steps = static_cast<uint32_t>(std::ceil(elapsedTime / m_MaxTimestep));
            steps = std::clamp(steps, 1u, m_MaxIter);
            substep = elapsedTime / static_cast<float>(steps);
        }
        else
        {
            // Fixed stepping runs whole steps and carries the rest over: 0.05 s with a step of
            // 0.02 s gives 2 steps and leaves 0.01 s for the next call.
            m_Accumulator += elapsedTime;
            steps = static_cast<uint32_t>(m_Accumulator / m_MaxTimestep);
            if (steps > m_MaxIter)
                steps = m_MaxIter;
            m_Accumulator -= static_cast<float>(steps) * m_MaxTimestep;
            // When the iteration limit held steps back, whole steps of backlog are thrown away and
            // only the fraction is kept. With a limit of 1 in the same case, 0.03 s is left after
            // the step and becomes 0.01 s, so a slow frame does not pile up work for later ones.
            if (m_Accumulator > m_MaxTimestep)
                m_Accumulator = std::fmod(m_Accumulator, m_MaxTimestep);
            substep = m_MaxTimestep;
        }
    }

    // Soft bodies cache distance fields per shape (in the shape's frame); a freed shape's
    // address may come back as another shape.
    if (m_ShapesReplaced && !m_Cloths.empty())
        m_SoftWorld->getWorldInfo().m_sparsesdf.Reset();
    m_ShapesReplaced = false;
    if (steps == 0)
    {
        // No time passes: detect collisions so that contacts and triggers still report.
        for (Actor* actor : m_AuxActors)
            actor->SyncAuxObjects();
        KeepStepStartVelocities();
        m_World->performDiscreteCollisionDetection();
    }
    else
    {
        // Each target actor's starting pose is taken once, before the first sub-step, so the
        // sub-steps blend from a fixed start and not from a pose already moved.
        for (Actor* actor : m_TargetActors)
            actor->m_TargetStart = actor->GetGlobalPose();
        for (uint32_t i = 0; i < steps; ++i)
        {
            // Runs from 1/steps up to 1: four sub-steps place the actor at 0.25, 0.5, 0.75 and 1
            // of the way. The motion is spread over the call, so bodies in the path are pushed and
            // not jumped over.
            const float t = static_cast<float>(i + 1) / static_cast<float>(steps);
            for (Actor* actor : m_TargetActors)
            {
                // An actor may have stopped being kinematic after its target was set; it is then
                // left to the solver.
                if (!actor->IsKinematic())
                    continue;
                const Pose pose = SceneLerpPose(actor->m_TargetStart, actor->m_TargetPose, t);
                actor->PlaceBody(pose);
            }
            KeepStepStartVelocities();
            // With a maximum of 0 sub-steps Bullet runs one step of exactly the given length and
            // carries no time over, so the splitting above is the only one.
            m_World->stepSimulation(substep, 0, substep);
        }
    }
    for (Actor* actor : m_TargetActors)
        actor->m_HasTarget = false;
    // A target serves one call; the flags were lowered just before, so the actors and the list
    // agree.
    m_TargetActors.clear();
    // The sums are cleared after the loop and not inside it, because PreSubstep applies them again
    // in each sub-step.
    for (Actor* actor : m_ForceActors)
    {
        actor->m_HasPendingForce = false;
        actor->m_PendingForce = Vec3();
        actor->m_PendingTorque = Vec3();
    }
    m_ForceActors.clear();
    if (steps > 0)
        for (Cloth* cloth : m_Cloths)
            cloth->WriteMeshData();
    // The bodies have moved since their bounds were computed, so the next query refreshes them
    // first.
    m_AabbsStale = true;
    CollectReports(substep);
    // From here until FetchResults another Simulate is refused, which keeps the pending lists from
    // being overwritten before they are delivered.
    m_Simulating = true;
}

// Called before every sub-step, so what remains for the reports is each actor's speed just before
// the last one. A contact handler thus sees how fast the bodies met and not how they left after
// the solver stopped them.
void Scene::KeepStepStartVelocities()
{
    for (Actor* actor : m_Actors)
        actor->m_StepStartVelocity = actor->GetLinearVelocity();
}

bool Scene::FetchResults(bool)
{
    // Returns false when there is no finished step to fetch, such as on a second call in a row.
    if (!m_Simulating)
        return false;
    m_Simulating = false;
    // While this is set, Simulate, CreateActor and ReleaseJoint refuse to run, which protects the
    // lists being walked here.
    m_Delivering = true;
    // Handlers may not release objects, but a purge nulls entries of released ones.
    for (size_t i = 0; i < m_Reports.pendingTriggers.size() && m_TriggerReport; ++i)
    {
        // The entry is copied, and the handler pointer is tested on each round, so a handler that
        // takes itself away ends the loop.
        const PendingTrigger entry = m_Reports.pendingTriggers[i];
        if (entry.trigger && entry.other)
            m_TriggerReport->OnTrigger(*entry.trigger, *entry.other, entry.status);
    }
    for (size_t i = 0; i < m_Reports.pendingContacts.size() && m_ContactReport; ++i)
    {
        PendingContact& entry = m_Reports.pendingContacts[i];
        if (!entry.pair.actors[0] || !entry.pair.actors[1])
            continue;
        // The pointer is made now and not while collecting, because pendingPoints could still grow
        // and move then. It holds for the duration of the call, as the list is cleared below.
        entry.pair.points = entry.pair.pointCount ? &m_Reports.pendingPoints[entry.firstPoint] : nullptr;
        m_ContactReport->OnContactNotify(entry.pair, entry.events);
    }
    for (size_t i = 0; i < m_PendingBreaks.size(); ++i)
    {
        Joint* joint = m_PendingBreaks[i].joint;
        if (!joint)
            continue;
        // Without a user notifier the joint is kept. The handler's return value decides whether a
        // broken joint is released.
        const bool release = m_UserNotify && m_UserNotify->OnJointBreak(m_PendingBreaks[i].force, *joint);
        // The entry is read again after the handler ran, since PurgeJoint nulls it when the joint
        // is released; a second release would delete it twice.
        if (release && m_PendingBreaks[i].joint)
        {
            // ReleaseJoint refuses while reports are delivered, so the flag is lowered around this
            // one call.
            m_Delivering = false;
            ReleaseJoint(*joint);
            m_Delivering = true;
        }
    }
    m_Delivering = false;
    m_Reports.pendingTriggers.clear();
    m_Reports.pendingContacts.clear();
    m_Reports.pendingPoints.clear();
    m_PendingBreaks.clear();
    return true;
}

void Scene::PreTickThunk(btDynamicsWorld* world, float timeStep)
{
    static_cast<Scene*>(world->getWorldUserInfo())->PreSubstep(timeStep);
}

void Scene::PostTickThunk(btDynamicsWorld* world, float timeStep)
{
    static_cast<Scene*>(world->getWorldUserInfo())->PostSubstep(timeStep);
}

// Runs at the start of each Bullet sub-step, ahead of its collision detection and solve. The
// sub-step's detection then sees triggers and other auxiliary objects where their actors are.
void Scene::PreSubstep(float timeStep)
{
    // Bullet clears forces after every step; forces last for the whole Simulate.
    for (Actor* actor : m_ForceActors)
    {
        // An actor that has turned kinematic or static since the force was added is passed over.
        if (!actor->IsSimulatedDynamic())
            continue;
        actor->m_Body->applyCentralForce(ToBt(actor->m_PendingForce));
        actor->m_Body->applyTorque(ToBt(actor->m_PendingTorque));
    }
    for (Actor* actor : m_AuxActors)
        actor->SyncAuxObjects();
    // The joint list can hold null gaps, and joints in other states take no part in the sub-step.
    for (Joint* joint : m_Joints)
        if (joint && joint->m_State == JointState::Simulating)
            joint->BeforeSubstep();
    if (!m_Wheels.empty())
        WheelShape::SimulateAll(m_Wheels, timeStep);
    for (Cloth* cloth : m_Cloths)
        if (cloth->m_InWorld)
            cloth->BeforeSubstep(timeStep);
}

void Scene::AfterClothSubstepThunk(void* scene, float timeStep)
{
    static_cast<Scene*>(scene)->AfterClothSubstep(timeStep);
}

void Scene::AfterClothSubstep(float timeStep)
{
    for (Cloth* cloth : m_Cloths)
        if (cloth->m_InWorld)
            cloth->AfterSubstep(timeStep);
}

// Checks the description and hands back a cloth the scene owns, or null with an error reported.
// The cloth lives until ReleaseCloth or the end of the scene.
Cloth* Scene::CreateCloth(const ClothDesc& desc)
{
    if (!desc.IsValid())
    {
        m_Sdk->Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Scene::CreateCloth: invalid cloth description");
        return nullptr;
    }
    Cloth* cloth = new Cloth(*this, desc);
    m_Cloths.push_back(cloth);
    return cloth;
}

void Scene::ReleaseCloth(Cloth& cloth)
{
    // Looked up by address, so a cloth of another scene is refused and not deleted. The entry
    // leaves the list before the cloth is destroyed.
    auto it = std::find(m_Cloths.begin(), m_Cloths.end(), &cloth);
    ZZ_FAIL_COND(it == m_Cloths.end(), "Scene::ReleaseCloth: the cloth belongs to another scene");
    m_Cloths.erase(it);
    delete &cloth;
}

// Runs after the rigid solve of each sub-step: it caps spin, checks and projects joints, moves
// auxiliary objects after their bodies and prepares cloths for the soft solve that follows.
void Scene::PostSubstep(float timeStep)
{
    for (Actor* actor : m_Actors)
    {
        if (!actor->IsSimulatedDynamic() || !actor->m_Body->isActive())
            continue;
        const btVector3 w = actor->m_Body->getAngularVelocity();
        const float limit = actor->m_MaxAngularVelocity;
        // Compares squares to spare the root for bodies within the limit. Scaling keeps the axis:
        // with a limit of 7 rad/s a spin of 14 is halved. A zero spin is not above the limit, so
        // there is no division by zero.
        if (w.length2() > limit * limit)
            actor->m_Body->setAngularVelocity(w * (limit / w.length()));
    }
    for (size_t i = 0; i < m_Joints.size(); ++i)
    {
        Joint* joint = m_Joints[i];
        if (!joint || joint->m_State != JointState::Simulating)
            continue;
        // The feedback holds the forces the solver put through the joint, without which there is
        // nothing to compare with a breaking limit.
        if (joint->m_Feedback)
            joint->CheckBreak(timeStep);
        // The state is tested again because CheckBreak may have changed it; a joint that broke
        // must not pull its bodies back together.
        if (joint->m_State == JointState::Simulating)
            joint->Project();
    }
    for (Actor* actor : m_AuxActors)
        actor->SyncAuxObjects();
    // The wheels' rays of the next sub-step need the bounds where this one left the bodies.
    if (!m_Wheels.empty())
        m_AabbsStale = true;
    // The soft bodies are solved after this, against the contacts of this sub-step.
    for (Cloth* cloth : m_Cloths)
        if (cloth->m_InWorld)
            cloth->BeforeSoftSolve();
}

// Joins the flags of the two actors' groups with those set for this very pair, so either can ask
// for a report and neither can silence the other. The pair table may hold other bits too, such as
// kPairIgnore, and the mask keeps just those in kNotifyAll.
uint32_t Scene::NotifyFlags(const Actor& a0, const Actor& a1) const
{
    uint32_t flags = 0;
    if (a0.m_Group < kGroupCount && a1.m_Group < kGroupCount)
        flags = m_ActorGroupFlags[a0.m_Group][a1.m_Group];
    if (!m_ActorPairFlags.empty())
    {
        const auto it = m_ActorPairFlags.find(SceneKey(a0.m_Id, a1.m_Id));
        if (it != m_ActorPairFlags.end())
            flags |= it->second;
    }
    return flags & kNotifyAll;
}

// Whether the report walk could take anything from the manifold: a trigger's overlap
// (an auxiliary object on either side) or a pair whose flags ask for contacts.
bool Scene::MayReport(const btPersistentManifold& manifold, bool wantTriggers, bool wantContacts) const
{
    const btCollisionObject* o0 = manifold.getBody0();
    const btCollisionObject* o1 = manifold.getBody1();
    const Actor* a0 = SceneFilter::ActorOf(o0);
    const Actor* a1 = SceneFilter::ActorOf(o1);
    if (!a0 || !a1)
        return false;
    // A manifold with an auxiliary object is a matter for triggers alone, so the contact flags are
    // not looked at.
    if (SceneFilter::IsAux(o0) || SceneFilter::IsAux(o1))
        return wantTriggers;
    return wantContacts && NotifyFlags(*a0, *a1) != 0;
}

// False when no manifold of the step can pass MayReport: no auxiliary object for the
// triggers, and no pair of groups that hold actors nor actor pair with flags asking for contacts.
bool Scene::AnyMayReport(bool wantTriggers, bool wantContacts) const
{
    if (wantTriggers && m_AuxObjects > 0)
        return true;
    if (!wantContacts)
        return false;
    for (const auto& entry : m_ActorPairFlags)
        if (entry.second & kNotifyAll)
            return true;
    // Builds a bit for each group that holds at least one actor, so flags between empty groups do
    // not cause a walk over the manifolds.
    uint32_t used = 0;
    for (uint32_t group = 0; group < kGroupCount; ++group)
        if (m_GroupActors[group] > 0)
            used |= 1u << group;
    for (uint32_t a = 0; a < kGroupCount; ++a)
        if ((used >> a) & 1u)
            for (uint32_t b = a; b < kGroupCount; ++b)
                if (((used >> b) & 1u) && (m_ActorGroupFlags[a][b] & kNotifyAll))
                    return true;
    return false;
}

// Turns the manifolds of the last sub-step into pending trigger and contact reports. One walk
// gathers overlaps and per-pair contact sums in creation order; each set is then compared with the
// one of the previous call to tell new, lasting and ended ones apart, and the next maps become the
// current ones.
void Scene::CollectReports(float lastSubstep)
{
    const bool wantTriggers = m_TriggerReport != nullptr;
    const bool wantContacts = m_ContactReport != nullptr;
    if (!wantTriggers && !wantContacts)
    {
        // With no one listening the history is dropped, so a handler set later gets everything
        // that touches then as new, and no end for what touched before.
        m_Reports.touching.clear();
        m_Reports.overlaps.clear();
        return;
    }
    // Turns impulses into forces: 0.5 N s over a step of 0.02 s is 25 N. A step length of 0 gives
    // zero forces and no division by zero.
    const float invDt = lastSubstep > 0.0f ? 1.0f / lastSubstep : 0.0f;
    // What lies in the next maps here is the set from two calls ago, left by the swap at the end;
    // its nodes are saved for this call.
    EmptyKeepingNodes(m_Reports.touchingNext, m_Reports.sparePairNodes);
    EmptyKeepingNodes(m_Reports.overlapsNext, m_Reports.spareTriggerNodes);
    m_Reports.overlapOrder.clear();
    EmptyKeepingNodes(m_Reports.pairIndex, m_Reports.spareIndexNodes);
    m_Reports.contactWork.clear();
    m_Reports.manifoldRefs.clear();

    // Reported in an order of the bodies, not the broadphase's: a receiver that acts on
    // the first contact does the same after any past.
    m_Reports.manifoldOrder.clear();
    bool anyReported = false;
    const int manifoldCount = AnyMayReport(wantTriggers, wantContacts) ? m_Dispatcher->getNumManifolds() : 0;
    for (int i = 0; i < manifoldCount; ++i)
        if (btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i); manifold->getNumContacts() > 0)
        {
            m_Reports.manifoldOrder.push_back(manifold);
            anyReported = anyReported || MayReport(*manifold, wantTriggers, wantContacts);
        }
    // Without a manifold that a trigger or a pair's flags ask for, the walk below reports
    // nothing, so neither it nor its sort is needed.
    if (!anyReported)
        m_Reports.manifoldOrder.clear();
    const int ordered = static_cast<int>(m_Reports.manifoldOrder.size());
    if (ordered > 0)
        SortManifolds(&m_Reports.manifoldOrder[0], ordered, m_Reports.manifoldKeys);
    for (int m = 0; m < ordered; ++m)
    {
        btPersistentManifold* manifold = m_Reports.manifoldOrder[m];
        const int pointCount = manifold->getNumContacts();
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        Actor* a0 = SceneFilter::ActorOf(o0);
        Actor* a1 = SceneFilter::ActorOf(o1);
        if (!a0 || !a1)
            continue;
        const bool aux0 = SceneFilter::IsAux(o0);
        const bool aux1 = SceneFilter::IsAux(o1);
        if (aux0 || aux1)
        {
            if (!wantTriggers)
                continue;
            Shape* s0 = aux0 ? SceneFilter::ShapeOf(o0->getCollisionShape()) : nullptr;
            Shape* s1 = aux1 ? SceneFilter::ShapeOf(o1->getCollisionShape()) : nullptr;
            const bool triggerFirst = s0 && s0->IsTrigger();
            // With aux objects on both sides the first one that is a trigger is taken. An aux
            // object that is not a trigger reports nothing.
            Shape* trigger = triggerFirst ? s0 : s1;
            if (!trigger || !trigger->IsTrigger())
                continue;
            Actor* other = triggerFirst ? a1 : a0;
            Shape* fixedOther = triggerFirst ? s1 : s0;
            for (int p = 0; p < pointCount; ++p)
            {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                // A trigger needs real overlap: a point at distance 0 or a speculative one with a
                // gap does not count, unlike contacts, which use kTouchDistance.
                if (pt.getDistance() >= 0.0f)
                    continue;
                // The other side's shape comes from its auxiliary object if it has one; otherwise
                // the point's part id is the index of the shape within the other actor.
                Shape* otherShape = fixedOther ? fixedOther : other->GetShape(static_cast<uint32_t>(triggerFirst ? pt.m_partId1 : pt.m_partId0));
                if (!otherShape)
                    continue;
                const uint64_t key = SceneOrderedKey(trigger->m_Id, otherShape->m_Id);
                // Several points can name the same two shapes, and only the first adds an entry.
                // overlapOrder remembers the sequence, because walking the map would give its
                // internal order.
                if (EmplaceWithSpareNode(m_Reports.overlapsNext, m_Reports.spareTriggerNodes, key,
                                         TrackedTrigger{trigger, otherShape})
                        .second)
                    m_Reports.overlapOrder.push_back(key);
            }
            continue;
        }
        if (!wantContacts)
            continue;
        const uint32_t flags = NotifyFlags(*a0, *a1);
        if (!flags)
            continue;
        bool touching = false;
        // Bullet keeps points for bodies that are near but apart. One point closer than
        // kTouchDistance is enough for the pair to count as touching.
        for (int p = 0; p < pointCount && !touching; ++p)
            touching = manifold->getContactPoint(p).getDistance() < kTouchDistance;
        if (!touching)
            continue;
        const uint64_t key = SceneKey(a0->m_Id, a1->m_Id);
        // Two actors can share several manifolds, one for each pair of their shapes for example.
        // The first one opens a ContactWork entry and the others find its index here and add to
        // it.
        auto [it, inserted] =
            EmplaceWithSpareNode(m_Reports.pairIndex, m_Reports.spareIndexNodes, key,
                                 static_cast<uint32_t>(m_Reports.contactWork.size()));
        if (inserted)
        {
            ContactWork work;
            work.key = key;
            // The actor with the smaller id goes first, which matches SceneKey and gives a handler
            // the same order whichever way Bullet stored the bodies.
            work.actors[0] = a0->m_Id < a1->m_Id ? a0 : a1;
            work.actors[1] = a0->m_Id < a1->m_Id ? a1 : a0;
            work.flags = flags;
            m_Reports.contactWork.push_back(work);
        }
        ContactWork& work = m_Reports.contactWork[it->second];
        // Tells whether this manifold has the actors the other way round. Its normal points
        // towards its own first body, so the sign is turned to add up all of a pair's manifolds as
        // the force on actors[0].
        const bool swapped = work.actors[0] != a0;
        const float sign = swapped ? -1.0f : 1.0f;
        btVector3 normalForce(0, 0, 0);
        btVector3 frictionForce(0, 0, 0);
        for (int p = 0; p < pointCount; ++p)
        {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            normalForce += pt.m_normalWorldOnB * pt.getAppliedImpulse();
            frictionForce += pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                             pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2;
        }
        work.normalForce += FromBt(normalForce) * (sign * invDt);
        work.frictionForce += FromBt(frictionForce) * (sign * invDt);
        m_Reports.manifoldRefs.push_back({it->second, manifold, swapped});
    }

    if (wantTriggers)
    {
        for (uint64_t key : m_Reports.overlapOrder)
        {
            const TrackedTrigger& overlap = m_Reports.overlapsNext[key];
            const bool known = m_Reports.overlaps.count(key) != 0;
            // A key also found in the previous call's map is a stay, otherwise an enter. The
            // trigger's flags choose which of them are reported, but the overlap is tracked either
            // way, so a later leave is still noticed.
            const uint32_t wanted = known ? kShapeTriggerOnStay : kShapeTriggerOnEnter;
            if (overlap.trigger->GetFlags() & wanted)
                m_Reports.pendingTriggers.push_back(
                    {overlap.trigger, overlap.other, known ? TriggerStatus::Stay : TriggerStatus::Enter});
        }
        std::vector<uint64_t>& left = m_Reports.keyScratch;
        left.clear();
        for (const auto& [key, overlap] : m_Reports.overlaps)
            if (!m_Reports.overlapsNext.count(key))
                left.push_back(key);
        // Sorted by key, since the map's own order depends on its history. The ids in the key make
        // leaves come out by trigger and then by other shape.
        std::sort(left.begin(), left.end());
        for (uint64_t key : left)
        {
            const TrackedTrigger& overlap = m_Reports.overlaps[key];
            if (overlap.trigger->GetFlags() & kShapeTriggerOnLeave)
                m_Reports.pendingTriggers.push_back({overlap.trigger, overlap.other, TriggerStatus::Leave});
        }
        m_Reports.overlaps.swap(m_Reports.overlapsNext);
    }

    if (wantContacts)
    {
        // By pair, keeping the manifolds' order within a pair (a counting sort: stable_sort
        // would take a temporary buffer on every step).
        m_Reports.pairStarts.assign(m_Reports.contactWork.size() + 1, 0u);
        // Counts land one slot further on, and the running sum then makes each slot the start of
        // its pair. For references to pairs 0, 1, 0 the counts are 0, 2, 1 and the starts 0, 2, 3.
        for (const ManifoldRef& ref : m_Reports.manifoldRefs)
            ++m_Reports.pairStarts[ref.pair + 1];
        for (size_t i = 1; i < m_Reports.pairStarts.size(); ++i)
            m_Reports.pairStarts[i] += m_Reports.pairStarts[i - 1];
        m_Reports.manifoldRefsByPair.resize(m_Reports.manifoldRefs.size());
        // Each placement moves its pair's start along by one, so references keep their relative
        // order: in the case of pairs 0, 1, 0 they land in slots 0, 2 and 1.
        for (const ManifoldRef& ref : m_Reports.manifoldRefs)
            m_Reports.manifoldRefsByPair[m_Reports.pairStarts[ref.pair]++] = ref;
        m_Reports.manifoldRefs.swap(m_Reports.manifoldRefsByPair);
        size_t ref = 0;
        for (uint32_t index = 0; index < m_Reports.contactWork.size(); ++index)
        {
            const ContactWork& work = m_Reports.contactWork[index];
            const bool known = m_Reports.touching.count(work.key) != 0;
            EmplaceWithSpareNode(m_Reports.touchingNext, m_Reports.sparePairNodes, work.key,
                                 TrackedPair{{work.actors[0], work.actors[1]}, work.flags});
            // A new pair gets both start and touch. A known pair gets touch only while at least
            // one actor is awake, so a sleeping pile goes quiet. The pair's flags then remove what
            // was not asked for.
            uint32_t events = known ? 0u : kNotifyOnStartTouch;
            if (!known || SceneActorAwake(*work.actors[0]) || SceneActorAwake(*work.actors[1]))
                events |= kNotifyOnTouch;
            events &= work.flags;
            const uint32_t firstPoint = static_cast<uint32_t>(m_Reports.pendingPoints.size());
            // ref runs on across pairs, which works because the references are now grouped by pair
            // index. It must move on even for a pair without events, or the next pair would not
            // find its own.
            for (; ref < m_Reports.manifoldRefs.size() && m_Reports.manifoldRefs[ref].pair == index; ++ref)
            {
                if (!events)
                    continue;
                const btPersistentManifold* manifold = m_Reports.manifoldRefs[ref].manifold;
                const bool swapped = m_Reports.manifoldRefs[ref].swapped;
                Actor* body0 = swapped ? work.actors[1] : work.actors[0];
                Actor* body1 = swapped ? work.actors[0] : work.actors[1];
                for (int p = 0; p < manifold->getNumContacts(); ++p)
                {
                    const btManifoldPoint& pt = manifold->getContactPoint(p);
                    // A touching pair may still have points with a wider gap, and those are left
                    // out of the report.
                    if (pt.getDistance() >= kTouchDistance)
                        continue;
                    Shape* shape0 = pt.m_partId0 >= 0 ? body0->GetShape(static_cast<uint32_t>(pt.m_partId0)) : nullptr;
                    Shape* shape1 = pt.m_partId1 >= 0 ? body1->GetShape(static_cast<uint32_t>(pt.m_partId1)) : nullptr;
                    ContactPoint cp;
                    cp.shapes[0] = swapped ? shape1 : shape0;
                    cp.shapes[1] = swapped ? shape0 : shape1;
                    cp.point = FromBt(pt.getPositionWorldOnB());
                    // The shapes, normal and feature indices are all turned together, so that
                    // entry 0 of each belongs to actors[0] and the normal points towards it.
                    cp.normal = FromBt(pt.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
                    cp.separation = pt.getDistance();
                    // Bullet's index is passed on just for triangle meshes, where it names the
                    // triangle; for other shapes the feature index is 0.
                    const uint32_t index0 = shape0 && shape0->GetType() == ShapeType::TriangleMesh ? static_cast<uint32_t>(pt.m_index0) : 0u;
                    const uint32_t index1 = shape1 && shape1->GetType() == ShapeType::TriangleMesh ? static_cast<uint32_t>(pt.m_index1) : 0u;
                    cp.featureIndex[0] = swapped ? index1 : index0;
                    cp.featureIndex[1] = swapped ? index0 : index1;
                    m_Reports.pendingPoints.push_back(cp);
                }
            }
            if (!events)
                continue;
            PendingContact pending;
            pending.pair.actors[0] = work.actors[0];
            pending.pair.actors[1] = work.actors[1];
            pending.pair.sumNormalForce = work.normalForce;
            pending.pair.sumFrictionForce = work.frictionForce;
            pending.pair.velocities[0] = work.actors[0]->m_StepStartVelocity;
            pending.pair.velocities[1] = work.actors[1]->m_StepStartVelocity;
            // Points are stored for all pairs in one list, and each contact keeps its start and
            // count. A pair whose points begin at 12 with 5 more in the list covers 12 to 16.
            pending.pair.pointCount = static_cast<uint32_t>(m_Reports.pendingPoints.size()) - firstPoint;
            pending.events = events;
            pending.firstPoint = firstPoint;
            pending.key = work.key;
            m_Reports.pendingContacts.push_back(pending);
        }
        std::vector<uint64_t>& ended = m_Reports.keyScratch;
        ended.clear();
        for (const auto& [key, pair] : m_Reports.touching)
            if (!m_Reports.touchingNext.count(key))
                ended.push_back(key);
        std::sort(ended.begin(), ended.end());
        for (uint64_t key : ended)
        {
            const TrackedPair& pair = m_Reports.touching[key];
            // These are the flags the pair had when it last touched, stored then, so a change made
            // after the touch ended has no say here.
            if (!(pair.flags & kNotifyOnEndTouch))
                continue;
            PendingContact pending;
            pending.pair.actors[0] = pair.actors[0];
            pending.pair.actors[1] = pair.actors[1];
            // No points and no forces go with an end, just the speeds. PurgeActor removes a
            // released actor's entries, so its touches end without a report.
            pending.pair.velocities[0] = pair.actors[0] ? pair.actors[0]->m_StepStartVelocity : Vec3();
            pending.pair.velocities[1] = pair.actors[1] ? pair.actors[1]->m_StepStartVelocity : Vec3();
            pending.events = kNotifyOnEndTouch;
            pending.firstPoint = 0;
            pending.key = key;
            m_Reports.pendingContacts.push_back(pending);
        }
        // The set just built becomes the one the next call compares with.
        m_Reports.touching.swap(m_Reports.touchingNext);
    }
}

Actor* Scene::CreateActor(const ActorDesc& desc)
{
    ZZ_FAIL_COND_V(m_Delivering, nullptr, "Scene::CreateActor: not allowed inside a report handler");
    if (!desc.IsValid())
    {
        m_Sdk->Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Scene::CreateActor: the actor description is invalid");
        return nullptr;
    }
    // All shapes are checked before anything is made, so a bad shape leaves no half-built actor
    // behind.
    for (uint32_t i = 0; i < desc.shapeCount; ++i)
        if (!desc.shapes[i].IsValid())
        {
            m_Sdk->Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Scene::CreateActor: shape %u is invalid", i);
            return nullptr;
        }
    SettleRoot();
    // Ids are given out in creation order, and the sorting of manifolds for solving and reporting
    // rests on them.
    Actor* actor = new Actor(*this, desc, m_NextId++);
    // Stored so that ReleaseActor can take the actor out of the list without a search.
    actor->m_ListIndex = static_cast<uint32_t>(m_Actors.size());
    m_Actors.push_back(actor);
    m_World->addRigidBody(actor->m_Body);
    actor->m_Building = true;
    for (uint32_t i = 0; i < desc.shapeCount; ++i)
        actor->CreateShape(desc.shapes[i]);
    actor->m_Building = false;
    // The shapes are all in place now, so one rebuild covers them.
    actor->RebuildRoot();
    if (desc.body)
    {
        const BodyDesc& body = *desc.body;
        // One positive component is enough for the inertia to count as given; all zero means it is
        // to be worked out from the shapes.
        const bool givenInertia = body.massSpaceInertia.x > 0.0f || body.massSpaceInertia.y > 0.0f || body.massSpaceInertia.z > 0.0f;
        // A mass with an inertia is taken as described, mass centre included. A mass of 10 without
        // inertia asks the shapes for a total of 10 and passes a density of 0; without a mass the
        // actor's density is used and the total passed is 0.
        if (body.mass > 0.0f && givenInertia)
        {
            actor->m_Mass = body.mass;
            actor->m_Inertia = body.massSpaceInertia;
            // The mass centre has moved relative to the shapes, so the root is built a second
            // time.
            actor->SetCMassLocal({body.massLocalPose.p, detail::Normalized(body.massLocalPose.q)});
            actor->RebuildRoot();
        }
        else if (!actor->UpdateMassFromShapes(body.mass > 0.0f ? 0.0f : desc.density, body.mass > 0.0f ? body.mass : 0.0f))
        {
            // Without volume the given mass stands, with unit inertia.
            if (body.mass > 0.0f)
                actor->m_Mass = body.mass;
        }
        // Covers an inertia given without a mass: the mass comes from the density, and the given
        // inertia then replaces the computed one.
        if (givenInertia)
            actor->m_Inertia = body.massSpaceInertia;
        actor->ApplyMassToBody();
        // The histogram counts bodies by the iterations they ask for, with everything from 255 up
        // in the last slot, so the scene's highest demand can be found again when a body goes.
        m_IterationHistogram[std::min(actor->m_SolverIterations, 255u)]++;
        UpdateSolverIterations();
    }
    // Set after the root and mass are final, because Bullet places a body by its mass centre and
    // the kit by the actor's own pose.
    actor->SetBodyPose({desc.globalPose.p, detail::Normalized(desc.globalPose.q)});
    if (desc.body)
    {
        actor->m_Body->setLinearVelocity(ToBt(desc.body->linearVelocity));
        actor->m_Body->setAngularVelocity(ToBt(desc.body->angularVelocity));
        if (!actor->IsKinematic())
            actor->WakeUp(desc.body->wakeUpCounter);
    }
    // The body went into the world before it had its shapes and pose, so its bounds are brought up
    // to date for queries made before the next step.
    m_World->updateSingleAabb(actor->m_Body);
    return actor;
}

void Scene::ReleaseActor(Actor& actor)
{
    ZZ_FAIL_COND(&actor.GetScene() != this, "Scene::ReleaseActor: the actor belongs to another scene");
    SettleRoot();
    SettleFilter();
    // Pending reports and lists forget the actor first, while its id and address are still valid.
    PurgeActor(actor);
    // The loop ends because Unbind takes the joint off the actor's list.
    while (!actor.m_Joints.empty())
        actor.m_Joints.back()->Unbind(actor);
    // The body leaves the world before its shapes are destroyed, so the world does not hold a body
    // with freed shapes.
    m_World->removeRigidBody(actor.m_Body);
    actor.DestroyAllShapes();
    if (actor.m_IsDynamic)
    {
        m_IterationHistogram[std::min(actor.m_SolverIterations, 255u)]--;
        UpdateSolverIterations();
    }
    const uint32_t index = actor.m_ListIndex;
    // The last actor fills the gap, which takes constant time but changes the order of the list.
    // For the last actor itself this assigns the slot to itself and the pop removes it.
    m_Actors[index] = m_Actors.back();
    m_Actors[index]->m_ListIndex = index;
    m_Actors.pop_back();
    delete &actor;
}

uint32_t Scene::GetNbStaticShapes() const
{
    uint32_t count = 0;
    for (const Actor* actor : m_Actors)
        if (!actor->m_IsDynamic)
            count += actor->GetNbShapes();
    return count;
}

uint32_t Scene::GetNbDynamicShapes() const
{
    uint32_t count = 0;
    for (const Actor* actor : m_Actors)
        if (actor->m_IsDynamic)
            count += actor->GetNbShapes();
    return count;
}

Material* Scene::CreateMaterial(const MaterialDesc& desc)
{
    if (!desc.IsValid())
    {
        m_Sdk->Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Scene::CreateMaterial: the material description is invalid");
        return nullptr;
    }
    // Takes the lowest free index from 1 up, so released ones are used again: with 1 and 3 taken,
    // the new material gets 2. The search stops at the list's size when there is no gap, and the
    // material is then appended.
    size_t index = 1;
    while (index < m_Materials.size() && m_Materials[index])
        ++index;
    // Shapes refer to materials by a 16-bit index, so 65535 is the last that can be given out.
    if (index > 0xFFFF)
    {
        m_Sdk->Report(ErrorCode::OutOfMemory, __FILE__, __LINE__, "Scene::CreateMaterial: no material index is free");
        return nullptr;
    }
    Material* material = new Material(*this, static_cast<uint16_t>(index), desc);
    if (index == m_Materials.size())
        m_Materials.push_back(material);
    else
        m_Materials[index] = material;
    return material;
}

void Scene::ReleaseMaterial(Material& material)
{
    ZZ_FAIL_COND(&material.GetScene() != this, "Scene::ReleaseMaterial: the material belongs to another scene");
    ZZ_FAIL_COND(material.GetMaterialIndex() == 0, "Scene::ReleaseMaterial: the default material stays; load another description into it");
    // The entry is emptied and not erased, because the other materials are known by their
    // position. Anything that still uses the index gets the default from MaterialFor until a new
    // material takes it.
    m_Materials[material.GetMaterialIndex()] = nullptr;
    delete &material;
    // Empty entries at the end can go without moving any index; the size test keeps the default at
    // 0.
    while (m_Materials.size() > 1 && !m_Materials.back())
        m_Materials.pop_back();
}

Material* Scene::GetMaterialFromIndex(uint16_t index) const
{
    return index < m_Materials.size() ? m_Materials[index] : nullptr;
}

// Gives the description for an index and falls back on the default material when the index is past
// the end or was released, so a caller need not test for null.
const MaterialDesc& Scene::MaterialFor(uint16_t index) const
{
    const Material* material = index < m_Materials.size() ? m_Materials[index] : nullptr;
    return material ? material->GetDesc() : m_Materials[0]->GetDesc();
}

D6Joint* Scene::CreateJoint(const D6JointDesc& desc)
{
    D6Joint* joint = new D6Joint(*this);
    // A joint that fails to load is deleted before it is registered, so m_Joints holds just joints
    // with an accepted description. The other two overloads work the same way.
    if (!joint->LoadFromDesc(desc))
    {
        delete static_cast<Joint*>(joint);
        return nullptr;
    }
    RegisterJoint(joint);
    return joint;
}

RevoluteJoint* Scene::CreateJoint(const RevoluteJointDesc& desc)
{
    RevoluteJoint* joint = new RevoluteJoint(*this);
    if (!joint->LoadFromDesc(desc))
    {
        delete static_cast<Joint*>(joint);
        return nullptr;
    }
    RegisterJoint(joint);
    return joint;
}

DistanceJoint* Scene::CreateJoint(const DistanceJointDesc& desc)
{
    DistanceJoint* joint = new DistanceJoint(*this);
    if (!joint->LoadFromDesc(desc))
    {
        delete static_cast<Joint*>(joint);
        return nullptr;
    }
    RegisterJoint(joint);
    return joint;
}

bool Scene::RegisterJoint(Joint* joint)
{
    // The index has to equal the joint's place in the list, since ReleaseJoint compares the two
    // before it takes the joint out.
    joint->m_ListIndex = static_cast<uint32_t>(m_Joints.size());
    m_Joints.push_back(joint);
    return true;
}

void Scene::SettleJoints()
{
    // In the order the joints went stale (for new joints the order of the world's list), so the
    // constraints lie in memory in the order the solver walks them.
    m_SettlingJoints = true;
    // Entries may be null and are skipped. The size is read on every round, so the loop also
    // covers anything appended while it runs.
    for (size_t i = 0; i < m_StaleJoints.size(); ++i)
        if (Joint* joint = m_StaleJoints[i])
            joint->SettleConstraint();
    m_StaleJoints.clear();
    m_StaleGaps = 0;
    m_SettlingJoints = false;
}

bool Scene::JointsKeepPlaces() const
{
    // The cast holds because the constructor makes m_SoftWorld as a SceneSoftWorld and nothing
    // here replaces it.
    return static_cast<const SceneSoftWorld*>(m_SoftWorld)->keepsPlaces();
}

bool Scene::ReplaceConstraint(btTypedConstraint* old, btTypedConstraint* fresh, bool disableCollisions)
{
    return static_cast<SceneSoftWorld*>(m_SoftWorld)->replaceConstraint(old, fresh, disableCollisions);
}

void Scene::ReleaseJoint(Joint& joint)
{
    ZZ_FAIL_COND(&joint.GetScene() != this, "Scene::ReleaseJoint: the joint belongs to another scene");
    ZZ_FAIL_COND(m_Delivering, "Scene::ReleaseJoint: not allowed inside a report handler; return true from OnJointBreak instead");
    // Pending breaks forget the joint before it is deleted, so FetchResults does not hand it to a
    // handler.
    PurgeJoint(joint);
    const uint32_t index = joint.m_ListIndex;
    // The entry is cleared only if it really is this joint, so a joint that was never registered
    // harms no other.
    if (index < m_Joints.size() && m_Joints[index] == &joint)
    {
        // The joints after it keep their places until half the list is empty.
        m_Joints[index] = nullptr;
        ++m_JointGaps;
        // Gaps at the end are trimmed at once, which keeps the last entry of a list that is not
        // empty a real joint; the destructor's loop depends on it.
        while (!m_Joints.empty() && !m_Joints.back())
        {
            m_Joints.pop_back();
            --m_JointGaps;
        }
        // In a list of 10, five gaps are still left alone and the sixth closes them, so the cost
        // of moving entries is spread over many releases.
        if (m_JointGaps * 2 > m_Joints.size())
            CloseJointGaps();
    }
    delete &joint;
}

// Moves the remaining joints down in their old order and rewrites each one's index. kept is never
// ahead of the entry being read, so nothing is overwritten before it has been moved.
void Scene::CloseJointGaps()
{
    size_t kept = 0;
    for (Joint* joint : m_Joints)
        if (joint)
        {
            joint->m_ListIndex = static_cast<uint32_t>(kept);
            m_Joints[kept++] = joint;
        }
    m_Joints.resize(kept);
    m_JointGaps = 0;
}

void Scene::SetGroupCollisionFlag(uint16_t group1, uint16_t group2, bool enable)
{
    SettleRoot();
    // The broadphase may hold a proxy back because it meets nothing under the present table; it is
    // settled before the table changes under it.
    SettleFilter();
    ZZ_FAIL_COND(group1 >= kGroupCount || group2 >= kGroupCount, "Scene::SetGroupCollisionFlag: groups are 0 to 31");
    // The old rows are kept to tell a real change from a repeated one, which needs no new
    // filtering.
    const uint32_t before1 = m_GroupCollision[group1];
    const uint32_t before2 = m_GroupCollision[group2];
    if (enable)
    {
        // Both rows are written so the table stays symmetric: for groups 2 and 5, bit 5 of row 2
        // and bit 2 of row 5. CollidesWith and MeetsNothing read it from one side only and rely on
        // this.
        m_GroupCollision[group1] |= 1u << group2;
        m_GroupCollision[group2] |= 1u << group1;
    }
    else
    {
        m_GroupCollision[group1] &= ~(1u << group2);
        m_GroupCollision[group2] &= ~(1u << group1);
    }
    // Existing pairs are filtered again before the next step, once for many changes; an
    // empty world has none, and proxies made from now on meet the new filter.
    if ((before1 != m_GroupCollision[group1] || before2 != m_GroupCollision[group2]) &&
        m_World->getNumCollisionObjects() > 0)
        m_FilterDirty = true;
}

bool Scene::GetGroupCollisionFlag(uint16_t group1, uint16_t group2) const
{
    if (group1 >= kGroupCount || group2 >= kGroupCount)
        return false;
    return (m_GroupCollision[group1] >> group2) & 1u;
}

void Scene::SetActorGroupPairFlags(uint16_t group1, uint16_t group2, uint32_t flags)
{
    ZZ_FAIL_COND(group1 >= kGroupCount || group2 >= kGroupCount, "Scene::SetActorGroupPairFlags: actor groups are 0 to 31");
    // Written both ways round, so NotifyFlags can look it up with the groups in either order. No
    // pair has to be filtered again, because the flags are read when reports are gathered.
    m_ActorGroupFlags[group1][group2] = flags & kNotifyAll;
    m_ActorGroupFlags[group2][group1] = flags & kNotifyAll;
}

uint32_t Scene::GetActorGroupPairFlags(uint16_t group1, uint16_t group2) const
{
    if (group1 >= kGroupCount || group2 >= kGroupCount)
        return 0;
    return m_ActorGroupFlags[group1][group2];
}

void Scene::SetActorPairFlags(Actor& a, Actor& b, uint32_t flags)
{
    SettleRoot();
    SettleFilter();
    ZZ_FAIL_COND(&a.GetScene() != this || &b.GetScene() != this, "Scene::SetActorPairFlags: both actors must belong to this scene");
    const uint64_t key = SceneKey(a.m_Id, b.m_Id);
    const uint32_t old = GetActorPairFlags(a, b);
    // Zero flags remove the entry, so the table stays empty when unused and the filter can skip
    // the lookup.
    if (flags)
        m_ActorPairFlags[key] = flags;
    else
        m_ActorPairFlags.erase(key);
    // Only a change of the ignore bit alters which pairs exist. Notify flags are read at report
    // time and need no refresh.
    if ((old ^ flags) & kPairIgnore)
    {
        a.RefreshProxies();
        b.RefreshProxies();
    }
}

uint32_t Scene::GetActorPairFlags(Actor& a, Actor& b) const
{
    const auto it = m_ActorPairFlags.find(SceneKey(a.m_Id, b.m_Id));
    return it == m_ActorPairFlags.end() ? 0u : it->second;
}

void Scene::SetShapePairFlags(Shape& a, Shape& b, uint32_t flags)
{
    SettleRoot();
    // With shape pairs the filter reads the bodies' compounds and shape lists too, which
    // change without a refresh: from here on every proxy enters at once.
    static_cast<detail::DeferredBroadphase*>(m_Broadphase)->SetDeferring(false);
    ZZ_FAIL_COND(&a.GetActor().GetScene() != this || &b.GetActor().GetScene() != this,
                 "Scene::SetShapePairFlags: both shapes must belong to this scene");
    const uint64_t key = SceneKey(a.m_Id, b.m_Id);
    const uint32_t old = GetShapePairFlags(a, b);
    // Of the flags given, only the ignore bit has a meaning for shape pairs, so the rest is
    // dropped before storing and comparing.
    flags &= kPairIgnore;
    if (flags)
        m_ShapePairFlags[key] = flags;
    else
        m_ShapePairFlags.erase(key);
    if (old != flags)
    {
        a.m_Actor->RefreshProxies();
        b.m_Actor->RefreshProxies();
    }
}

uint32_t Scene::GetShapePairFlags(Shape& a, Shape& b) const
{
    const auto it = m_ShapePairFlags.find(SceneKey(a.m_Id, b.m_Id));
    return it == m_ShapePairFlags.end() ? 0u : it->second;
}

// Joins the rows of all groups in the mask: a mask of 5 gives the union of rows 0 and 2. Each
// round takes the lowest set bit and clears it, so an empty mask returns 0 and __builtin_ctz is
// not called with 0, for which it is undefined.
uint32_t Scene::CollidesWith(uint32_t groupMask) const
{
    uint32_t result = 0;
    while (groupMask)
    {
        const int bit = __builtin_ctz(groupMask);
        result |= m_GroupCollision[bit];
        groupMask &= groupMask - 1;
    }
    return result;
}

bool Scene::ShapesMayCollide(const Shape& a, const Shape& b) const
{
    // The mask keeps the group within the 32 rows and the shift within the word.
    if (!((m_GroupCollision[a.m_Group & 31u] >> (b.m_Group & 31u)) & 1u))
        return false;
    if (!m_ShapePairFlags.empty())
    {
        const auto it = m_ShapePairFlags.find(SceneKey(a.m_Id, b.m_Id));
        if (it != m_ShapePairFlags.end() && (it->second & kPairIgnore))
            return false;
    }
    return true;
}

// Decides whether the broadphase may keep a pair. Cloth is handled first by rules of its own;
// actors then pass the trigger rules, the collision switch, the static and kinematic rule, the
// group table and last the ignore flags. For a compound body this is a coarse answer that the
// child callback narrows down.
bool Scene::ObjectsMayCollide(const btCollisionObject* o0, const btCollisionObject* o1) const
{
    const Cloth* c0 = SceneFilter::ClothOf(o0);
    const Cloth* c1 = SceneFilter::ClothOf(o1);
    if (c0 || c1)
    {
        // Cloths meet the colliding shapes of actors in the groups their own group meets.
        const Cloth* cloth = c0 ? c0 : c1;
        const btCollisionObject* other = c0 ? o1 : o0;
        const Actor* actor = SceneFilter::ActorOf(other);
        // Two cloths do not meet, nor do a cloth and a trigger or other auxiliary object.
        if ((c0 && c1) || !actor || SceneFilter::IsAux(other) || (actor->m_ActorFlags & kActorDisableCollision))
            return false;
        if (cloth->m_Flags & (kClothDisableCollision | kClothStatic))
            return false;
        return (m_GroupCollision[cloth->m_Desc.collisionGroup & 31u] & actor->m_CollisionGroups) != 0;
    }
    const Actor* a0 = SceneFilter::ActorOf(o0);
    const Actor* a1 = SceneFilter::ActorOf(o1);
    // An actor's own trigger does not react to the actor's own body.
    if (!a0 || !a1 || a0 == a1)
        return false;
    // A shape is looked up just for auxiliary objects, so s0 and s1 are null for an actor's main
    // body; the tests below use that to tell the two apart.
    const Shape* s0 = SceneFilter::IsAux(o0) ? SceneFilter::ShapeOf(o0->getCollisionShape()) : nullptr;
    const Shape* s1 = SceneFilter::IsAux(o1) ? SceneFilter::ShapeOf(o1->getCollisionShape()) : nullptr;
    const bool trigger0 = s0 && s0->IsTrigger();
    const bool trigger1 = s1 && s1->IsTrigger();
    // An auxiliary object that is not a trigger collides with nothing here, and two triggers do
    // not see each other.
    if ((s0 && !trigger0) || (s1 && !trigger1) || (trigger0 && trigger1))
        return false;
    if ((a0->m_ActorFlags | a1->m_ActorFlags) & kActorDisableCollision)
        return false;
    if (!a0->IsSimulatedDynamic() && !a1->IsSimulatedDynamic())
    {
        // Static and kinematic actors meet only through triggers, and statics never.
        if (!(trigger0 || trigger1) || (!a0->m_IsDynamic && !a1->m_IsDynamic))
            return false;
    }
    // An auxiliary object stands for one shape and one group. A main body stands for the groups of
    // all its colliding shapes, so one fitting pair of groups lets the bodies through.
    const uint32_t groups0 = s0 ? (1u << (s0->m_Group & 31u)) : a0->m_CollisionGroups;
    const uint32_t groups1 = s1 ? (1u << (s1->m_Group & 31u)) : a1->m_CollisionGroups;
    if ((CollidesWith(groups0) & groups1) == 0)
        return false;
    if (!m_ActorPairFlags.empty())
    {
        const auto it = m_ActorPairFlags.find(SceneKey(a0->m_Id, a1->m_Id));
        if (it != m_ActorPairFlags.end() && (it->second & kPairIgnore))
            return false;
    }
    if (!m_ShapePairFlags.empty())
    {
        // Single shapes are filtered here; shapes in compounds by the child callback.
        const Shape* only0 = s0 ? s0 : (a0->m_Compound ? nullptr : a0->FirstCollidingShape());
        const Shape* only1 = s1 ? s1 : (a1->m_Compound ? nullptr : a1->FirstCollidingShape());
        if (only0 && only1 && !ShapesMayCollide(*only0, *only1))
            return false;
    }
    return true;
}

// ObjectsMayCollide refuses every pair of the object: it has no actor, or it is an actor's own
// body whose collision is off or whose colliding shapes' groups meet no group (the group table
// is symmetric, so no group meets them either, cloths' included).
bool Scene::MeetsNothing(const btCollisionObject* object) const
{
    // False means that the object may meet something, which is the careful answer: the proxy is
    // not held back. Cloths and auxiliary objects get it without a closer look.
    if (SceneFilter::ClothOf(object))
        return false;
    const Actor* actor = SceneFilter::ActorOf(object);
    if (!actor)
        return true;
    if (SceneFilter::IsAux(object))
        return false;
    // The first test is the same switch and the second the same group test that ObjectsMayCollide
    // makes, so the two methods have to change together.
    return (actor->m_ActorFlags & kActorDisableCollision) != 0 || CollidesWith(actor->m_CollisionGroups) == 0;
}

void Scene::SettlePendingRoot()
{
    // Queries on other threads settle too: the body counts as pending until it is rebuilt,
    // so none of them walks the broadphase while another rebuilds it.
    std::lock_guard<std::mutex> lock(m_AabbMutex);
    // Read again under the lock: a thread that waited here while another did the rebuild finds
    // null and has nothing left to do.
    if (Actor* actor = m_PendingRoot.load(std::memory_order_acquire))
    {
        actor->RebuildRootNow();
        // Cleared only after the rebuild, and with release order, so a thread that reads null also
        // sees the finished body.
        m_PendingRoot.store(nullptr, std::memory_order_release);
    }
}

// Brings a held-back proxy into the broadphase before something its filter reads is changed. If
// the waiting proxy belongs to the object about to be refreshed, it is left waiting, since the
// refresh deals with it.
void Scene::SettleFilter(const btCollisionObject* refreshed)
{
    auto& broadphase = static_cast<detail::DeferredBroadphase&>(*m_Broadphase);
    const btBroadphaseProxy* waiting = broadphase.WaitingProxy();
    if (waiting && !(refreshed && refreshed->getBroadphaseHandle() == waiting))
        broadphase.Settle();
}

void Scene::RefreshAllProxies()
{
    SettleRoot();
    btCollisionObjectArray& objects = m_World->getCollisionObjectArray();
    // Refreshing a proxy drops its pairs and finds them again, which sends each of them through
    // the filter with the present flags.
    for (int i = 0; i < objects.size(); ++i)
        m_World->refreshBroadphaseProxy(objects[i]);
}

void Scene::RefreshAabbsForQuery()
{
    // Done before the lock is taken, as SettlePendingRoot locks the same mutex and std::mutex
    // cannot be locked twice by one thread.
    SettleRoot();
    if (!m_AabbsStale.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_AabbMutex);
    // Tested a second time under the lock, so of several queries that arrive together one updates
    // the bounds and the others return.
    if (!m_AabbsStale.load(std::memory_order_relaxed))
        return;
    m_World->updateAabbs();
    // Lowered after the update with release order; a query that reads false on the quick path
    // above then sees the new bounds.
    m_AabbsStale.store(false, std::memory_order_release);
}

void Scene::SetJointSolverIterations(uint32_t iterations)
{
    m_JointSolverIterations = std::clamp(iterations, 1u, kMaxJointSolverIterations);
    for (Joint* joint : m_Joints)
        if (joint)
            joint->ApplySolverIterations();
}

// The world has one iteration count for all bodies, so the highest that any body asks for is used:
// with bodies at 4 and 12 it is 12, and it falls back to 4 when the second one is released.
// Without entries above slot 0 the count is 4.
void Scene::UpdateSolverIterations()
{
    uint32_t iterations = 4;
    for (int i = 255; i > 0; --i)
        if (m_IterationHistogram[i])
        {
            iterations = static_cast<uint32_t>(i);
            break;
        }
    m_World->getSolverInfo().m_numIterations = static_cast<int>(iterations);
}

// Removes each trace of an actor about to be released from the touching pairs, the pending
// contacts, the work lists and the pair flags, so no later step or report follows a dangling
// pointer.
void Scene::PurgeActor(Actor& actor)
{
    for (auto it = m_Reports.touching.begin(); it != m_Reports.touching.end();)
    {
        // The iterator moves on before the entry is extracted, because extracting makes iterators
        // to that entry invalid.
        const auto at = it++;
        if (at->second.actors[0] == &actor || at->second.actors[1] == &actor)
            m_Reports.sparePairNodes.push_back(m_Reports.touching.extract(at));
    }
    for (PendingContact& entry : m_Reports.pendingContacts)
        if (entry.pair.actors[0] == &actor || entry.pair.actors[1] == &actor)
            entry.pair.actors[0] = entry.pair.actors[1] = nullptr;
    const auto drop = [&actor](std::vector<Actor*>& list) {
        list.erase(std::remove(list.begin(), list.end(), &actor), list.end());
    };
    drop(m_AuxActors);
    drop(m_ForceActors);
    drop(m_TargetActors);
    // The key holds the two ids in its halves, so either half may be the actor's. Erasing returns
    // the next entry, which keeps the walk valid.
    for (auto it = m_ActorPairFlags.begin(); it != m_ActorPairFlags.end();)
        it = ((it->first >> 32) == actor.m_Id || (it->first & 0xFFFFFFFFu) == actor.m_Id) ? m_ActorPairFlags.erase(it) : std::next(it);
}

void Scene::PurgeShape(Shape& shape)
{
    // Cloths attached to the shape let go of it first.
    for (Cloth* cloth : m_Cloths)
        cloth->DetachFromShape(shape);
    for (auto it = m_Reports.overlaps.begin(); it != m_Reports.overlaps.end();)
    {
        const auto at = it++;
        if (at->second.trigger == &shape || at->second.other == &shape)
            m_Reports.spareTriggerNodes.push_back(m_Reports.overlaps.extract(at));
    }
    for (PendingTrigger& entry : m_Reports.pendingTriggers)
        if (entry.trigger == &shape || entry.other == &shape)
            entry.trigger = entry.other = nullptr;
    // Just the pointer to this shape is cleared in a contact point; the point, its position and
    // the other shape are still reported, so a handler may find a null shape.
    for (ContactPoint& point : m_Reports.pendingPoints)
        for (Shape*& s : point.shapes)
            if (s == &shape)
                s = nullptr;
    for (auto it = m_ShapePairFlags.begin(); it != m_ShapePairFlags.end();)
        it = ((it->first >> 32) == shape.m_Id || (it->first & 0xFFFFFFFFu) == shape.m_Id) ? m_ShapePairFlags.erase(it) : std::next(it);
    for (WheelShape* wheel : m_Wheels)
        wheel->ForgetRoad(shape);
}

void Scene::PurgeJoint(Joint& joint)
{
    // The entry is emptied and not erased, because FetchResults may be walking this list by index
    // when the joint is released.
    for (PendingBreak& entry : m_PendingBreaks)
        if (entry.joint == &joint)
            entry.joint = nullptr;
}

void Scene::AddObject(btCollisionObject* object)
{
    // A pending root rebuild changes the world's objects as well, so it is finished before another
    // object is added; RemoveObject does the same.
    SettleRoot();
    m_World->addCollisionObject(object);
}

void Scene::RemoveObject(btCollisionObject* object)
{
    SettleRoot();
    m_World->removeCollisionObject(object);
}

} // namespace PhysicsKit
