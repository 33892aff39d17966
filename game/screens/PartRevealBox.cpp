/*
 * Switches a box between two child looks and plays a timed reveal in the second one. Awake finds
 * the looks and hides them; Build then fills the second look's container and arms two countdowns,
 * which Update runs down and fires once each. Update also records the time of the opening
 * animation while it plays, and OnEnable uses that record to resume it. Build depends on the
 * second look found by Awake.
 */
#include "game/screens/PartRevealBox.h"

#include "game/buildmode/BuildModeUi.h"
#include "game/core/GameData.h"
#include "game/hud/SoundManager.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/MaterialLibrary.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// The animation passed in must be alive; a missing default clip gives null.
ZozezEngine::AnimationState* DefaultState(ZozezEngine::Animation* animation)
{
    ZozezEngine::AnimationClip* clip = animation->get_clip();
    return IsAlive(clip) ? animation->get_Item(clip->get_name()) : nullptr;
}

// The copy takes the library's material for whether its own is the shared look.
void SwapMaterial(GameObject* copy)
{
    auto* renderer = copy->GetComponent<ZozezEngine::Renderer>();
    MaterialLibrary* library = MaterialLibrary::get_Instance();
    // Both are required here, so a copy lacking either stops the build with an error instead of
    // appearing with the wrong material.
    if (!IsAlive(renderer) || library == nullptr)
        Managed::RaiseNullReference("PartRevealBox: a copy without a renderer, or no material library");
    ZozezEngine::Material* material = renderer->get_sharedMaterial();
    // The whole name has to match; a copy without a material counts as not shared.
    const bool shared = IsAlive(material) && Managed::StringEquals(material->get_name(),
                                                                   Managed::NewString(LevelResultNames::kSharedLookMaterial));
    renderer->set_sharedMaterial(library->GetMaterial(shared));
}
} // namespace

GameData* PartRevealBox::Data()
{
    return IsAlive(gameData) ? gameData : GameBehaviour::get_GameData();
}

// The path is relative to the second state, so nothing is found until Awake has set it.
GameObject* PartRevealBox::Under(const char* path)
{
    if (!IsAlive(secondState))
        return nullptr;
    ZozezEngine::Transform* found = secondState->get_transform()->Find(Managed::NewString(path));
    return IsAlive(found) ? found->get_gameObject() : nullptr;
}

void PartRevealBox::SetShown(GameObject* object, bool shown)
{
    // Accepting a missing object is what lets the first look be absent: the show and hide methods
    // pass it on unchecked.
    if (!IsAlive(object))
        return;
    if (auto* renderer = object->GetComponent<ZozezEngine::Renderer>(); IsAlive(renderer))
        renderer->set_enabled(shown);
    if (auto* collider = object->GetComponent<ZozezEngine::Collider>(); IsAlive(collider))
        collider->set_enabled(shown);
    // Only renderers and colliders are switched. The objects themselves stay active, so their
    // other components are not disabled by hiding the box.
    ZozezEngine::Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetShown(transform->GetChild(i)->get_gameObject(), shown);
}

void PartRevealBox::Awake()
{
    ZozezEngine::Transform* first = get_transform()->Find(Managed::NewString(LevelResultNames::kFirstState));
    ZozezEngine::Transform* second = get_transform()->Find(Managed::NewString(LevelResultNames::kSecondState));
    firstState = IsAlive(first) ? first->get_gameObject() : nullptr;
    secondState = IsAlive(second) ? second->get_gameObject() : nullptr;
    HideAll();
}

void PartRevealBox::ShowFirstState()
{
    SetShown(secondState, false);
    SetShown(firstState, true);
}

void PartRevealBox::ShowSecondState()
{
    SetShown(firstState, false);
    SetShown(secondState, true);
}

void PartRevealBox::HideAll()
{
    SetShown(secondState, false);
    SetShown(firstState, false);
}

void PartRevealBox::AddCopy(GameObject* copy, Vector3 position, float scale)
{
    // The parent is set first because the position and scale below are meant relative to the
    // container.
    copy->get_transform()->set_parent(container->get_transform());
    SwapMaterial(copy);
    copy->get_transform()->set_localPosition(position);
    copy->get_transform()->set_localScale(Vector3::get_one() * scale);
}

// Needs Awake to have run, and the container to exist; the cover and the effect may be missing.
// Each call adds its copies to what the container already holds and restarts both countdowns.
void PartRevealBox::Build(int32_t partType)
{
    container = Under(LevelResultNames::kBoxContainer);
    cover = Under(LevelResultNames::kBoxCover);
    effect = Under(LevelResultNames::kBoxEffect);
    if (!IsAlive(container))
        Managed::RaiseNullReference("PartRevealBox: no container under the second state");
    // The backdrop copies all share one position and scale, at depth 0.1, while the part sits at
    // depth 0.
    for (int32_t i = 0; i < kBackdropCopies; ++i)
        AddCopy(Managed::As<GameObject>(ZozezEngine::Object::Instantiate(backdropPrefab)),
                Vector3(0.0F, 0.0F, kBackdropDepth), kBackdropScale);
    GameObject* part = Data()->GetPart(partType);
    if (!IsAlive(part))
        Managed::RaiseNullReference("PartRevealBox: the game data has no prefab of that part");
    AddCopy(BuildModeUi::MakePartIcon(part), Vector3::get_zero(), kPartScale);
    // Both countdowns start now and run independently. The flags, not the remaining times, tell
    // Update whether there is still something to do.
    openPending = true;
    openDelay = kOpenDelay;
    effectPending = true;
    effectDelay = kEffectDelay;
}

void PartRevealBox::Update()
{
    if (openPending)
    {
        openDelay -= ZozezEngine::Time::get_deltaTime();
        if (openDelay <= 0.0F)
        {
            // Cleared before the actions, so the opening happens once even though the delay stays
            // at or below zero.
            openPending = false;
            if (IsAlive(container))
            {
                GameData* data = Data();
                // Without a clip or a sound manager the box opens silently; the animation does not
                // depend on the sound.
                if (IsAlive(data) && IsAlive(data->unlockClip) && SoundManager::get_IsInstantiated())
                    SoundManager::get_Instance()->PlayClipOverload(data->unlockClip);
                if (auto* animation = container->GetComponent<ZozezEngine::Animation>(); IsAlive(animation))
                {
                    animation->Play();
                    // Remembered so that Update can track its time and OnEnable can resume it.
                    playingAnimation = animation;
                }
            }
            // Stands apart from the container test, so the cover goes away even if the container
            // has been destroyed.
            if (IsAlive(cover))
                if (auto* renderer = cover->GetComponent<ZozezEngine::Renderer>(); IsAlive(renderer))
                    renderer->set_enabled(false);
        }
    }
    if (effectPending)
    {
        effectDelay -= ZozezEngine::Time::get_deltaTime();
        if (effectDelay <= 0.0F)
        {
            effectPending = false;
            if (IsAlive(effect))
                if (auto* particles = effect->GetComponent<ZozezEngine::ParticleSystem>(); IsAlive(particles))
                    particles->Play();
        }
    }
    if (IsAlive(playingAnimation))
    {
        // Once the animation has ended it is forgotten, so enabling the box later does not replay
        // it. Until then its time is recorded each frame.
        if (!playingAnimation->get_isPlaying())
            playingAnimation = nullptr;
        else if (ZozezEngine::AnimationState* state = DefaultState(playingAnimation))
            animationTime = state->get_time();
    }
}

// Does nothing when no opening was under way, as on the first enable. An animation last recorded
// at 0.6 s is started again and put back to 0.6 s. The countdowns need no such help: their fields
// keep their values while Update is not running.
void PartRevealBox::OnEnable()
{
    if (!IsAlive(playingAnimation))
        return;
    playingAnimation->Play();
    if (ZozezEngine::AnimationState* state = DefaultState(playingAnimation))
        state->set_time(animationTime);
}
