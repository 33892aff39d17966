/*
 * Keeps an on/off state and eases one child's scale toward the length that belongs to it. A press
 * enters at BeginActivation, which plays a click and passes the opposite state to SetEnabled.
 * SetEnabled switches the effect and picks targetScale but moves nothing; Update does the
 * stretching over the next frames. Awake has to run first, because it fills the indicator slots
 * and meshEffect that OrientationHook and SetEnabled rely on.
 */
#include "game/core/parts/ScalingPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <algorithm>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// Which of the eight indicators show, as bits 0 to 7, for the rotation and the joinable
// neighbours left, right, up and down (of the straight rotation).
int32_t IndicatorMask(int32_t r, bool left, bool right, bool up, bool down)
{
    // Rotations 4 to 7 use indicators 4 to 7, the others use 0 to 3. Rotation 0 joined left and up
    // gives bits 0 and 2, mask 5; rotation 5 joined left and down gives bits 4 and 5, mask 48.
    const bool diagonal = r >= 4 && r <= 7;
    int32_t mask = 0;
    const bool shown[8] = {left && !diagonal, right && !diagonal, up && !diagonal, down && !diagonal,
                           diagonal && left,  diagonal && down,   diagonal && up,  diagonal && right};
    for (int32_t i = 0; i < 8; ++i)
        if (shown[i])
            mask |= 1 << i;
    // With nothing to join, indicator 3 shows alone (mask 8), even in a diagonal rotation.
    if (!left && !right && !up && !down)
        mask |= 1 << 3;
    return mask;
}
} // namespace

GameObject* ScalingPart::Indicator(int32_t index)
{
    GameObject* all[] = {armIndicator0, armIndicator1, armIndicator2, armIndicator3,
                         armIndicator4, armIndicator5, armIndicator6, armIndicator7};
    return index >= 0 && index < 8 ? all[index] : nullptr;
}

// The index must be 0 to 7, as the loop in Awake guarantees.
void ScalingPart::SetIndicator(int32_t index, GameObject* value)
{
    GameObject** all[] = {&armIndicator0, &armIndicator1, &armIndicator2, &armIndicator3,
                          &armIndicator4, &armIndicator5, &armIndicator6, &armIndicator7};
    *all[index] = value;
}

void ScalingPart::Awake()
{
    ContraptionPart::Awake();
    ZozezEngine::Transform* transform = get_transform();
    for (int32_t i = 0; i < 8; ++i)
    {
        // A child that isn't found leaves its slot null, and OrientationHook skips that slot.
        ZozezEngine::Transform* child = transform->FindChild(Managed::NewString(PartNames::kArmIndicators[i]));
        GameObject* indicator = child != nullptr ? child->get_gameObject() : nullptr;
        SetIndicator(i, indicator);
        if (indicator != nullptr)
            indicator->SetActive(false);
    }
    meshEffect = GetComponentInChildren<MeshEffect>();
    if (IsAlive(scalingChild))
        scalingChild->get_transform()->set_localScale(Vector3(1.0F, 1.0F, 1.0F) * targetScale);
}

void ScalingPart::OrientationHook()
{
    if (contraption == nullptr)
        return;
    const int32_t r = rotation;
    const bool left = contraption->CanJoinNeighbour(this, AddDirections(2, r));
    const bool right = contraption->CanJoinNeighbour(this, AddDirections(0, r));
    const bool up = contraption->CanJoinNeighbour(this, AddDirections(1, r));
    const bool down = contraption->CanJoinNeighbour(this, AddDirections(3, r));
    const int32_t mask = IndicatorMask(r, left, right, up, down);
    for (int32_t i = 0; i < 8; ++i)
        if (GameObject* indicator = Indicator(i); IsAlive(indicator))
            indicator->SetActive((mask & (1 << i)) != 0);
}

void ScalingPart::BeginActivation()
{
    PartSounds* sounds = PartSounds::Get();
    if (SoundManager::get_IsInstantiated() && sounds != nullptr && sounds->switchClick != nullptr)
        SoundManager::get_Instance()->PlayClipAt(sounds->switchClick, get_transform()->get_position());
    SetEnabled(!extended);
}

void ScalingPart::SetEnabled(bool value)
{
    // Set before UpdateGroupPower, so a call to IsEnabled during that update already sees the new
    // state.
    extended = value;
    // The effect switches before a missing owner raises: targetScale is left as it was.
    if (meshEffect == nullptr)
        Managed::RaiseNullReference();
    meshEffect->set_Enabled(value);
    if (contraption == nullptr)
        Managed::RaiseNullReference();
    contraption->UpdateGroupPower(groupIndex);
    targetScale = extended ? kExtendedScale : kRetractedScale;
}

void ScalingPart::Update()
{
    if (contraption == nullptr || !IsAlive(scalingChild))
        return;
    ZozezEngine::Transform* child = scalingChild->get_transform();
    const Vector3 current = child->get_localScale();
    // The cap keeps a slow frame from overshooting. A 1/60 s frame gives t = 0.5, so x goes 1, 2,
    // 2.5 on the way to 3; from 1/30 s up, the child arrives in one frame.
    const float t = std::min(ZozezEngine::Time::get_deltaTime() * kFollowRate, 1.0F);
    child->set_localScale(Vector3::Lerp(current, Vector3(targetScale, 1.0F, 1.0F), t));
}
