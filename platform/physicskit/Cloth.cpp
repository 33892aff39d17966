/*
 * Runs a cloth as a Bullet soft body whose nodes are the mesh vertices in world space. Settings
 * are kept in m_Desc and m_Flags; some are pushed into Bullet when set, the others are read in
 * each substep. BeforeSubstep loads forces and moves pinned particles, BeforeSoftSolve records the
 * velocities of touched bodies, and AfterSubstep scales the change in them before it corrects
 * positions and tears. WriteMeshData then copies the particles to the caller's buffers. Links and
 * faces point at nodes while attachments and parents hold indices, so nodes must neither move in
 * memory nor change order.
 */
#include "platform/physicskit/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/ClothMesh.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/SceneFilter.h"

namespace PhysicsKit
{
namespace
{

using detail::FromBt;
using detail::ToBt;

// Stiffness Bullet's link solver divides by; zero would leave a link without effect
// through an infinite constant.
constexpr float kMinLinkStiffness = 1e-4f;
// Enclosed volume below which pressure is not applied, cubic metres.
constexpr float kMinPressureVolume = 1e-4f;

// The finite test comes first because std::clamp would hand a NaN straight back; NaN and
// infinities become zero.
float ClothClamp01(float v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Gives both directions of an edge the same key: 7 to 3 and 3 to 7 both yield 3 in the high half
// and 7 in the low half.
uint64_t ClothEdgeKey(uint32_t a, uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

btSoftBody::Material* ClothMaterial(void* material)
{
    return static_cast<btSoftBody::Material*>(material);
}

// Valid only for a node stored in this body's own array, since the index comes from pointer
// subtraction.
int ClothNodeIndex(const btSoftBody& body, const btSoftBody::Node* node)
{
    return static_cast<int>(node - &body.m_nodes[0]);
}

// Whether a point lies inside the shape or within margin of it.
bool ClothPointNearShape(const btVector3& point, const btCollisionShape& shape, const btTransform& pose, float margin)
{
    if (shape.isConvex())
    {
        btGjkEpaSolver2::sResults results;
        // The distance is negative inside the shape, so one comparison covers both the inside and
        // the margin around it.
        const btScalar distance =
            btGjkEpaSolver2::SignedDistance(point, 0.0f, static_cast<const btConvexShape*>(&shape), pose, results);
        return distance <= margin;
    }
    // Shapes that are not convex are tested by their world bounding box grown by the margin, so a
    // point can count as near while it is still some way from the surface.
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    const btVector3 m(margin, margin, margin);
    lo -= m;
    hi += m;
    return point.x() >= lo.x() && point.y() >= lo.y() && point.z() >= lo.z() && point.x() <= hi.x() &&
           point.y() <= hi.y() && point.z() <= hi.z();
}

} // namespace

bool ClothDesc::IsValid() const
{
    if (clothMesh == nullptr || clothMesh->GetVertexCount() == 0 || clothMesh->GetVertexCount() > kMaxClothVertices)
        return false;
    if (!globalPose.p.IsFinite() || !(thickness > 0.0f) || !(density > 0.0f) || !std::isfinite(thickness) ||
        !std::isfinite(density))
        return false;
    const float unit[] = {bendingStiffness, stretchingStiffness, dampingCoefficient, friction,
                          attachmentResponseCoefficient};
    // The negated range test makes NaN fail along with values outside 0..1; the checks below are
    // negated for the same reason.
    for (float v : unit)
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
    if (!(pressure >= 0.0f) || !(tearFactor >= 1.0f) || !(attachmentTearFactor >= 1.0f) ||
        !(collisionResponseCoefficient >= 0.0f) || !externalAcceleration.IsFinite())
        return false;
    if (solverIterations == 0 || collisionGroup >= kGroupCount)
        return false;
    // Tearing needs the flag on the mesh as well. SetFlags meets the same rule by dropping the
    // cloth's flag.
    return (flags & kClothTearable) == 0 || (clothMesh->GetFlags() & kClothMeshTearable) != 0;
}

Cloth::Cloth(Scene& scene, const ClothDesc& desc)
    : m_Scene(&scene), m_Mesh(desc.clothMesh), m_Desc(desc), m_Flags(desc.flags)
{
    userData = desc.userData;
    btSoftBodyWorldInfo& info = scene.m_SoftWorld->getWorldInfo();
    const uint32_t count = m_Mesh->GetVertexCount();
    const float* rest = m_Mesh->GetVertices();
    std::vector<btVector3> positions(count);
    std::vector<btScalar> masses(count, 1.0f);
    // The pose is applied here once, so node positions and the link lengths taken from them are in
    // world space from now on.
    for (uint32_t i = 0; i < count; ++i)
        positions[i] = ToBt(desc.globalPose.Transform({rest[i * 3], rest[i * 3 + 1], rest[i * 3 + 2]}));
    m_Body = new btSoftBody(&info, static_cast<int>(count), positions.data(), masses.data());
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(detail::kClothObjectTag);
    m_StretchMaterial = m_Body->appendMaterial();
    m_BendMaterial = m_Body->appendMaterial();

    // Stretching links on the triangles' edges; bending links across every shared edge,
    // between the two vertices opposite it.
    const uint32_t* tris = m_Mesh->GetIndices();
    const uint32_t triangleCount = m_Mesh->GetTriangleCount();
    std::unordered_map<uint64_t, uint32_t> edges;
    edges.reserve(size_t(triangleCount) * 3);
    double area = 0.0;
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t v[3] = {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]};
        // A triangle that repeats a vertex would add a link of zero length, so it is left out; the
        // body can therefore hold fewer faces than the mesh has triangles.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        m_Body->appendFace(int(v[0]), int(v[1]), int(v[2]), ClothMaterial(m_StretchMaterial));
        area += 0.5 * double((positions[v[1]] - positions[v[0]]).cross(positions[v[2]] - positions[v[0]]).length());
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t a = v[k];
            const uint32_t b = v[(k + 1) % 3];
            const uint32_t opposite = v[(k + 2) % 3];
            // The map remembers the vertex opposite each edge. Triangles 0,1,2 and 2,1,3 share
            // edge 1-2: the first adds the stretching link and stores 0, the second finds 0 and
            // adds a bending link 0-3. A repeated triangle has the same opposite vertex and adds
            // nothing.
            const auto [it, added] = edges.emplace(ClothEdgeKey(a, b), opposite);
            if (added)
                m_Body->appendLink(int(a), int(b), ClothMaterial(m_StretchMaterial));
            else if (it->second != opposite && it->second != UINT32_MAX)
            {
                m_Body->appendLink(int(it->second), int(opposite), ClothMaterial(m_BendMaterial));
                // MaxStretchAt and TearOnce skip links with this mark, because folding changes
                // their length without stretching the fabric.
                m_Body->m_links[m_Body->m_links.size() - 1].m_bbending = 1;
                it->second = UINT32_MAX; // a third triangle on the edge adds no more bending
            }
        }
    }
    // The equal starting masses are scaled to area times density: an area of 2 at density 0.5
    // weighs 1, so 100 particles get 0.01 each. The lower bound keeps the inverse masses finite
    // when no triangle has any area.
    m_Body->setTotalMass(std::max(float(area) * desc.density, 1e-6f), false);
    // Room for the particles tearing can add, so that appending never moves the nodes.
    const uint32_t capacity = std::min(std::max(count, desc.meshData.maxVertices), kMaxClothVertices);
    if (capacity > count)
    {
        // Links and faces hold node pointers, and reserve may move the nodes. The pointers are
        // turned into indices first and rebuilt afterwards; without both steps they would refer to
        // freed memory.
        m_Body->pointersToIndices();
        m_Body->m_nodes.reserve(int(capacity));
        m_Body->indicesToPointers();
    }
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        m_Body->m_nodes[i].index = i;
    m_OriginalVertexCount = count;
    m_Body->m_cfg.piterations = int(std::max(desc.solverIterations, 1u));
    m_Body->m_cfg.kCHR = 1.0f;
    m_Body->getCollisionShape()->setMargin(desc.thickness);
    ApplyMaterials();
    ApplyFlags();
    // Counts this cloth as a user of the mesh, which RestPosition goes on reading; the destructor
    // takes the count back.
    m_Mesh->m_References++;
    m_WakeCounter = desc.wakeUpCounter;
    // A wake counter of zero, a negative one or NaN starts the cloth asleep, and the
    // ApplyActivation below then makes sure it is out of the world.
    m_Sleeping = !(desc.wakeUpCounter > 0.0f);
    ApplyActivation();
    m_Body->updateNormals();
    // Fills the caller's buffers with the starting shape, so they hold usable data before the
    // first step.
    WriteMeshData();
}

Cloth::~Cloth()
{
    m_Scene->SettleRoot();
    // The world keeps a pointer to the body, so the body leaves it before being deleted. A
    // sleeping or static cloth has left already.
    if (m_InWorld)
        m_Scene->m_SoftWorld->removeSoftBody(m_Body);
    delete m_Body;
    m_Mesh->m_References--;
}

// Writes the settings into Bullet's materials and config. A feature whose flag is clear is written
// as zero, or as the smallest stiffness, rather than skipped, so clearing a flag undoes what it
// had set while m_Desc keeps the value for later.
void Cloth::ApplyMaterials()
{
    ClothMaterial(m_StretchMaterial)->m_kLST = std::max(ClothClamp01(m_Desc.stretchingStiffness), kMinLinkStiffness);
    const float bending = (m_Flags & kClothBending) ? ClothClamp01(m_Desc.bendingStiffness) : 0.0f;
    ClothMaterial(m_BendMaterial)->m_kLST = std::max(bending, kMinLinkStiffness);
    m_Body->m_cfg.kDP = (m_Flags & kClothDamping) ? ClothClamp01(m_Desc.dampingCoefficient) : 0.0f;
    m_Body->m_cfg.kDF = ClothClamp01(m_Desc.friction);
    // This is a first value only: while the pressure flag is set, BeforeSubstep chooses it again
    // from the enclosed volume.
    m_Body->m_cfg.kPR = (m_Flags & kClothPressure) ? m_Desc.pressure : 0.0f;
    m_Body->m_cfg.kAHR = ClothClamp01(m_Desc.attachmentResponseCoefficient);
    // Bullet caches a constant for each link, made from the stiffness and the two inverse masses.
    // A change to either has no proper effect until this runs, which is why attaching, detaching
    // and tearing call it too.
    m_Body->updateLinkConstants();
}

void Cloth::ApplyFlags()
{
    ApplyMaterials();
    m_Scene->m_FilterDirty = true;
    ApplyActivation();
}

// Brings the body's place in the world into line with the sleep state and the static flag. Calling
// it again is harmless, since m_InWorld guards against adding or removing the body twice.
void Cloth::ApplyActivation()
{
    // A sleeping or static cloth leaves the world: Bullet steps every soft body it holds.
    const bool simulate = !m_Sleeping && (m_Flags & kClothStatic) == 0;
    m_Scene->SettleRoot();
    m_Scene->SettleFilter();
    if (simulate && !m_InWorld)
    {
        m_Scene->m_SoftWorld->addSoftBody(m_Body);
        // Keeps Bullet from putting the body to sleep by its own rules; sleep is governed by
        // m_Sleeping here.
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
        m_InWorld = true;
    }
    else if (!simulate && m_InWorld)
    {
        m_Scene->m_SoftWorld->removeSoftBody(m_Body);
        m_InWorld = false;
    }
}

void Cloth::SetFlags(uint32_t flags)
{
    if ((flags & kClothTearable) && !(m_Mesh->GetFlags() & kClothMeshTearable))
        flags &= ~kClothTearable;
    // The filter is settled while the old flags still stand; ApplyFlags marks it dirty again once
    // the new ones are stored.
    m_Scene->SettleFilter();
    m_Flags = flags;
    ApplyFlags();
}

void Cloth::SetThickness(float thickness)
{
    ZZ_FAIL_COND(!(thickness > 0.0f) || !std::isfinite(thickness),
                 "Cloth::SetThickness: the thickness must be positive");
    // The value is used twice: as Bullet's collision margin and, from m_Desc, as the reach within
    // which AttachToShape takes particles.
    m_Desc.thickness = thickness;
    m_Body->getCollisionShape()->setMargin(thickness);
}

void Cloth::SetSelfCollisionThickness(float thickness)
{
    ZZ_FAIL_COND(!(thickness > 0.0f), "Cloth::SetSelfCollisionThickness: the thickness must be positive");
    // Nothing is pushed to Bullet, because CollideSelf reads this value afresh in each substep.
    m_Desc.selfCollisionThickness = thickness;
}

void Cloth::SetBendingStiffness(float stiffness)
{
    ZZ_FAIL_COND(!(stiffness >= 0.0f && stiffness <= 1.0f), "Cloth::SetBendingStiffness: the stiffness lies in 0..1");
    m_Desc.bendingStiffness = stiffness;
    ApplyMaterials();
}

void Cloth::SetStretchingStiffness(float stiffness)
{
    ZZ_FAIL_COND(!(stiffness > 0.0f && stiffness <= 1.0f),
                 "Cloth::SetStretchingStiffness: the stiffness lies in (0, 1]");
    m_Desc.stretchingStiffness = stiffness;
    ApplyMaterials();
}

void Cloth::SetDampingCoefficient(float damping)
{
    ZZ_FAIL_COND(!(damping >= 0.0f && damping <= 1.0f), "Cloth::SetDampingCoefficient: the damping lies in 0..1");
    m_Desc.dampingCoefficient = damping;
    ApplyMaterials();
}

void Cloth::SetFriction(float friction)
{
    ZZ_FAIL_COND(!(friction >= 0.0f && friction <= 1.0f), "Cloth::SetFriction: the friction lies in 0..1");
    m_Desc.friction = friction;
    ApplyMaterials();
}

void Cloth::SetPressure(float pressure)
{
    ZZ_FAIL_COND(!(pressure >= 0.0f) || !std::isfinite(pressure),
                 "Cloth::SetPressure: the pressure must not be negative");
    m_Desc.pressure = pressure;
    ApplyMaterials();
}

void Cloth::SetTearFactor(float factor)
{
    ZZ_FAIL_COND(!(factor >= 1.0f) || !std::isfinite(factor), "Cloth::SetTearFactor: the factor must be at least 1");
    // Only stored: TearOnce compares link stretch with it in the next substep.
    m_Desc.tearFactor = factor;
}

void Cloth::SetCollisionResponseCoefficient(float coefficient)
{
    ZZ_FAIL_COND(!(coefficient >= 0.0f),
                 "Cloth::SetCollisionResponseCoefficient: the coefficient must not be negative");
    m_Desc.collisionResponseCoefficient = coefficient;
}

void Cloth::SetAttachmentResponseCoefficient(float coefficient)
{
    ZZ_FAIL_COND(!(coefficient >= 0.0f && coefficient <= 1.0f),
                 "Cloth::SetAttachmentResponseCoefficient: the coefficient lies in 0..1");
    m_Desc.attachmentResponseCoefficient = coefficient;
    ApplyMaterials();
}

void Cloth::SetAttachmentTearFactor(float factor)
{
    ZZ_FAIL_COND(!(factor >= 1.0f) || !std::isfinite(factor),
                 "Cloth::SetAttachmentTearFactor: the factor must be at least 1");
    m_Desc.attachmentTearFactor = factor;
}

void Cloth::SetSolverIterations(uint32_t iterations)
{
    ZZ_FAIL_COND(iterations == 0, "Cloth::SetSolverIterations: at least one iteration");
    m_Desc.solverIterations = iterations;
    m_Body->m_cfg.piterations = int(iterations);
}

void Cloth::SetExternalAcceleration(const Vec3& acceleration)
{
    ZZ_FAIL_COND(!acceleration.IsFinite(), "Cloth::SetExternalAcceleration: the acceleration must be finite");
    m_Desc.externalAcceleration = acceleration;
}

void Cloth::PutToSleep()
{
    // Velocities are cleared so that a later WakeUp resumes from rest instead of with the speed
    // the cloth had when it was stopped.
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        m_Body->m_nodes[i].m_v.setZero();
    m_Sleeping = true;
    m_WakeCounter = 0.0f;
    ApplyActivation();
}

void Cloth::WakeUp(float wakeCounter)
{
    // The cloth wakes whatever the counter is: a zero here does not leave it asleep, as it does in
    // the constructor.
    m_Sleeping = false;
    m_WakeCounter = wakeCounter;
    ApplyActivation();
}

// Attaches the particles inside the shape or within the cloth's thickness of it, and returns how
// many were newly taken. Pinned particles are moved by BeforeSubstep; the others get a Bullet
// anchor, through which the cloth also pulls on the body.
uint32_t Cloth::AttachToShape(const Shape& shape, uint32_t flags)
{
    ZZ_FAIL_COND_V(&shape.GetActor().GetScene() != m_Scene, 0,
                   "Cloth::AttachToShape: the shape belongs to another scene");
    const btCollisionShape* geometry = shape.m_BtShape;
    btRigidBody* body = shape.m_Actor->m_Body;
    if (geometry == nullptr || body == nullptr)
        return 0;
    const btTransform pose = ToBt(shape.GetGlobalPose());
    // Bodies the cloth cannot move hold their particles outright.
    const bool pinned = !shape.m_Actor->IsSimulatedDynamic() || (flags & kClothAttachmentTwoWay) == 0;
    uint32_t attached = 0;
    bool massesChanged = false;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        if (!ClothPointNearShape(node.m_x, *geometry, pose, m_Desc.thickness))
            continue;
        // A particle holds at most one attachment, so the first shape to take it keeps it.
        // RemoveAttachment relies on this when it looks up an anchor by its node alone.
        const bool taken =
            std::any_of(m_Attachments.begin(), m_Attachments.end(), [i](const Attachment& a) { return a.node == i; });
        if (taken)
            continue;
        Attachment attachment;
        attachment.shape = &shape;
        attachment.node = i;
        // Stored in the frame of the body, not of the shape, because BeforeSubstep and Bullet's
        // anchors both carry it along with the body's transform.
        attachment.local = FromBt(body->getWorldTransform().inverse() * node.m_x);
        attachment.flags = flags;
        attachment.pinned = pinned;
        // Saved before it is cleared below, so that RemoveAttachment can give the particle its
        // weight back.
        attachment.inverseMass = node.m_im;
        // An inverse mass of zero makes the particle immovable for the solver: links then pull its
        // neighbours towards it, never the reverse.
        if (pinned)
        {
            node.m_im = 0.0f;
            massesChanged = true;
        }
        else
            m_Body->appendAnchor(i, body, ToBt(attachment.local), false, 1.0f);
        m_Attachments.push_back(attachment);
        ++attached;
    }
    // Done once after the loop, since it walks through the links of the whole body.
    if (massesChanged)
        m_Body->updateLinkConstants();
    return attached;
}

void Cloth::RemoveAttachment(size_t index)
{
    // Taken as a copy because the erase below shifts or destroys the element itself.
    const Attachment attachment = m_Attachments[index];
    m_Attachments.erase(m_Attachments.begin() + std::ptrdiff_t(index));
    if (attachment.pinned)
    {
        m_Body->m_nodes[attachment.node].m_im = attachment.inverseMass;
        m_Body->updateLinkConstants();
        return;
    }
    for (int k = 0; k < m_Body->m_anchors.size(); ++k)
    {
        if (m_Body->m_anchors[k].m_node == &m_Body->m_nodes[attachment.node])
        {
            // Swapping with the last anchor removes this one without shifting the rest. Clearing
            // m_battach lets Bullet test the particle for contacts with rigid bodies again.
            m_Body->m_anchors.swap(k, m_Body->m_anchors.size() - 1);
            m_Body->m_anchors.pop_back();
            m_Body->m_nodes[attachment.node].m_battach = 0;
            break;
        }
    }
}

void Cloth::DetachFromShape(const Shape& shape)
{
    // Walks backwards because RemoveAttachment erases from the vector; only entries already
    // visited change their index.
    for (size_t i = m_Attachments.size(); i-- > 0;)
        if (m_Attachments[i].shape == &shape)
            RemoveAttachment(i);
}

uint32_t Cloth::GetNumberOfParticles() const
{
    return static_cast<uint32_t>(m_Body->m_nodes.size());
}

void Cloth::SetPositions(const void* positions, uint32_t byteStride)
{
    // Twelve bytes are three floats. A larger stride skips other vertex data: with a stride of 32,
    // particle 2 is read at byte 64.
    ZZ_FAIL_COND(positions == nullptr || byteStride < 12, "Cloth::SetPositions: positions need 12 bytes per particle");
    const uint8_t* base = static_cast<const uint8_t*>(positions);
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        float p[3];
        std::memcpy(p, base + size_t(i) * byteStride, 12);
        // A particle with a NaN or infinite coordinate keeps its old place and velocity, while the
        // others are still moved.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        btSoftBody::Node& node = m_Body->m_nodes[i];
        // The previous position m_q moves along with m_x. Velocities are rebuilt from the
        // difference of the two, so a stale m_q could turn this jump into a huge speed.
        node.m_x = node.m_q = btVector3(p[0], p[1], p[2]);
        node.m_v.setZero();
    }
    m_Body->updateBounds();
    m_Body->updateNormals();
}

void Cloth::GetPositions(void* positions, uint32_t byteStride) const
{
    ZZ_FAIL_COND(positions == nullptr || byteStride < 12, "Cloth::GetPositions: positions need 12 bytes per particle");
    uint8_t* base = static_cast<uint8_t*>(positions);
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        const btVector3& x = m_Body->m_nodes[i].m_x;
        const float p[3] = {x.x(), x.y(), x.z()};
        std::memcpy(base + size_t(i) * byteStride, p, 12);
    }
}

namespace
{
// Packs vectors tightly whatever the source stride, so vector i starts at float i * 3. The result
// covers the particles that exist at the time of the call.
void ClothCopyVectors(std::vector<float>& out, const void* data, uint32_t count, uint32_t byteStride)
{
    out.resize(size_t(count) * 3);
    const uint8_t* base = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(&out[size_t(i) * 3], base + size_t(i) * byteStride, 12);
}
} // namespace

void Cloth::SetConstrainPositions(const void* positions, uint32_t byteStride)
{
    ZZ_FAIL_COND(positions == nullptr || byteStride < 12, "Cloth::SetConstrainPositions: 12 bytes per particle");
    ClothCopyVectors(m_ConstrainPositions, positions, GetNumberOfParticles(), byteStride);
}

void Cloth::SetConstrainNormals(const void* normals, uint32_t byteStride)
{
    ZZ_FAIL_COND(normals == nullptr || byteStride < 12, "Cloth::SetConstrainNormals: 12 bytes per particle");
    ClothCopyVectors(m_ConstrainNormals, normals, GetNumberOfParticles(), byteStride);
}

void Cloth::SetConstrainCoefficients(const ClothConstrainCoefficients* coefficients, uint32_t byteStride)
{
    ZZ_FAIL_COND(coefficients == nullptr || byteStride < sizeof(ClothConstrainCoefficients),
                 "Cloth::SetConstrainCoefficients: 16 bytes per particle");
    const uint32_t count = GetNumberOfParticles();
    m_Coefficients.resize(count);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(coefficients);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(&m_Coefficients[i], base + size_t(i) * byteStride, sizeof(ClothConstrainCoefficients));
}

void Cloth::BeforeSubstep(float)
{
    // Bullet divides the pressure by the enclosed volume: an open or flat mesh encloses
    // none and would turn every particle into NaN.
    if (m_Flags & kClothPressure)
        m_Body->m_cfg.kPR = std::fabs(m_Body->getVolume()) > kMinPressureVolume ? m_Desc.pressure : 0.0f;
    // This is the gravity Bullet will add to the cloth by itself. With gravity (0, -9.8, 0) and
    // the flag clear, the code below adds (0, 9.8, 0) and the two cancel.
    const btVector3 gravity = m_Scene->m_SoftWorld->getWorldInfo().m_gravity;
    btVector3 acceleration = ToBt(m_Desc.externalAcceleration);
    // Bullet applies the world's gravity to every soft body; a cloth without it cancels it.
    if ((m_Flags & kClothGravity) == 0)
        acceleration -= gravity;
    const bool push = !acceleration.isZero();
    for (int i = 0; push && i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        // Bullet multiplies forces by the inverse mass, so dividing by it gives each particle the
        // same acceleration. Fixed particles have an inverse mass of zero and must be skipped.
        if (node.m_im > 0.0f)
            node.m_f += acceleration / node.m_im;
    }
    for (const Attachment& attachment : m_Attachments)
    {
        if (!attachment.pinned)
            continue;
        const btRigidBody* body = attachment.shape->m_Actor->m_Body;
        btSoftBody::Node& node = m_Body->m_nodes[attachment.node];
        // Places the pinned particle where its body is now and gives it the velocity of that point
        // on the body. The offset is measured from the centre of mass, so a turning body also
        // swings the particle round.
        node.m_x = body->getWorldTransform() * ToBt(attachment.local);
        node.m_v = body->getVelocityInLocalPoint(node.m_x - body->getCenterOfMassPosition());
    }
}

// Records the velocities of touched bodies before the soft solver pushes them, so that
// ScaleContactImpulses can tell how much the cloth changed them. It must run once contacts are
// known but before they are solved.
void Cloth::BeforeSoftSolve()
{
    m_TouchedBodies.clear();
    const bool twoWay = (m_Flags & kClothCollisionTwoWay) != 0;
    // A two-way response of exactly 1 needs no correction, and the empty list makes
    // ScaleContactImpulses do nothing.
    if (twoWay && m_Desc.collisionResponseCoefficient == 1.0f)
        return;
    for (int i = 0; i < m_Body->m_rcontacts.size(); ++i)
    {
        btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(m_Body->m_rcontacts[i].m_cti.m_colObj));
        // Objects that are not rigid bodies, and bodies with no inverse mass, cannot be pushed by
        // the cloth and need no record.
        if (body == nullptr || body->getInvMass() == 0.0f)
            continue;
        // Bodies held by an anchor are left alone: their velocity change also contains the
        // anchor's pull, which scaling would weaken.
        const bool held =
            std::any_of(m_Attachments.begin(), m_Attachments.end(),
                        [body](const Attachment& a) { return !a.pinned && a.shape->m_Actor->m_Body == body; });
        // Many particles can touch one body, but it is recorded once. A second entry would scale
        // the change twice, turning a factor of 0.5 into 0.25.
        const bool known = std::any_of(m_TouchedBodies.begin(), m_TouchedBodies.end(),
                                       [body](const TouchedBody& t) { return t.body == body; });
        if (!held && !known)
            m_TouchedBodies.push_back({body, FromBt(body->getLinearVelocity()), FromBt(body->getAngularVelocity())});
    }
}

void Cloth::ScaleContactImpulses()
{
    // Only the change made by the solver is scaled. A body recorded at speed 2 and pushed to 6
    // ends at 4 with a coefficient of 0.5, and back at 2 when the response is one-way.
    const float scale = (m_Flags & kClothCollisionTwoWay) != 0 ? m_Desc.collisionResponseCoefficient : 0.0f;
    for (const TouchedBody& touched : m_TouchedBodies)
    {
        const btVector3 linear = ToBt(touched.linear);
        const btVector3 angular = ToBt(touched.angular);
        touched.body->setLinearVelocity(linear + (touched.body->getLinearVelocity() - linear) * scale);
        touched.body->setAngularVelocity(angular + (touched.body->getAngularVelocity() - angular) * scale);
    }
    m_TouchedBodies.clear();
}

Vec3 Cloth::RestPosition(int node) const
{
    // A particle made by tearing rests where the one it was split from rests.
    uint32_t index = uint32_t(node);
    // Follows the chain of splits: with 100 original vertices, particle 103 split from 101, itself
    // split from 7, rests at vertex 7. It ends because a parent always has a lower index than its
    // child. The result is in the mesh's own space, which is enough for comparing distances.
    while (index >= m_OriginalVertexCount && index - m_OriginalVertexCount < m_Parents.size())
        index = m_Parents[index - m_OriginalVertexCount];
    if (index >= m_OriginalVertexCount)
        return {};
    const float* rest = m_Mesh->GetVertices() + size_t(index) * 3;
    return {rest[0], rest[1], rest[2]};
}

void Cloth::CollideSelf()
{
    const float thickness = m_Desc.selfCollisionThickness;
    const int count = m_Body->m_nodes.size();
    if (!(thickness > 0.0f) || !std::isfinite(thickness) || count < 2)
        return;
    // Particles sorted by the cell of a grid of the thickness; each looks at the 27 cells
    // around its own for partners of a higher index.
    const auto cellOf = [thickness](const btVector3& x, int dx, int dy, int dz)
    {
        // Adding 2^20 makes negative cells positive before the mask keeps 21 bits for each axis.
        // With a thickness of 0.1, a coordinate of -0.25 falls in cell -3 and is stored as
        // 1048573. Cells beyond that range wrap round and may share a key, but the distance test
        // below discards such partners.
        const auto axis = [thickness](float v, int d)
        { return uint64_t(int64_t(std::floor(v / thickness)) + d + (int64_t(1) << 20)) & 0x1FFFFF; };
        return (axis(x.x(), dx) << 42) | (axis(x.y(), dy) << 21) | axis(x.z(), dz);
    };
    m_SelfCells.clear();
    for (int i = 0; i < count; ++i)
        if (std::isfinite(m_Body->m_nodes[i].m_x.length2()))
            m_SelfCells.emplace_back(cellOf(m_Body->m_nodes[i].m_x, 0, 0, 0), i);
    // Sorting by cell and then by index puts the particles of a cell side by side, which the
    // binary search below depends on.
    std::sort(m_SelfCells.begin(), m_SelfCells.end());
    const float invDt = m_Body->m_sst.isdt;
    for (int i = 0; i < count; ++i)
    {
        btSoftBody::Node& a = m_Body->m_nodes[i];
        if (!std::isfinite(a.m_x.length2()))
            continue;
        const btVector3 restA = ToBt(RestPosition(i));
        for (int d = 0; d < 27; ++d)
        {
            // Decodes d into an offset of -1, 0 or 1 on each axis: 0 is (-1, -1, -1), 13 is the
            // particle's own cell and 26 is (1, 1, 1). Cells are as wide as the thickness, so one
            // step each way reaches far enough.
            const uint64_t cell = cellOf(a.m_x, d % 3 - 1, d / 3 % 3 - 1, d / 9 - 1);
            // Starting at index i + 1 finds a pair from its lower member only: particles 4 and 9
            // are handled when i is 4.
            auto it = std::lower_bound(m_SelfCells.begin(), m_SelfCells.end(), std::make_pair(cell, i + 1));
            for (; it != m_SelfCells.end() && it->first == cell; ++it)
            {
                btSoftBody::Node& b = m_Body->m_nodes[it->second];
                const btVector3 delta = a.m_x - b.m_x;
                const float distance = delta.length();
                const float weights = a.m_im + b.m_im;
                // Coinciding particles give no direction to push in, and two fixed ones cannot be
                // moved; both cases would divide by zero below.
                if (distance >= thickness || distance <= 0.0f || weights <= 0.0f)
                    continue;
                // This also covers the two halves of a tear: they share one rest position, so they
                // do not repel each other.
                if ((restA - ToBt(RestPosition(it->second))).length() < thickness)
                    continue; // neighbours in the mesh itself
                // The overlap is shared by inverse mass, so a fixed particle stays put. At
                // thickness 0.1 and distance 0.06, two equal particles move 0.02 each and end 0.1
                // apart.
                const btVector3 push = delta * ((thickness - distance) / (distance * weights));
                a.m_x += push * a.m_im;
                b.m_x -= push * b.m_im;
                // Velocities are rebuilt from the distance covered since m_q; otherwise the next
                // substep would carry the particles back into each other.
                a.m_v = (a.m_x - a.m_q) * invDt;
                b.m_v = (b.m_x - b.m_q) * invDt;
            }
        }
    }
}

// The order matters: contact impulses are scaled while the recorded velocities still apply, the
// constraints follow self-collision so that their limits have the last word on positions, and
// tearing measures the stretch that remains after these corrections.
void Cloth::AfterSubstep(float timeStep)
{
    ScaleContactImpulses();
    if ((m_Flags & kClothSelfCollision) != 0)
        CollideSelf();
    ApplyConstraints();
    if (!m_Attachments.empty())
        TearAttachments();
    if ((m_Flags & kClothTearable) != 0)
        TearOnce();
    if (m_WakeCounter > 0.0f)
        m_WakeCounter = std::max(m_WakeCounter - timeStep, 0.0f);
}

void Cloth::ApplyConstraints()
{
    // The arrays are sized when they are set, so particles added later by tearing stay
    // unconstrained until new data arrives. Without positions for the particles that have
    // coefficients, nothing is enforced.
    const size_t count = std::min<size_t>(m_Coefficients.size(), size_t(m_Body->m_nodes.size()));
    if (m_ConstrainPositions.size() < count * 3)
        return;
    const float invDt = m_Body->m_sst.isdt;
    // Normals are optional. Without them the normal stays zero, which switches off the collision
    // sphere but not the distance limit.
    const bool normals = m_ConstrainNormals.size() >= count * 3;
    for (size_t i = 0; i < count; ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[int(i)];
        const btVector3 centre(m_ConstrainPositions[i * 3], m_ConstrainPositions[i * 3 + 1],
                               m_ConstrainPositions[i * 3 + 2]);
        const ClothConstrainCoefficients& c = m_Coefficients[i];
        const btVector3 normal =
            normals ? btVector3(m_ConstrainNormals[i * 3], m_ConstrainNormals[i * 3 + 1], m_ConstrainNormals[i * 3 + 2])
                    : btVector3(0, 0, 0);
        if (c.collisionSphereRadius > 0.0f && std::isfinite(c.collisionSphereRadius) &&
            std::isfinite(c.collisionSphereDistance) && normal.length2() > 1e-12f)
        {
            // The sphere lies behind the constraint position along the normal. With radius 1 and
            // distance 0.1 its centre is 1.1 behind, so the particle may sink 0.1 below the
            // surface before it is pushed out.
            const btVector3 sphere =
                centre - normal.normalized() * (c.collisionSphereRadius + c.collisionSphereDistance);
            const btVector3 out = node.m_x - sphere;
            const float reach = out.length();
            if (reach < c.collisionSphereRadius && reach > 0.0f)
            {
                node.m_x = sphere + out * (c.collisionSphereRadius / reach);
                node.m_v = (node.m_x - node.m_q) * invDt;
            }
        }
        const float limit = c.maxDistance;
        // A negative distance leaves the particle free, while zero holds it exactly at its
        // constraint position.
        if (limit < 0.0f)
            continue;
        const btVector3 offset = node.m_x - centre;
        const float distance = offset.length();
        if (distance <= limit)
            continue;
        // Pulls the particle back along its offset: at distance 0.5 with a limit of 0.2 the offset
        // is scaled by 0.4. This comes after the sphere, so the limit wins when the two disagree.
        node.m_x = distance > 0.0f ? centre + offset * (limit / distance) : centre;
        node.m_v = (node.m_x - node.m_q) * invDt;
    }
}

// Finds the largest ratio of current to rest length among the stretching links at a particle: a
// link of rest length 0.1 now 0.15 long gives 1.5. With no such link the result is zero, which is
// below any allowed tear factor.
float Cloth::MaxStretchAt(int node) const
{
    float stretch = 0.0f;
    for (int i = 0; i < m_Body->m_links.size(); ++i)
    {
        const btSoftBody::Link& link = m_Body->m_links[i];
        if (link.m_bbending || link.m_rl <= 0.0f)
            continue;
        if (ClothNodeIndex(*m_Body, link.m_n[0]) != node && ClothNodeIndex(*m_Body, link.m_n[1]) != node)
            continue;
        stretch = std::max(stretch, (link.m_n[0]->m_x - link.m_n[1]->m_x).length() / link.m_rl);
    }
    return stretch;
}

void Cloth::TearAttachments()
{
    // Backwards again, because releasing an attachment erases it from the vector.
    for (size_t i = m_Attachments.size(); i-- > 0;)
        if ((m_Attachments[i].flags & kClothAttachmentTearable) &&
            MaxStretchAt(m_Attachments[i].node) > m_Desc.attachmentTearFactor)
            RemoveAttachment(i);
}

// Makes at most one split in a call, at the most stretched link, and returns whether it did.
// Further tears wait for later substeps, by which time the solver has relaxed the cloth around the
// new gap.
bool Cloth::TearOnce()
{
    const uint32_t capacity = std::min(m_Desc.meshData.maxVertices, kMaxClothVertices);
    // The first limit is the room in the caller's buffers, the second the node storage reserved by
    // the constructor. Going past the second would make appendNode move the nodes that are
    // referenced below.
    if (uint32_t(m_Body->m_nodes.size()) >= capacity || m_Body->m_nodes.size() >= m_Body->m_nodes.capacity())
        return false;
    int worst = -1;
    // Starting from the tear factor means only links stretched beyond it can be chosen.
    float worstStretch = m_Desc.tearFactor;
    for (int i = 0; i < m_Body->m_links.size(); ++i)
    {
        const btSoftBody::Link& link = m_Body->m_links[i];
        if (link.m_bbending || link.m_rl <= 0.0f)
            continue;
        const float stretch = (link.m_n[0]->m_x - link.m_n[1]->m_x).length() / link.m_rl;
        if (stretch > worstStretch)
        {
            worstStretch = stretch;
            worst = i;
        }
    }
    if (worst < 0)
        return false;
    // Split one end of the link: the faces and links on the far end's side of the plane
    // through it, across the link, move to the new particle.
    for (int end = 0; end < 2; ++end)
    {
        const btSoftBody::Link& link = m_Body->m_links[worst];
        btSoftBody::Node* split = link.m_n[end];
        const btVector3 origin = split->m_x;
        const btVector3 across = link.m_n[1 - end]->m_x - origin;
        int ahead = 0;
        int behind = 0;
        for (int f = 0; f < m_Body->m_faces.size(); ++f)
        {
            const btSoftBody::Face& face = m_Body->m_faces[f];
            if (face.m_n[0] != split && face.m_n[1] != split && face.m_n[2] != split)
                continue;
            const btVector3 centre = (face.m_n[0]->m_x + face.m_n[1]->m_x + face.m_n[2]->m_x) / 3.0f;
            (centre - origin).dot(across) > 0.0f ? ++ahead : ++behind;
        }
        // With all its faces on one side, the split would leave one of the two particles without
        // any, so the other end of the link is tried instead.
        if (ahead == 0 || behind == 0)
            continue;
        const int index = ClothNodeIndex(*m_Body, split);
        // appendNode takes only a position and a mass, so the rest of the state is carried over by
        // hand from this copy.
        const btSoftBody::Node copy = *split;
        m_Body->appendNode(copy.m_x, 1.0f); // capacity was reserved: no node moves
        btSoftBody::Node& twin = m_Body->m_nodes[m_Body->m_nodes.size() - 1];
        btSoftBody::Node& source = m_Body->m_nodes[index];
        twin.m_q = copy.m_q;
        twin.m_v = copy.m_v;
        twin.m_n = copy.m_n;
        twin.index = m_Body->m_nodes.size() - 1;
        // Doubling the inverse mass halves the mass, and the twin gets the same: a particle of
        // 0.02 becomes two of 0.01, so the total weight is kept.
        if (source.m_im > 0.0f)
            source.m_im *= 2.0f;
        twin.m_im = source.m_im;
        for (int f = 0; f < m_Body->m_faces.size(); ++f)
        {
            btSoftBody::Face& face = m_Body->m_faces[f];
            for (int k = 0; k < 3; ++k)
            {
                if (face.m_n[k] != &source)
                    continue;
                // The twin stands at the same spot as its source, so pointing a face at it does
                // not shift the centre. The faces therefore divide just as they were counted
                // above.
                const btVector3 centre = (face.m_n[0]->m_x + face.m_n[1]->m_x + face.m_n[2]->m_x) / 3.0f;
                if ((centre - origin).dot(across) > 0.0f)
                    face.m_n[k] = &twin;
            }
        }
        for (int l = 0; l < m_Body->m_links.size(); ++l)
        {
            btSoftBody::Link& other = m_Body->m_links[l];
            for (int k = 0; k < 2; ++k)
                if (other.m_n[k] == &source && (other.m_n[1 - k]->m_x - origin).dot(across) > 0.0f)
                    other.m_n[k] = &twin;
        }
        // One entry is added for each new particle, so entry k belongs to particle
        // m_OriginalVertexCount + k; RestPosition and WriteMeshData index the list that way.
        m_Parents.push_back(uint32_t(index));
        // Keep the rest lengths: Bullet would take the stretched ones as new rest state.
        m_Body->m_bUpdateRtCst = false;
        m_Body->updateLinkConstants();
        m_Body->updateArea();
        m_Body->updateNormals();
        return true;
    }
    // Neither end had faces on both sides, so the overstretched link stays as it is.
    return false;
}

// Copies particles, triangles and split parents to the buffers named in m_Desc.meshData. Those
// pointers come from the caller and are used on each call, so the memory must stay valid. A null
// buffer is skipped.
void Cloth::WriteMeshData()
{
    const ClothMeshData& data = m_Desc.meshData;
    const uint32_t count = std::min<uint32_t>(uint32_t(m_Body->m_nodes.size()), data.maxVertices);
    // Bullet keeps area-weighted unit normals of the solved particles.
    uint8_t* positions = static_cast<uint8_t*>(data.verticesPosBegin);
    uint8_t* normals = static_cast<uint8_t*>(data.verticesNormalBegin);
    for (uint32_t i = 0; i < count; ++i)
    {
        const btVector3& x = m_Body->m_nodes[int(i)].m_x;
        const float p[3] = {x.x(), x.y(), x.z()};
        if (positions)
            std::memcpy(positions + size_t(i) * data.verticesPosByteStride, p, 12);
        if (normals)
        {
            const btVector3& n = m_Body->m_nodes[int(i)].m_n;
            const float unit[3] = {n.x(), n.y(), n.z()};
            std::memcpy(normals + size_t(i) * data.verticesNormalByteStride, unit, 12);
        }
    }
    if (data.numVerticesPtr)
        *data.numVerticesPtr = count;

    uint8_t* indices = static_cast<uint8_t*>(data.indicesBegin);
    uint32_t written = 0;
    const bool small = (data.flags & kMesh16BitIndices) != 0;
    // Only whole triangles are written: room for 10 indices takes three triangles and reports 9.
    // Without an index buffer the reported count is zero.
    for (int f = 0; indices && f < m_Body->m_faces.size() && written + 3 <= data.maxIndices; ++f)
    {
        const btSoftBody::Face& face = m_Body->m_faces[f];
        for (int k = 0; k < 3; ++k, ++written)
        {
            const uint32_t v = uint32_t(ClothNodeIndex(*m_Body, face.m_n[k]));
            // Slots are filled with memcpy because the caller's stride need not leave them aligned
            // for the index type.
            uint8_t* slot = indices + size_t(written) * data.indicesByteStride;
            if (small)
            {
                const uint16_t s = uint16_t(v);
                std::memcpy(slot, &s, 2);
            }
            else
                std::memcpy(slot, &v, 4);
        }
    }
    if (data.numIndicesPtr)
        *data.numIndicesPtr = written;

    uint8_t* parents = static_cast<uint8_t*>(data.parentIndicesBegin);
    const uint32_t parentCount = std::min<uint32_t>(count, data.maxParentIndices);
    for (uint32_t i = 0; parents && i < parentCount; ++i)
    {
        // An original particle is its own parent. One made by tearing names the particle it was
        // split from directly, which may itself come from a tear; RestPosition follows that chain,
        // but this does not.
        const uint32_t parent = i < m_OriginalVertexCount ? i : m_Parents[i - m_OriginalVertexCount];
        uint8_t* slot = parents + size_t(i) * data.parentIndicesByteStride;
        if (small)
        {
            const uint16_t s = uint16_t(parent);
            std::memcpy(slot, &s, 2);
        }
        else
            std::memcpy(slot, &parent, 4);
    }
    if (data.numParentIndicesPtr)
        *data.numParentIndicesPtr = parents ? parentCount : 0;
}

} // namespace PhysicsKit
