/*
 * Gives several parts their behaviour during a run and converts between side flags and directions.
 * LinkPart welds its enclosed part to its own body, SwitchPart swaps two visuals on each
 * activation, and DragPart sets its damping and then drives a looping sound from its ground speed.
 * The switch and the contact component each keep a flag that limits them to one achievement report
 * per object. A missing clip or sound manager skips the sound and leaves the rest working.
 */
#include "game/core/parts/LinkParts.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Time.h"

// ---- LinkPart ----

void LinkPart::IgnoreCollisions(ZozezEngine::Collider* own, ZozezEngine::Transform* other)
{
    // Children of an inactive object are inactive in the hierarchy too, so the recursion below it
    // adds no pairs.
    ZozezEngine::GameObject* object = other->get_gameObject();
    if (object->get_activeInHierarchy())
    {
        ZozezEngine::Collider* collider = object->GetComponent<ZozezEngine::Collider>();
        if (ZozezEngine::IsAlive(collider))
            ZozezEngine::Physics::IgnoreCollision(own, collider, true);
    }
    for (int32_t i = 0; i < other->get_childCount(); ++i)
        IgnoreCollisions(own, other->GetChild(i));
}

// Needs body to be set already, as the weld connects to it. Without a living enclosed part there
// is nothing to join and the method ends.
void LinkPart::OnRunStart()
{
    ContraptionPart* held = enclosedPart;
    if (held == nullptr || !ZozezEngine::IsAlive(held))
        return;
    auto* weld = held->get_gameObject()->AddComponent<ZozezEngine::FixedJoint>();
    weld->set_connectedBody(body);
    // The joint holds up to the sum of both parts' break forces, so a stronger part on either side
    // strengthens it.
    weld->set_breakForce(Contraption::GetBreakForce(GetJointStrength()) +
                         Contraption::GetBreakForce(held->GetJointStrength()));
    contraption->RecordJoint(this, held, weld);
    // The welded parts may overlap, and contacts between them would push against the joint.
    if (ZozezEngine::IsAlive(mainCollider))
        IgnoreCollisions(mainCollider, held->get_transform());
}

// ---- SwitchPart ----

void SwitchPart::ShowState()
{
    // Each visual is optional; when both exist, exactly one is active.
    if (ZozezEngine::IsAlive(onVisual))
        onVisual->SetActive(switchState);
    if (ZozezEngine::IsAlive(offVisual))
        offVisual->SetActive(!switchState);
}

void SwitchPart::Awake()
{
    ContraptionPart::Awake();
    ShowState();
    // Marking the report as done here keeps BeginActivation from sending it in other build
    // variants or when the achievement's flag is already stored.
    if (BuildVariant::get_Current() != 0 || GameLinks::DataTableFlag(PartNames::kSwitchAchievement))
        reported = true;
}

void SwitchPart::BeginActivation()
{
    PartSounds* sounds = PartSounds::Get();
    if (sounds != nullptr && sounds->switchFlip != nullptr && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipAt(sounds->switchFlip, get_transform()->get_position());
    switchState = !switchState;
    ShowState();
    if (!reported)
    {
        if (BuildVariant::get_Current() == 0)
            GameLinks::ReportProgress(PartNames::kSwitchAchievement, 100.0);
        reported = true;
    }
}

// ---- DragPart ----

void DragPart::OnRunStart()
{
    // Set before the early returns, so the damping applies even when the sound already exists or
    // can't be created.
    body->set_drag(0.5F);
    body->set_angularDrag(1.0F);
    // A source still alive is kept, so repeated run starts don't stack loops.
    if (ZozezEngine::IsAlive(dragSound))
        return;
    PartSounds* sounds = PartSounds::Get();
    if (sounds == nullptr || sounds->scrape == nullptr || !SoundManager::get_IsInstantiated())
        return;
    dragSound = SoundManager::get_Instance()->SpawnLoopingSource(sounds->scrape, get_transform())->GetComponent<ZozezEngine::AudioSource>();
    if (!ZozezEngine::IsAlive(dragSound))
        return;
    // Starts silent; UpdateSound raises the volume once the part slides on the ground.
    dragSound->set_volume(0.0F);
    dragSound->Play();
}

void DragPart::UpdateSound()
{
    if (!ZozezEngine::IsAlive(dragSound))
        return;
    // Speed maps directly to volume: 0.4 gives 0.4, and 1 or more gives full volume. Off the
    // ground the target is 0.
    const float target = touchingGround ? ZozezEngine::Mathf::Clamp01(body->get_velocity().get_magnitude()) : 0.0F;
    dragVolume = target;
    // Closes part of the gap per call to avoid jumps: at a delta time of 0.02 that is a tenth, so
    // from 0 towards 1 the first step gives 0.1.
    dragSound->set_volume(
        ZozezEngine::Mathf::Lerp(dragSound->get_volume(), target, ZozezEngine::Time::get_deltaTime() * 5.0F));
}

// ---- CharacterContactAchievement ----

void CharacterContactAchievement::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    // Without an achievement manager the flag stays unset, so a later contact can still count.
    if (contactReported || !GameLinks::HasAchievementManager())
        return;
    // During a run a part's contacts come from its collider copies, children of the part's
    // own colliders: the character part is looked for from the collider up its parents.
    ZozezEngine::Collider* collider = collision->get_collider();
    if (!ZozezEngine::IsAlive(collider) || !ZozezEngine::IsAlive(collider->GetComponentInParent<CharacterPart>()))
        return;
    contactReported = true;
    GameLinks::ReportProgress(PartNames::kCharacterContactAchievement, 100.0);
}

// ---- SideFlags ----

namespace
{
// Filled once, as the class's static constructor does: flag 1 → 2, 4 → 1, 8 → 3.
const int32_t* SideFlagDirections()
{
    // Flag 2 maps to direction 0, the same value as the entries that aren't single flags, so a
    // result of 0 doesn't prove the flag was valid.
    static const int32_t table[9] = {0, 2, 0, 0, 1, 0, 0, 0, 3};
    return table;
}
} // namespace

int32_t SideFlags::SideFlagToDirection(int32_t flag)
{
    // The array has no bounds check of its own, so a bad flag is raised as an error before the
    // read.
    if (flag < 0 || flag > 8)
        Managed::RaiseIndexOutOfRange();
    return SideFlagDirections()[flag];
}

int32_t SideFlags::OppositeSideFlag(int32_t flag)
{
    switch (flag)
    {
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
        return 8;
    // Takes flag 8, and any other value as well.
    default:
        return 4;
    }
}

// Matches OppositeSideFlag applied to the direction's own flag: direction 1 belongs to flag 4,
// whose opposite is 8. Direction 3 falls to the default.
int32_t SideFlags::DirectionToOppositeSideFlag(int32_t direction)
{
    switch (direction)
    {
    case 0:
        return 1;
    case 2:
        return 2;
    case 1:
        return 8;
    default:
        return 4;
    }
}
