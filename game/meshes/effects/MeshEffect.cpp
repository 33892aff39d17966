/*
 * Switches an area effect on and off by animating its shapes and sizing the trigger spheres on a
 * sensor child. SetupColliders creates or adopts that child and links it back to the effect; it
 * needs the collider radius and centre to be set first. After that set_Enabled stores the flag and
 * starts ShowOrHide, which reads the flag to pick curve, radii and parking depth. The helpers skip
 * missing shapes and spheres, so discs and cones share one path.
 */
#include "game/meshes/effects/MeshEffect.h"

#include "game/meshes/effects/EffectNames.h"
#include "game/meshes/effects/MeshEffectSensor.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::SphereCollider;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

void MeshEffect::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    effectKind = kKindDisc;
    size = 1.0F;
    outlineWidth = 0.3F;
    coneAngle = 45.0F;
    coneBaseHeight = 0.5F;
    segments = 100;
    baseSize = 0.5F;
    // Both default curves last 0.3 seconds: this one rises from 0 to 1, the hide curve falls from
    // 1 to 0.
    showCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 0.3F, 1.0F);
    hideCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 1.0F, 0.3F, 0.0F);
    enabled = false;
    idleRadius = 0.2F;
    animate = true;
    visibleB = true;
}

void MeshEffect::set_Enabled(bool value)
{
    // Stored before Animate, because ShowOrHide chooses its curve by this flag. Setting the same
    // value again replays the animation.
    enabled = value;
    if (value)
        ApplyLayer();
    Animate();
}

void MeshEffect::ApplyLayer()
{
    // SetupColliders puts all the spheres on one child, so the main sphere's object covers the
    // others as well.
    if (IsAlive(mainCollider))
        mainCollider->get_gameObject()->set_layer(
            ZozezEngine::LayerMask::NameToLayer(Managed::NewString(EffectNames::kTriggerLayer)));
}

void MeshEffect::Animate()
{
    // Without a main shape nothing is started, so the radii stay as they are and hidden is not
    // raised.
    if (IsAlive(mainShape))
        StartCoroutine(ShowOrHide());
}

void MeshEffect::SetShapeZ(Transform* shape, float z)
{
    if (!IsAlive(shape))
        return;
    const Vector3 p = shape->get_localPosition();
    shape->set_localPosition(Vector3(p.x, p.y, z));
}

void MeshEffect::SetShapeScale(Transform* shape, float x, float y, float z)
{
    if (IsAlive(shape))
        shape->set_localScale(Vector3(x, y, z));
}

void MeshEffect::SetRadius(SphereCollider* collider, float radius)
{
    if (IsAlive(collider))
        collider->set_radius(radius);
}

void MeshEffect::TouchSensor()
{
    if (!IsAlive(sensor))
        return;
    Transform* own = sensor->get_transform();
    // The position keeps its value; the transform is merely assigned again at each animation step.
    own->set_position(own->get_position());
}

void MeshEffect::ApplyColliderRadii(bool on)
{
    if (!useColliders)
        return;
    // With size 4 and baseSize 0.5, a cone that is on gets a middle radius of 2 and a base radius
    // of 1; when off, its spheres shrink to idleRadius.
    const float r = on ? colliderRadius : idleRadius;
    SetRadius(mainCollider, r);
    // A disc stops here, so its sphere is never disabled by this method and keeps idleRadius while
    // off.
    if (effectKind != kKindCone)
        return;
    SetRadius(middleCollider, on ? size * 0.5F : idleRadius);
    SetRadius(baseCollider, on ? baseSize + 0.5F : idleRadius);
    if (alwaysOn)
        return;
    for (SphereCollider* sphere : {mainCollider, middleCollider, baseCollider})
        if (IsAlive(sphere))
            sphere->set_enabled(on);
}

void MeshEffect::SetupColliders()
{
    const float z = enabled ? 0.0F : kParkedZ;
    SetShapeZ(mainShape, z);
    SetShapeZ(baseShape, z);
    if (!useColliders)
        return;

    // Finding an existing sensor first lets this method run repeatedly without adding a second
    // child.
    MeshEffectSensor* found = GetComponentInChildren<MeshEffectSensor>();
    const bool cone = effectKind == kKindCone;
    const float mainRadius = enabled ? colliderRadius : idleRadius;
    const float middleRadius = enabled ? size * 0.5F : idleRadius;
    const float baseRadius = enabled ? baseSize + 0.5F : idleRadius;
    const Vector3 mainCentre(0.0F, colliderCentre.y, 0.0F);
    const Vector3 middleCentre(0.0F, size * 0.5F, 0.0F);
    if (!IsAlive(found))
    {
        const std::string name = Managed::ToUtf8(get_gameObject()->get_name()) + EffectNames::kSensorSuffix;
        GameObject* child = GameObject::New(name.c_str());
        Transform* childTransform = child->get_transform();
        childTransform->set_parent(get_transform());
        childTransform->set_localPosition(Vector3(0.0F, 0.0F, 0.0F));
        childTransform->set_localRotation(ZozezEngine::Quaternion::get_identity());
        child->set_layer(ZozezEngine::LayerMask::NameToLayer(Managed::NewString(EffectNames::kTriggerLayer)));
        // Only a static effect gets a body, and a kinematic one without gravity, so physics does
        // not move the sensor.
        if (!IsAlive(child->GetComponent<ZozezEngine::Rigidbody>()) && get_gameObject()->get_isStatic())
        {
            auto* body = child->AddComponent<ZozezEngine::Rigidbody>();
            body->set_isKinematic(true);
            body->set_useGravity(false);
        }
        const auto addSphere = [child](float radius, Vector3 centre)
        {
            auto* sphere = child->AddComponent<SphereCollider>();
            sphere->set_isTrigger(true);
            sphere->set_radius(radius);
            sphere->set_center(centre);
            return sphere;
        };
        if (cone)
        {
            // The order main, middle, base matters: a later call takes the spheres back by index
            // 0, 1 and 2.
            mainCollider = addSphere(mainRadius, mainCentre);
            middleCollider = addSphere(middleRadius, middleCentre);
            baseCollider = addSphere(baseRadius, Vector3(0.0F, 0.0F, 0.0F));
        }
        else
        {
            mainCollider = addSphere(mainRadius, Vector3(0.0F, 0.0F, 0.0F));
        }
        found = child->AddComponent<MeshEffectSensor>();
    }
    else
    {
        Managed::Array<ZozezEngine::Component*>* spheres =
            found->get_gameObject()->GetComponents(ZozezEngine::TypeOf<SphereCollider>());
        // Yields null when the child has fewer spheres than expected; refresh and the radius
        // helpers then skip that one.
        const auto sphereAt = [spheres](int32_t i)
        { return i < spheres->m_Length ? Managed::Cast<SphereCollider>((*spheres)[i]) : nullptr; };
        const auto refresh = [](SphereCollider* sphere, float radius, Vector3 centre)
        {
            if (!IsAlive(sphere))
                return;
            sphere->set_radius(radius);
            sphere->set_isTrigger(true);
            sphere->set_center(centre);
        };
        mainCollider = sphereAt(0);
        if (cone)
        {
            middleCollider = sphereAt(1);
            baseCollider = sphereAt(2);
            refresh(mainCollider, mainRadius, colliderCentre);
            refresh(middleCollider, middleRadius, middleCentre);
            refresh(baseCollider, baseRadius, Vector3(0.0F, 0.0F, 0.0F));
        }
        else if (IsAlive(mainCollider))
        {
            mainCollider->set_radius(mainRadius);
            mainCollider->set_isTrigger(true);
        }
    }
    sensor = found;
    // The sensor's Start and trigger handlers do nothing until this link is set.
    sensor->effect = this;
    // Repeats the radii and also enables or disables a cone's spheres, which the code above does
    // not do.
    ApplyColliderRadii(enabled);
}

float MeshEffect::Duration(ZozezEngine::AnimationCurve* curve)
{
    if (curve == nullptr)
        return 0.0F;
    // Takes the last key as the end of the curve: keys at 0 and 0.3 give 0.3. A result of 0 makes
    // ShowOrHide skip its loop and go straight to the end state.
    const int32_t keys = curve->get_length();
    return keys > 0 ? curve->get_Item(keys - 1).get_time() : 0.0F;
}

Managed::Enumerator MeshEffect::ShowOrHide()
{
    ZozezEngine::AnimationCurve* curve = enabled ? showCurve : hideCurve;
    const float duration = Duration(curve);
    if (enabled)
    {
        // Brought into view before the first scaling step. When hiding, the shapes stay in view
        // until the loop is over.
        SetShapeZ(mainShape, 0.0F);
        SetShapeZ(baseShape, 0.0F);
    }
    // Starts from the state being left: idle spheres while growing, full ones while shrinking. A
    // cone not marked alwaysOn thus has its spheres disabled until it has fully grown.
    ApplyColliderRadii(!enabled);
    float elapsed = 0.0F;
    if (useColliders && !IsAlive(mainCollider))
    {
        const std::string text = Managed::ToUtf8(get_gameObject()->get_name()) + EffectNames::kMissingColliderWarning;
        ZozezEngine::Debug::LogWarning(Managed::NewString(text.c_str()));
    }
    const bool cone = effectKind == kKindCone;
    // The end value is not evaluated here but set after the loop. With size 3, the default show
    // curve and frames of 0.2 seconds, a disc gets scale 0, then 2, then the final 3.
    while (animate && curve != nullptr && elapsed < duration)
    {
        const float v = curve->Evaluate(elapsed);
        if (cone)
        {
            SetShapeScale(mainShape, v, v, 0.0F);
            SetShapeScale(baseShape, v * baseSize, v * baseSize, 0.0F);
            SetRadius(middleCollider, v * size * 0.5F);
            SetRadius(baseCollider, v * (baseSize + 0.5F));
        }
        else
        {
            // A disc's sphere keeps its starting radius during the animation and changes only at
            // the end.
            SetShapeScale(mainShape, v * size, v * size, 0.0F);
        }
        TouchSensor();
        elapsed += ZozezEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // Full scale is restored after hiding as well, ready for the next show. No yield lies between
    // this and the parking below, so the shape is not left in view at full size for a frame. A
    // cone's geometry already has its length, hence scale 1, while a disc has radius 1 and is
    // scaled by size.
    if (cone)
    {
        SetShapeScale(mainShape, 1.0F, 1.0F, 0.0F);
        SetShapeScale(baseShape, baseSize, baseSize, 0.0F);
    }
    else
    {
        SetShapeScale(mainShape, size, size, 0.0F);
    }
    ApplyColliderRadii(enabled);
    if (!enabled)
    {
        SetShapeZ(mainShape, kParkedZ);
        SetShapeZ(baseShape, kParkedBaseZ);
        // Raised last, so handlers find the shapes parked and the spheres idle. It is raised even
        // when no animation was played.
        if (hidden != nullptr)
            Managed::InvokeDelegate(hidden, nullptr);
    }
}

void MeshEffect::AddHidden(EffectNotification* handler)
{
    // Combining yields a new delegate and leaves the old one unchanged, so the result has to be
    // stored.
    hidden = Managed::Cast<EffectNotification>(Managed::CombineDelegates(hidden, handler));
}

void MeshEffect::RemoveHidden(EffectNotification* handler)
{
    // Removing the last handler leaves null, which ShowOrHide checks before invoking.
    hidden = Managed::Cast<EffectNotification>(Managed::RemoveDelegate(hidden, handler));
}

void MeshEffect::OnDrawGizmos()
{
    Transform* own = get_transform();
    const Vector3 centre = own->get_position();
    if (effectKind != kKindCone)
    {
        ZozezEngine::Gizmos::DrawWireSphere(centre, size + outlineWidth);
        ZozezEngine::Gizmos::DrawWireSphere(centre, idleRadius);
        return;
    }
    // The edges reach the far side of the cap sphere once the visuals have set it up.
    const float length = colliderRadius > 0.0F ? colliderCentre.get_magnitude() + colliderRadius : size;
    const Vector3 up = own->get_up();
    const Vector3 forward = own->get_forward();
    for (float side : {-0.5F, 0.5F})
    {
        // Half the opening to either side of up: a 45 degree cone draws its edges at -22.5 and
        // 22.5 degrees.
        const Vector3 edge = ZozezEngine::Quaternion::AngleAxis(side * coneAngle, forward) * up;
        ZozezEngine::Gizmos::DrawLine(centre, centre + edge * length);
    }
}
