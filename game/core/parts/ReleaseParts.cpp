/*
 * Both parts act when they are activated. The release part fills its joint list at the run start
 * and empties it on its one release, with the attach count raised and lowered to match. The effect
 * switch keeps a single flag, and its two visuals and its mesh effect follow that flag on every
 * flip.
 */
#include "game/core/parts/ReleaseParts.h"

#include "game/core/AssetReference.h"
#include "game/core/EffectPool.h" // GameBehaviour registers its getter
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/PartNames.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;


// ---- SwapVisualPart ----

void SwapVisualPart::Ctor()
{
    ContraptionPart::Ctor();
    joints = JointArray::New(kJointSlots);
    visuals = VisualArray::New(kVisualSlots);
}

void SwapVisualPart::Awake()
{
    ContraptionPart::Awake();
    ZozezEngine::Transform* transform = get_transform();
    // Only the first four of the eight slots are filled; a child that isn't found leaves null,
    // which RefreshVisual skips.
    for (int32_t i = 0; i < 4; ++i)
    {
        ZozezEngine::Transform* child = transform->Find(Managed::NewString(PartNames::kReleaseVisuals[i]));
        (*visuals)[i] = child != nullptr ? child->get_gameObject() : nullptr;
    }
    RefreshVisual();
}

void SwapVisualPart::SetRotation(int32_t value)
{
    rotation = value;
    RefreshVisual();
}

namespace
{
// The visual's renderer, which the prefab gives every visual: a missing one raises.
ZozezEngine::Renderer* VisualRenderer(GameObject* visual)
{
    auto* renderer = visual->GetComponent<ZozezEngine::Renderer>();
    if (!IsAlive(renderer))
        Managed::RaiseNullReference();
    return renderer;
}
} // namespace

void SwapVisualPart::RefreshVisual()
{
    // Everything is hidden before one visual is shown, so the visual of the previous rotation
    // can't stay on. A rotation outside the array leaves them all hidden.
    for (int32_t i = visuals->Length() - 1; i >= 0; --i)
        if (GameObject* visual = (*visuals)[i]; IsAlive(visual))
            VisualRenderer(visual)->set_enabled(false);
    if (rotation >= 0 && rotation < visuals->Length())
        if (GameObject* shown = (*visuals)[rotation]; IsAlive(shown))
            VisualRenderer(shown)->set_enabled(true);
}

void SwapVisualPart::OnRunStart()
{
    // Without a running level contraption no joints are collected and the part isn't counted.
    if (GameLinks::LevelRunningContraption() == nullptr)
        return;
    const int32_t n = contraption->CollectFixedJoints(this, joints);
    (*joints)[n] = nullptr;
    contraption->AddAttachCount(partType, GetFacing(), 1);
}

ZozezEngine::AudioSource* SwapVisualPart::ReleaseClip()
{
    GameData* data = GameBehaviour::get_GameData();
    AssetReferenceSet* set = data != nullptr ? data->assetSet : nullptr;
    AssetReference* reference = set != nullptr ? set->releaseClip : nullptr;
    ZozezEngine::Object* asset = reference != nullptr ? reference->get_Asset() : nullptr;
    // The asset may be the audio source itself or a game object carrying one, so both are tried.
    if (auto* source = Managed::As<ZozezEngine::AudioSource>(asset); IsAlive(source))
        return source;
    // A prefab path resolves to the game object that carries the source.
    if (auto* prefab = Managed::As<GameObject>(asset); IsAlive(prefab))
        if (auto* source = prefab->GetComponent<ZozezEngine::AudioSource>(); IsAlive(source))
            return source;
    return nullptr;
}

void SwapVisualPart::Release()
{
    if (released)
        return;
    // Set before the joints go, so a second activation, even one arriving during this call, ends
    // at the check above.
    released = true;
    // A missing clip or sound manager only makes the release silent; the joints are still
    // destroyed.
    if (ZozezEngine::AudioSource* clip = ReleaseClip(); clip != nullptr && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipAt(clip, get_transform()->get_position());
    if (contraption == nullptr)
        Managed::RaiseNullReference();
    // Takes back the count added at the run start, under the same type and facing.
    contraption->AddAttachCount(partType, GetFacing(), -1);
    for (int32_t i = 0; i < joints->Length(); ++i)
    {
        ZozezEngine::Joint* joint = (*joints)[i];
        if (IsAlive(joint))
        {
            // The joint may sit on another part, and that owner is reached through the joint, so
            // it is looked up before the joint is destroyed.
            auto* owner = joint->get_gameObject()->GetComponent<ContraptionPart>();
            ZozezEngine::Object::Destroy(joint);
            if (IsAlive(owner))
                owner->BreakOffEffects(ZozezEngine::Vector3::get_zero(), false);
        }
        (*joints)[i] = nullptr;
    }
}

// ---- EffectSwitchPart ----

void EffectSwitchPart::Awake()
{
    ContraptionPart::Awake();
    ShowVisuals();
    effect = get_gameObject()->GetComponent<MeshEffect>();
}

void EffectSwitchPart::ShowVisuals()
{
    // Both visuals are mandatory: a missing one raises here instead of leaving the switch half
    // shown.
    if (onVisual == nullptr || offVisual == nullptr)
        Managed::RaiseNullReference();
    // Exactly one of the two is active at any time.
    onVisual->SetActive(switchOn);
    offVisual->SetActive(!switchOn);
}

void EffectSwitchPart::Flip()
{
    switchOn = !switchOn;
    ShowVisuals();
    // Awake fetched the effect once; without it the flip raises, after the flag and visuals have
    // changed.
    if (effect == nullptr)
        Managed::RaiseNullReference();
    effect->set_Enabled(switchOn);
    // A sleeping body is left out of the simulation until something wakes it, so the flip does
    // that itself.
    if (IsAlive(body))
        body->WakeUp();
}

void EffectSwitchPart::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // Names MeshEffect as the component that has to be on the same object, which Flip depends on.
    ZozezEngine::RequireComponent::Init<MeshEffect>(attribute);
}
