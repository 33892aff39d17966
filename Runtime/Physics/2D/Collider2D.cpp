/*
 * Manages the Box2D fixtures of a collider, while derived classes supply the shapes through
 * Create. Most changes go through Recreate: DestroyFixtures removes the old fixtures, then Create
 * calls GetBodyAndMatrix to find the body and its frame and CreateFixtures to attach shapes.
 * m_Fixtures is the shared state; the attached rigid body is read from its first entry, so the
 * cached answer about collision messages is reset whenever the list changes. Material, trigger
 * flag and scale are baked into fixtures, so changing them means building new ones.
 */
#include "Runtime/Physics/2D/Collider2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageMaskBits.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/PhysicsMaterial2D.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Collider2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Fixture.h"
#include "platform/box2d/Tuning.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(Collider2D, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

namespace
{
constexpr float kDefaultFriction = 0.4F;

// The message's integer carries the mask of changed transform parts, which OnTransformChanged
// tests bit by bit.
void Collider2DTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void Collider2DLayersChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Collider2D*>(receiver)->OnLayersChanged();
}

Transform* ColliderTransform(const Zozez::Component& component)
{
    Zozez::GameObject* owner = component.GetGameObjectPtr();
    return owner != nullptr ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
}

bool IsColliderOwnerActive(const Zozez::Component& component)
{
    Zozez::GameObject* owner = component.GetGameObjectPtr();
    return owner != nullptr && owner->IsActive();
}
} // namespace

Collider2D::Collider2D(MemoryLabel label)
    : Behaviour(label), m_IsTrigger(false), m_CreationStatus(kCreatedNormally)
{
}

Collider2D::~Collider2D()
{
    // Normally empty after Deactivate; fixtures left behind would keep a dangling user data.
    if (!m_Fixtures.empty() && GetPhysics2DWorld() != nullptr)
        DestroyFixtures(false);
    // The manager may already be gone at shutdown, so it is tested; otherwise its records of this
    // collider must go before the object does.
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveContacts(*this);
        manager->RemoveIgnoredPairs(*this);
    }
}

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(kClassIDCollider2D, kOnTransformChanged, &Collider2DTransformChanged, kMessageInt);
    RegisterMessageHandler(kClassIDCollider2D, kOnLayersChanged, &Collider2DLayersChanged, kMessageNoArgument);
}

void Collider2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Other modes leave the fixtures alone. Only mode 16 passes true to Recreate; modes 0 and 4
    // have that bit clear.
    if (IsColliderOwnerActive(*this) && (mode == 0 || mode == 4 || mode == 16))
        Recreate((mode & 16) != 0, nullptr);
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = nullptr;
    m_IsTrigger = false;
}

// Ignored pairs are dropped here but not in Recreate, so they outlive a mere rebuild of the
// fixtures.
void Collider2D::Deactivate(int mode)
{
    Super::Deactivate(mode);
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveContacts(*this);
        manager->RemoveIgnoredPairs(*this);
    }
}

void Collider2D::AddToManager()
{
    // Awaking may already have built the fixtures; creating again would double them.
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

// Rebuilds from the current state. The ignored body is skipped in the search for a body to attach
// to, so the collider moves to another one. A disabled collider or inactive owner ends up with no
// fixtures.
void Collider2D::Recreate(bool recreating, const Rigidbody2D* ignored)
{
    if (!IsColliderOwnerActive(*this))
    {
        DestroyFixtures(false);
        return;
    }
    DestroyFixtures(GetEnabled() && recreating);
    if (GetEnabled())
        Create(ignored);
}

void Collider2D::DestroyFixtures(bool recreating)
{
    // Reset even when there is nothing to destroy, so a failed creation leaves no stale status.
    m_CreationStatus = kCreatedNormally;
    if (m_Fixtures.empty())
        return;
    // Contacts are marked before their fixtures go: state 4 for a rebuild, 0 for a real removal.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->SetContactsState(*this, recreating ? 4 : 0);
    // Taken out first: Box2D may report ended contacts while the fixtures go.
    FixtureArray fixtures;
    fixtures.swap(m_Fixtures);
    m_ReceiversVersion = 0;
    for (Box2D::Fixture* fixture : fixtures)
        Box2D::BodyDestroyFixture(Box2D::FixtureGetBody(fixture), fixture);
}

// Treats the point as lying at z = 0 and drops the resulting z. With scale 2 and translation (5,
// 1), point (1, 1) maps to (7, 3).
Vector2f Collider2D::MapPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    return Vector2f(matrix.Get(0, 0) * point.x + matrix.Get(0, 1) * point.y + matrix.Get(0, 3),
                    matrix.Get(1, 0) * point.x + matrix.Get(1, 1) * point.y + matrix.Get(1, 3));
}

float Collider2D::GetPolygonRadius()
{
    return Box2D::GetTuning().polygonRadius;
}

// Picks the body in a fixed order: the object's own, then the nearest usable ancestor's, then the
// ground body. The matrix maps collider-local points into that body's frame. May create a rigid
// body's Box2D body on the way.
void Collider2D::GetBodyAndMatrix(Box2D::Body*& body, Matrix4x4f& matrix, const Rigidbody2D* ignored)
{
    body = GetPhysics2DGroundBody();
    matrix.SetIdentity();
    Zozez::GameObject* owner = GetGameObjectPtr();
    Transform* transform = ColliderTransform(*this);
    if (owner == nullptr || transform == nullptr)
        return;
    const Matrix4x4f world = transform->GetLocalToWorldMatrix();

    auto* own = static_cast<Rigidbody2D*>(owner->QueryComponentExact(kClassIDRigidbody2D));
    if (own != nullptr && own != ignored && owner->IsActive())
    {
        // The first collider that needs the body makes it.
        own->CreateBody();
        if (own->GetBody() != nullptr)
        {
            body = own->GetBody();
            // The body carries the translation and the rotation about z; scale and the
            // other rotations stay in the shape.
            Matrix4x4f scaleAndTilt = world;
            scaleAndTilt.SetPosition(Vector3f(0.0F, 0.0F, 0.0F));
            // Undoes the body's z turn after scale and rotation are applied. At 90 degrees and
            // scale 2, point (1, 0) goes to (0, 2) and back to (2, 0), so Box2D's own rotation is
            // not applied twice.
            matrix.SetTR(Vector3f(0.0F, 0.0F, 0.0F), RotationAboutZ(-ZAngleOf(transform->GetRotation())));
            matrix *= scaleAndTilt;
            return;
        }
    }

    int depth = 0;
    // Walks upwards nearest first; the depth limit bounds the loop. Inactive, ignored or body-less
    // ancestors are passed over, not treated as the end.
    for (Transform* parent = transform->GetParent(); parent != nullptr && depth < kMaxTransformDepth;
         parent = parent->GetParent(), ++depth)
    {
        Zozez::GameObject* parentObject = parent->GetGameObjectPtr();
        if (parentObject == nullptr)
            continue;
        auto* rigidbody = static_cast<Rigidbody2D*>(parentObject->QueryComponentExact(kClassIDRigidbody2D));
        if (rigidbody == nullptr || rigidbody == ignored || !parentObject->IsActive())
            continue;
        rigidbody->CreateBody();
        if (rigidbody->GetBody() == nullptr)
            continue;
        body = rigidbody->GetBody();
        Vector3f bodyPosition;
        Quaternionf bodyRotation;
        parent->GetPositionAndRotation(bodyPosition, bodyRotation);
        // Inverse body pose times world matrix: a collider at (7, 3) under an unturned body at (5,
        // 1) gets offset (2, 2). The body's scale is left out of the inverse, so it stays in the
        // shape.
        matrix.SetTRInverse(bodyPosition, RotationAboutZ(ZAngleOf(bodyRotation)));
        matrix *= world;
        return;
    }
    // On the ground body, shapes are placed with the full world matrix, so moving the object
    // requires a rebuild.
    matrix = world;
}

// Attaches the shapes to one body with shared surface values. The collider's own material wins,
// then the default from the settings, then friction 0.4 and no bounce.
void Collider2D::CreateFixtures(Box2D::FixtureDef definition, Box2D::Body* body, const Box2D::Shape* shapes,
                                int count)
{
    if (!IsColliderOwnerActive(*this) || !GetEnabled() || body == nullptr)
        return;
    float friction = kDefaultFriction;
    float restitution = 0.0F;
    if (const PhysicsMaterial2D* material = GetMaterial())
    {
        friction = material->GetFriction();
        restitution = material->GetBounciness();
    }
    else if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        if (const PhysicsMaterial2D* fallback = settings->GetDefaultMaterial())
        {
            friction = fallback->GetFriction();
            restitution = fallback->GetBounciness();
        }
    }
    definition.friction = friction;
    definition.restitution = restitution;
    definition.density = 1.0F;
    definition.userData = this;
    definition.isSensor = m_IsTrigger;
    // The attached rigid body is read from the first fixture.
    m_ReceiversVersion = 0;
    m_Fixtures.reserve(m_Fixtures.size() + static_cast<size_t>(count));
    // A shape for which Box2D returns no fixture is skipped, so the list holds no null pointers.
    for (int i = 0; i < count; ++i)
        if (Box2D::Fixture* fixture = Box2D::BodyCreateFixture(body, definition, shapes[i]))
            m_Fixtures.push_back(fixture);
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    const Box2D::Body* body = Box2D::FixtureGetBody(static_cast<const Box2D::Fixture*>(m_Fixtures.front()));
    // A static body counts as no attachment, so callers must expect null even for a collider with
    // fixtures.
    if (Box2D::BodyGetType(body) == Box2D::BodyType::Static)
        return nullptr;
    return static_cast<Rigidbody2D*>(Box2D::BodyGetUserData(body));
}

// Accepts null and answers false, which RefreshReceivesCollisionMessages needs when no rigid body
// is attached.
bool Collider2D::OwnerReceivesCollisionMessages(const Zozez::Component* component)
{
    const Zozez::GameObject* owner = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return owner != nullptr && (owner->GetMessageMaskBits() & kMessageMaskReceivesCollision2D) != 0;
}

void Collider2D::RefreshReceivesCollisionMessages() const
{
    // Stamps the cached answer with the current component state version; the resets to 0 elsewhere
    // discard that stamp when the fixtures change.
    m_ReceiversVersion = ComponentStateVersion::Get();
    m_ReceivesCollisionMessages =
        OwnerReceivesCollisionMessages(this) || OwnerReceivesCollisionMessages(GetAttachedRigidbody());
}

// The point is in world space, as Box2D's point test expects; one hit among the fixtures is
// enough.
bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!IsColliderOwnerActive(*this))
        return false;
    for (const Box2D::Fixture* fixture : m_Fixtures)
        if (Box2D::FixtureTestPoint(fixture, ToBox2D(point)))
            return true;
    return false;
}

PhysicsMaterial2D* Collider2D::GetMaterial() const
{
    return m_Material;
}

void Collider2D::SetMaterial(PhysicsMaterial2D* material)
{
    m_Material = material;
    // Friction and bounce were copied into the fixtures, so a new material takes effect only
    // through new ones.
    if (IsAddedToManager())
        Recreate(true, nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (IsAddedToManager())
        Recreate(true, nullptr);
}

void Collider2D::OnTransformChanged(uint32_t mask)
{
    if (!IsAddedToManager())
        return;
    const Physics2DManager* manager = GetPhysics2DManager();
    // Off while the world writes simulated poses back.
    if (manager == nullptr || !manager->AreTransformMessagesEnabled())
        return;
    if ((mask & kParentChanged) != 0)
    {
        // Reparenting matters by itself only if it leads to a different rigid body. Returning
        // after the rebuild avoids a second one when the position changed too.
        if (Rigidbody2D::FindAttachedRigidbody(GetGameObjectPtr(), nullptr) != GetAttachedRigidbody())
        {
            Recreate(true, nullptr);
            return;
        }
    }
    // The shape holds scale and its offset from the body, so any of these changes makes it
    // outdated.
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0)
        Recreate(true, nullptr);
}

void Collider2D::OnLayersChanged()
{
    // Every fixture: a collider of several fixtures would otherwise keep contacts its new
    // layer no longer allows.
    for (Box2D::Fixture* fixture : m_Fixtures)
        Box2D::FixtureRefilter(fixture);
}

// Drops the pointers without destroying anything, unlike DestroyFixtures; the fixtures themselves
// must be dealt with by the caller.
void Collider2D::ForgetFixtures()
{
    m_Fixtures.clear();
    m_ReceiversVersion = 0;
}

void Collider2D::ForgetFixture(Box2D::Fixture* fixture)
{
    // A fixture not in the list changes nothing. If the first one goes, another decides the
    // attached body, hence the reset below.
    m_Fixtures.erase(std::remove(m_Fixtures.begin(), m_Fixtures.end(), fixture), m_Fixtures.end());
    m_ReceiversVersion = 0;
}
