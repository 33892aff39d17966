/*
 * Passes trigger contacts on to the touched objects as effect messages, as long as the effect is
 * enabled and affects objects. Discs report both entry and stay and rely on the sphere alone;
 * cones report only stay, because being inside a sphere does not yet mean being inside the
 * opening. It works through the effect link that SetupColliders sets.
 */
#include "game/meshes/effects/MeshEffectSensor.h"

#include "game/meshes/effects/EffectNames.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/GameObject.h"

using ZozezEngine::IsAlive;
using ZozezEngine::SendMessageOptions;
using ZozezEngine::Vector3;

namespace
{
// Whether a cone effect reaches a point: within its base disc around the sensor, or inside
// its opening about the effect's up axis (both flattened to z = 0).
bool ConeReaches(Vector3 sensorPosition, Vector3 up, Vector3 point, float baseReach, float coneAngle)
{
    const Vector3 d(point.x - sensorPosition.x, point.y - sensorPosition.y, 0.0F);
    // Angles are in degrees. With base reach 0.8 and a 45 degree cone pointing up, an offset of
    // (0.5, 2) lies at about 14 degrees and is reached, while (1, 2) at about 26.6 is not. Length
    // is not tested here; the spheres limit it.
    return d.get_magnitude() <= baseReach || Vector3::Angle(d, up) < coneAngle / 2.0F;
}
} // namespace

void MeshEffectSensor::Start()
{
    cachedTransform = get_transform();
    if (IsAlive(effect) && !effect->enabled && effect->alwaysOn)
    {
        // The same steps as switching on through the setter; an effect that is already on is not
        // animated again.
        effect->enabled = true;
        effect->ApplyLayer();
        effect->Animate();
    }
}

void MeshEffectSensor::Update()
{
    if (IsAlive(cachedTransform))
        cachedTransform->set_position(cachedTransform->get_position());
}

void MeshEffectSensor::OnTriggerEnter(ZozezEngine::Collider* other)
{
    if (!IsAlive(effect) || !IsAlive(other) || effect->effectKind != MeshEffect::kKindDisc)
        return;
    if (effect->affectsObjects && effect->enabled)
        other->SendMessageUpwards(Managed::NewString(EffectNames::kEffectMessage),
                                  SendMessageOptions::DontRequireReceiver);
}

void MeshEffectSensor::OnTriggerStay(ZozezEngine::Collider* other)
{
    if (!IsAlive(effect) || !IsAlive(other) || !effect->affectsObjects || !effect->enabled)
        return;
    System::String* message = Managed::NewString(EffectNames::kEffectMessage);
    if (effect->effectKind == MeshEffect::kKindDisc)
    {
        // Goes to the collider's own object only, whereas entry and cone messages also climb to
        // its parents. It repeats with each stay callback.
        other->SendMessage(message, SendMessageOptions::DontRequireReceiver);
        return;
    }
    if (effect->effectKind != MeshEffect::kKindCone)
        return;
    // Falls back to a lookup if Start has not yet cached the transform.
    ZozezEngine::Transform* own = IsAlive(cachedTransform) ? cachedTransform : get_transform();
    if (ConeReaches(own->get_position(), effect->get_transform()->get_up(), other->get_transform()->get_position(),
                    effect->outlineWidth + effect->baseSize, effect->coneAngle))
        other->SendMessageUpwards(message, SendMessageOptions::DontRequireReceiver);
}
