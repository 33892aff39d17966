/*
 * Carries out what follows when a box is collected: stored box state, currency, a granted part,
 * notices to subscribers or a picked event. Both rewarding kinds enter through OnCollected, go
 * through BoxRewards::PayOnce first and raise their delegates last, while the level collectible
 * just sends its event. What a box has already given is kept in GameProgress under the current
 * level's name and the box's progressName, so the stored state decides whether a collection still
 * pays. The model a pickup reveals is built ahead of time by BuildPartVisual and waits with its
 * renderer off until OnCollected shows it.
 */
#include "game/levels/PartBoxes.h"

#include "game/core/LevelCodes.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/flow/ConfigData.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/HudDelegates.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/PickupEffects.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <string>

using ZozezEngine::Vector3;

namespace
{
// The managers the boxes read are the game's own: a missing one ends the call.
template <class T> T* Needed(T* manager, const char* what)
{
    // Callers chain straight onto the returned pointer, which relies on the raise not coming back
    // here.
    if (!ZozezEngine::IsAlive(manager))
        Managed::RaiseNullReference((std::string("PartBox: no ") + what).c_str());
    return manager;
}

System::String* CurrentLevel()
{
    return Needed(GameFlow::get_Instance(), "game flow")->get_CurrentLevelName();
}

// The naming rule of rewarding boxes: the parent's name when it holds the marker, the box's
// own under the group; otherwise the box hides and takes no part in the level.
System::String* ProgressNameOf(PartBox* box, const char* marker, const char* group)
{
    ZozezEngine::Transform* parent = box->get_transform()->get_parent();
    if (ZozezEngine::IsAlive(parent))
    {
        const std::string name = Managed::ToUtf8(parent->get_name());
        // The marker may stand anywhere in the parent's name, while the group name has to match in
        // full. Below a marked parent the box is stored under the parent's name, so two boxes
        // there would share one state; below the group each box needs a distinct name of its own.
        if (name.find(marker) != std::string::npos)
            return parent->get_name();
        if (name == group)
            return box->get_name();
    }
    // Reached without a parent as well as under an unrelated one. Asking for the name therefore
    // has a side effect: the box is hidden through the dispatching SetHidden, so a subclass
    // override runs too.
    box->SetHidden(true);
    return Managed::NewString("");
}

int32_t ConfiguredReward()
{
    ConfigData* config = Needed(ConfigData::get_Instance(), "configuration");
    return config->GetValue<int32_t>(Managed::NewString(LevelNames::kRewardSection),
                                     Managed::NewString(LevelNames::kRewardKey));
}

bool BoostActive()
{
    return Needed(Cooldown::get_Instance(), "currency boost")->get_IsActive();
}

bool TextOptionA()
{
    return Needed(GameSettings::get_Instance(), "settings")->IsTextOptionA();
}

void RaisePlain(System::MulticastDelegate* handlers)
{
    // A null delegate means that nobody has subscribed. The notices take no parameters, hence the
    // null argument list.
    if (handlers != nullptr)
        Managed::InvokeDelegate(handlers, nullptr);
}
} // namespace

// Works from the stored state: 0 and 1 may still be paid, anything else ends the call. A box
// recorded without payment stays at 1 and can pay on a later collection, once a positive reward is
// configured and the text option is off.
void BoxRewards::PayOnce(PartBox* box, const char* analyticsSource)
{
    System::String* level = CurrentLevel();
    const int32_t state = GameProgress::GetBoxState(level, box->progressName);
    if (state != 0 && state != 1)
        return;
    const int32_t reward = ConfiguredReward();
    if (reward > 0 && !TextOptionA())
    {
        // The state is stored before the currency is added, so a second call for the same box and
        // level finds it paid and returns above.
        GameProgress::SetBoxState(level, box->progressName, true);
        // With a configured reward of 5 the amount is 5, or 10 under the boost. The same figure
        // goes to the balance, the analytics and the number of effects, so the three agree.
        const int32_t amount = BoostActive() ? reward * 2 : reward;
        GameProgress::AddCurrency(amount);
        LevelAnalytics::ReportCurrencyChange(Managed::NewString(analyticsSource), amount);
        // One unit against the forward axis from the box, which is a smaller z.
        const Vector3 at = box->get_transform()->get_position() - Vector3::get_forward();
        // One effect for each unit of currency, all at the same point; the running index 0, 1, 2
        // and so on is the only thing that differs between them.
        for (int32_t i = 0; i < amount; ++i)
            PickupEffectSpawner::Spawn(at.x, at.y, at.z, static_cast<float>(i));
    }
    else if (state == 0)
    {
        // Only an untouched box is recorded as found; one already in state 1 needs no second
        // write.
        GameProgress::SetBoxState(level, box->progressName, false);
    }
}

// ---- CollectiblePickup ----

void CollectiblePickup::add_AnyCollected(PickupNotice* h)
{
    HudEvents::Add(AnyCollected, h);
}
void CollectiblePickup::remove_AnyCollected(PickupNotice* h)
{
    HudEvents::Remove(AnyCollected, h);
}
void CollectiblePickup::add_Collected(PartBoxHandler* h)
{
    HudEvents::Add(collectedHandlers, h);
}
void CollectiblePickup::remove_Collected(PartBoxHandler* h)
{
    HudEvents::Remove(collectedHandlers, h);
}

System::String* CollectiblePickup::get_ProgressName()
{
    return ProgressNameOf(this, LevelNames::kPartBoxMarker, LevelNames::kPartBoxGroup);
}

// The key is built from the part type and not from the box, so all boxes of one type share a
// single stored hint flag.
System::String* CollectiblePickup::get_HintKey()
{
    return Managed::NewString(
        (std::string(LevelNames::kPartHintPrefix) + Managed::ToUtf8(ContraptionPart::PartTypeName(partType))).c_str());
}

void CollectiblePickup::BuildPartVisual()
{
    GameData* data = Needed(GameBehaviour::get_GameData(), "game data");
    if (data->partPrefabs == nullptr)
        Managed::RaiseNullReference("PartBox: the game data has no part list");
    // The loop does not stop at the first match. Each further prefab of the type adds another
    // visual under the same holder, and partVisual ends up pointing to the last one, which is the
    // one OnCollected reveals.
    for (ZozezEngine::GameObject* prefab : *data->partPrefabs)
    {
        if (!ZozezEngine::IsAlive(prefab))
            continue;
        auto* part = prefab->GetComponent<ContraptionPart>();
        if (!ZozezEngine::IsAlive(part) || part->partType != partType)
            continue;
        // Created on the first match only, so a type without a prefab leaves both the holder and
        // partVisual unset.
        if (!ZozezEngine::IsAlive(visualHolder))
        {
            char name[64];
            std::snprintf(name, sizeof name, LevelNames::kPartVisualHolderFormat, partType);
            visualHolder = ZozezEngine::GameObject::New(name);
        }
        // The part's visual is its prefab's first child.
        ZozezEngine::Transform* prefabTransform = prefab->get_transform();
        if (prefabTransform->get_childCount() == 0)
            continue;
        auto* visual = ZozezEngine::Object::Instantiate(prefabTransform->GetChild(0)->get_gameObject());
        visual->set_layer(get_gameObject()->get_layer());
        partVisual = visual->get_transform();
        visual->set_name(Managed::NewString(LevelNames::kPartVisualName));
        partVisual->set_parent(visualHolder->get_transform());
        // Position and rotation are reset after parenting because they are relative to the holder;
        // OnCollected then has to move only the holder to place the model.
        partVisual->set_localPosition(Vector3());
        partVisual->set_localRotation(ZozezEngine::Quaternion::get_identity());
        auto* renderer = visual->GetComponent<ZozezEngine::Renderer>();
        if (ZozezEngine::IsAlive(renderer))
            renderer->set_enabled(false);
        if (ZozezEngine::IsAlive(revealClip))
        {
            auto* animation = visual->AddComponent<ZozezEngine::Animation>();
            // Keeps the clip from running at start-up, while the model is still invisible;
            // OnCollected starts it by the clip's name.
            animation->set_playAutomatically(false);
            animation->AddClip(revealClip, revealClip->get_name());
        }
    }
}

void CollectiblePickup::OnCollected()
{
    // Stands outside the foundBefore test, so a box found earlier without payment can still pay
    // now.
    BoxRewards::PayOnce(this, LevelNames::kPartBoxSource);
    if (!foundBefore)
    {
        System::String* level = CurrentLevel();
        GameProgress::MarkBoxOpened(level, progressName);
        GameProgress::GrantPart(level, partType, partAmount, true);
        if (ZozezEngine::IsAlive(partVisual))
        {
            // A live partVisual implies that BuildPartVisual made the holder. It goes two units
            // against the forward axis from the box, one further than the currency effects.
            visualHolder->get_transform()->set_position(get_transform()->get_position() -
                                                        Vector3::get_forward() * 2.0F);
            auto* renderer = partVisual->GetComponent<ZozezEngine::Renderer>();
            if (ZozezEngine::IsAlive(renderer))
                renderer->set_enabled(true);
            auto* animation = partVisual->GetComponent<ZozezEngine::Animation>();
            if (ZozezEngine::IsAlive(animation) && ZozezEngine::IsAlive(revealClip))
                animation->Play(revealClip->get_name());
        }
        // The flag defaults to false when nothing is stored, so the first find of a type arms the
        // offer. It is only armed here and is sent by OnGameEvent once the player is back to
        // building.
        if (ZozezEngine::IsAlive(hintSubject))
            hintPending = !GameProgress::GetBool(get_HintKey(), false, ProgressTarget::Local, nullptr);
    }
    // Subscribers are told of each collection, including those of boxes found before. They run
    // after the part is granted and the hint armed, so they see the finished state.
    RaisePlain(AnyCollected);
    if (collectedHandlers != nullptr)
    {
        void* args[] = {this};
        Managed::InvokeDelegate(collectedHandlers, args);
    }
}

void CollectiblePickup::OnGameEvent(GameEvent e)
{
    OnGameEventBase(e);
    if (!hintPending || e.code != GameEventCode::BackToBuilding)
        return;
    // The subject is put in place before the event goes out, so a listener of HintOffer can
    // already read it from the level manager.
    Needed(GameBehaviour::get_LevelManager(), "level manager")->hintSubjectSlot = hintSubject;
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::HintOffer));
    // Storing the flag stops later finds of this part type from arming the offer; clearing
    // hintPending stops this box from repeating it on the next return to building.
    GameProgress::SetBool(get_HintKey(), true, ProgressTarget::Local);
    hintPending = false;
}

// ---- CurrencyBox ----

void CurrencyBox::add_AnyCollected(CurrencyBoxNotice* h)
{
    HudEvents::Add(AnyCollected, h);
}
void CurrencyBox::remove_AnyCollected(CurrencyBoxNotice* h)
{
    HudEvents::Remove(AnyCollected, h);
}
void CurrencyBox::add_Collected(CurrencyBoxNotice* h)
{
    HudEvents::Add(collectedNotices, h);
}
void CurrencyBox::remove_Collected(CurrencyBoxNotice* h)
{
    HudEvents::Remove(collectedNotices, h);
}

System::String* CurrencyBox::get_ProgressName()
{
    return ProgressNameOf(this, LevelNames::kCurrencyBoxMarker, LevelNames::kCurrencyBoxGroup);
}

void CurrencyBox::OnCollected()
{
    BoxRewards::PayOnce(this, LevelNames::kCurrencyBoxSource);
    // Both notices go out whether or not PayOnce paid anything, first the one shared by all
    // currency boxes, then this box's own.
    RaisePlain(AnyCollected);
    RaisePlain(collectedNotices);
}

// ---- CollectibleSpawnPoint ----

void CollectibleSpawnPoint::OnDrawGizmos()
{
    // With the object's matrix set, the cube's numbers are local, so it follows the object's
    // position, rotation and scale. A centre at y 0.5 with height 1 spans y 0 to 1, which puts its
    // base on the point.
    ZozezEngine::Gizmos::set_matrix(get_transform()->get_localToWorldMatrix());
    ZozezEngine::Gizmos::set_color(gizmoFlag ? ZozezEngine::Color(1.0F, 1.05F, 0.0F, 0.6F)
                                             : ZozezEngine::Color(1.0F, 0.5F, 0.15F, 0.6F));
    ZozezEngine::Gizmos::DrawCube(Vector3(0.0F, 0.5F, 0.0F), Vector3(1.0F, 1.0F, 1.0F));
}

// ---- LevelCollectible ----

void LevelCollectible::SpawnVisual()
{
    ZozezEngine::Transform* t = get_transform();
    // Any existing child counts as the visual, so a second call adds nothing.
    if (!ZozezEngine::IsAlive(visualPrefab) || t->get_childCount() > 0)
        return;
    ZozezEngine::Transform* prefab = visualPrefab->get_transform();
    // The prefab's own offset is added in world axes, without being turned by this object's
    // rotation. Parenting comes afterwards and keeps the world pose computed here.
    auto* visual = ZozezEngine::Object::Instantiate(visualPrefab, t->get_position() + prefab->get_localPosition(),
                                                    prefab->get_localRotation() * t->get_rotation());
    visual->get_transform()->set_parent(t);
}

void LevelCollectible::Collect()
{
    LevelSoundSet* sounds = LevelSoundSet::Get();
    // Without a sound set the collection still runs, with a null clip.
    CollectWithClip(sounds != nullptr ? sounds->collectibleCollected : nullptr);
}

void LevelCollectible::OnCollected()
{
    EventDispatcher<CollectiblePickedEvent>::Send(CollectiblePickedEvent(this));
}
