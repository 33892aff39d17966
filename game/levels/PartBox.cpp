/*
 * Implements a box that a contraption part collects by touching its trigger, and that hides rather
 * than being destroyed so it can return. OnTriggerEnter decides whether the touch counts, Collect
 * leads to CollectWithClip, and SetHidden switches visuals, colliders and body together. For
 * tracked kinds, game events re-read the saved progress and may show the box again in its found
 * look. Several steps first offer the call to LevelOverrides and run the matching Base method when
 * that returns false, so internal calls should use the plain names to keep overrides working.
 */
#include "game/levels/PartBox.h"

#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/BoxMaterialCatalog.h"
#include "game/hud/SoundManager.h"
#include "game/levels/BreakableObject.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelObjectEvents.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LevelTriggerBase.h"
#include "game/levels/PartBoxes.h"
#include "game/levels/detail/Overrides.h"
#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
Managed::Class* BoxClass()
{
    return Managed::ClassOf<PartBox>();
}

// Renderers, active states and animations of every descendant, depth first.
void ShowDescendants(ZozezEngine::Transform* t, bool shown)
{
    // The object passed in is not touched, just what lies below it; SetHiddenBase treats the box's
    // own renderer itself and leaves its object active.
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::Transform* child = t->GetChild(i);
        auto* renderer = child->GetComponent<ZozezEngine::Renderer>();
        if (ZozezEngine::IsAlive(renderer))
            renderer->set_enabled(shown);
        child->get_gameObject()->SetActive(shown);
        ShowDescendants(child, shown);
    }
}

void EnableAnimations(ZozezEngine::Transform* t, bool on)
{
    // Unlike ShowDescendants, this includes the object passed in.
    auto* animation = t->GetComponent<ZozezEngine::Animation>();
    if (ZozezEngine::IsAlive(animation))
        animation->set_enabled(on);
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        EnableAnimations(t->GetChild(i), on);
}
} // namespace

EventDispatcher<GameEvent>::Handler* PartBox::GameEventHandler()
{
    // Subscribe and Unsubscribe both build their handler here, so they name the same target and
    // method. The name is text: renaming OnGameEvent means changing it too.
    return EventDispatcher<GameEvent>::MakeHandler(this, "OnGameEvent");
}

bool PartBox::IsTrackedKind()
{
    // Decided by the runtime type; for other boxes OnGameEventBase and RefreshFoundState return at
    // once.
    return Managed::As<CollectiblePickup>(this) != nullptr || Managed::As<CurrencyBox>(this) != nullptr;
}

void PartBox::Start()
{
    startPosition = get_transform()->get_position();
    positionSaved = true;
    // Set before the found state is refreshed, because showing a box again reads isBreakable to
    // choose its physics mode.
    isBreakable = ZozezEngine::IsAlive(GetComponent<BreakableObject>());
    tracksProgress = IsTrackedKind();
    if (tracksProgress)
    {
        progressName = get_ProgressName();
        RefreshFoundState();
    }
    // Subscribed for untracked kinds as well, so an override of OnGameEvent can still react.
    EventDispatcher<GameEvent>::Subscribe(GameEventHandler());
}

void PartBox::OnDestroy()
{
    EventDispatcher<GameEvent>::Unsubscribe(GameEventHandler());
}

void PartBox::RefreshFoundState()
{
    if (!tracksProgress)
        return;
    // With a name of length zero no lookup is made and foundBefore keeps its value.
    if (Managed::GetStringLength(progressName) > 0)
    {
        System::String* level =
            GameFlow::get_IsInstantiated() ? GameFlow::get_Instance()->get_CurrentLevelName() : nullptr;
        foundBefore = GameProgress::IsBoxFound(level, progressName);
    }
    if (foundBefore)
        ShowAsFound();
}

void PartBox::ShowAsFound()
{
    auto* renderer = GetComponent<ZozezEngine::Renderer>();
    // A box without its own renderer stops here, so it is not brought back from hiding either.
    if (!ZozezEngine::IsAlive(renderer))
        return;
    ZozezEngine::Material* current = renderer->get_sharedMaterial();
    const std::string name = ZozezEngine::IsAlive(current) ? Managed::ToUtf8(current->get_name()) : std::string();
    // rfind with position 0 can match just at the start, which makes this a prefix test: material
    // names beginning with the marked prefix use found material 1, others and a missing material
    // use 0.
    const int32_t index = name.rfind(LevelNames::kMarkedBoxMaterialPrefix, 0) == 0 ? 1 : 0;
    BoxMaterialCatalog* catalog = BoxMaterialCatalog::get_Instance();
    if (catalog != nullptr)
        renderer->set_sharedMaterial(catalog->GetFoundMaterial(index));
    ZozezEngine::Transform* marker = get_transform()->Find(Managed::NewString(LevelNames::kBoxMarkerChild));
    if (ZozezEngine::IsAlive(marker))
        marker->get_gameObject()->SetActive(false);
    if (hidden)
        SetHidden(false);
}

void PartBox::SetHidden(bool value)
{
    if (!LevelOverrides::Run<void>(this, BoxClass(), "SetHidden", nullptr, value))
        SetHiddenBase(value);
}

// Hides or shows the box as a whole. hidden and collected change together, so showing a box also
// makes it collectable again.
void PartBox::SetHiddenBase(bool value)
{
    auto* renderer = GetComponent<ZozezEngine::Renderer>();
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(!value);
    ShowDescendants(get_transform(), !value);
    hidden = value;
    collected = value;
    EnableAnimations(get_transform(), !value);
    auto* colliders = get_gameObject()->GetComponents(ZozezEngine::TypeOf<ZozezEngine::BoxCollider>());
    // Disabled box colliders raise no further trigger contacts while the box is hidden.
    for (int32_t i = 0; colliders != nullptr && i < colliders->m_Length; ++i)
        static_cast<ZozezEngine::Collider*>((*colliders)[i])->set_enabled(!value);
    auto* body = GetComponent<ZozezEngine::Rigidbody>();
    if (ZozezEngine::IsAlive(body))
    {
        // Only a shown, breakable box is left to physics; hidden or unbreakable ones stay
        // kinematic. For example, value false with isBreakable true gives false.
        body->set_isKinematic(value || !isBreakable);
        body->set_detectCollisions(!value);
    }
}

bool PartBox::get_IsSpent()
{
    bool result = false;
    // result holds an answer only when Run returns true; otherwise the base value is used.
    if (LevelOverrides::Run<bool>(this, BoxClass(), "get_IsSpent", &result))
        return result;
    return get_IsSpentBase();
}

void PartBox::Collect()
{
    if (!LevelOverrides::Run<void>(this, BoxClass(), "Collect", nullptr))
        CollectBase();
}

void PartBox::CollectBase()
{
    LevelSoundSet* sounds = LevelSoundSet::Get();
    // Without a sound set the box is still collected, just silently.
    CollectWithClip(sounds != nullptr ? sounds->boxCollected : nullptr);
}

// The common path for collecting with a chosen clip. A second contact in the same step returns at
// the first test, so effect, sound and signal happen once per collection.
void PartBox::CollectWithClip(ZozezEngine::AudioClip* clip)
{
    if (collected)
        return;
    ZozezEngine::Transform* t = get_transform();
    if (ZozezEngine::IsAlive(effectPrefab))
        ZozezEngine::Object::Instantiate(effectPrefab, t->get_position(), t->get_rotation());
    if (ZozezEngine::IsAlive(clip) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipOverload(clip);
    // Set here although SetHiddenBase sets it too, since an override of SetHidden need not do so.
    collected = true;
    SetHidden(true);
    EventDispatcher<ItemCollectedSignal>::Send(ItemCollectedSignal());
    // Runs last, when the box is already hidden and the signal has been sent.
    OnCollected();
}

void PartBox::OnCollected()
{
    if (!LevelOverrides::Run<void>(this, BoxClass(), "OnCollected", nullptr))
        OnCollectedBase();
}

void PartBox::OnGameEvent(GameEvent e)
{
    if (!LevelOverrides::Run<void>(this, BoxClass(), "OnGameEvent", nullptr, e))
        OnGameEventBase(e);
}

void PartBox::OnGameEventBase(GameEvent e)
{
    if (!tracksProgress)
        return;
    auto* body = GetComponent<ZozezEngine::Rigidbody>();
    if (e.code == GameEventCode::BackToBuilding && hidden)
    {
        // Shows the box again if progress now lists it as found; otherwise it stays hidden and the
        // method ends below.
        RefreshFoundState();
        if (ZozezEngine::IsAlive(body))
            body->set_isKinematic(true);
        if (hidden)
            return;
    }
    // Play releases the breakable boxes that are visible; hidden ones keep their kinematic body.
    if (e.code == GameEventCode::Play && !hidden && isBreakable)
    {
        if (!ZozezEngine::IsAlive(body))
            Managed::RaiseNullReference("PartBox: a breakable box without its body");
        body->set_isKinematic(false);
    }
}

System::String* PartBox::get_ProgressName()
{
    System::String* result = nullptr;
    if (LevelOverrides::Run<System::String*>(this, BoxClass(), "get_ProgressName", &result))
        return result;
    return get_ProgressNameBase();
}

System::String* PartBox::get_ProgressNameBase()
{
    return Managed::NewString("");
}

ContraptionPart* PartBox::FindPartInParents(ZozezEngine::Collider* collider)
{
    return LevelTriggerBase::FindPartInParents(collider);
}

void PartBox::OnTriggerEnter(ZozezEngine::Collider* collider)
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    // When there is no live level manager, the completed test is skipped and the touch can still
    // count.
    if (hidden || (ZozezEngine::IsAlive(level) && level->get_GameState() == LevelState::Completed))
        return;
    ContraptionPart* part = FindPartInParents(collider);
    if (part == nullptr)
        return;
    Contraption* running = LevelTriggerBase::RunningContraption();
    if (running == nullptr)
        return;
    // Connections may have changed since the last update, so the groups are refreshed before the
    // membership tests below.
    running->UpdateConnectedGroups();
    ContraptionPart* main = running->FindPartOfType10();
    // One of three conditions is enough: the part is in the main group, it has the
    // kTypeAlwaysCopied type, or GroupPartNear accepts it relative to main. The last is tried just
    // when main is alive.
    const bool qualifies = running->IsInMainGroup(part, collider) ||
                           part->partType == ContraptionPart::kTypeAlwaysCopied ||
                           (ZozezEngine::IsAlive(main) && LevelTriggerBase::GroupPartNear(running, part, main));
    if (qualifies)
        Collect();
}

void PartBox::ResetPosition()
{
    // positionSaved guards against a call before Start, when startPosition has not been read yet;
    // a collected box is left where it is.
    if (positionSaved && !collected)
        get_transform()->set_position(startPosition);
}

void PartBox::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // The box is found through trigger contacts, and SetHiddenBase switches colliders of this
    // type, so the object needs one.
    ZozezEngine::RequireComponent::Init<ZozezEngine::BoxCollider>(attribute);
}
