/*
 * Copies a built contraption, sets it going, advances it frame by frame, and can freeze and resume
 * it. CreateDataset does the set-up: it orders and collects the parts, fills the grid and the
 * dataset, joins the parts and sets isRunning as its last step. Update does nothing until that
 * flag is set; Freeze clears it and stores the velocities that Unfreeze gives back. Hiding and
 * showing share inactiveAtHide, which remembers the objects that were off before the hide.
 */
#include "game/core/contraption/Contraption.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/contraption/JointLock.h"
#include "game/hud/InputLock.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/LevelDataLoader.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <vector>

namespace
{
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;


// The components of the type on the active objects of the hierarchy, depth first in child
// order (the engine's children search).
template <class T> Managed::Array<ZozezEngine::Component*>* InHierarchy(ZozezEngine::GameObject* root)
{
    return root->GetComponentsInternal(ZozezEngine::TypeOf<T>(), false, true, false, false);
}
} // namespace

namespace
{
// The defaulted comparison goes through the fields as declared, so their order is the sort order:
// y decides first, then x, type, rotation and flip. A part at x 5, y 0 comes before one at x 0, y
// 1.
struct CellOrderKey
{
    int32_t y;
    int32_t x;
    int32_t partType;
    int32_t rotation;
    bool flipped;
    auto operator<=>(const CellOrderKey&) const = default;
};

CellOrderKey CellOrderOf(ContraptionPart* part)
{
    const Vector3 local = part->get_transform()->get_localPosition();
    return {static_cast<int32_t>(ZozezEngine::Mathf::Round(local.y)),
            static_cast<int32_t>(ZozezEngine::Mathf::Round(local.x)), part->partType, part->rotation, part->flipped};
}
} // namespace

void Contraption::OrderPartsByCell()
{
    ZozezEngine::Transform* root = get_transform();
    struct Keyed
    {
        CellOrderKey key;
        ContraptionPart* part;
        int32_t sibling;
    };
    // Filled and read before any transform moves (a move's messages may order another
    // contraption), so one list a thread serves.
    thread_local std::vector<Keyed> keyed;
    keyed.clear();
    const int32_t childCount = root->get_childCount();
    for (int32_t i = 0; i < childCount; ++i)
    {
        auto* part = root->GetChild(i)->GetComponent<ContraptionPart>();
        if (IsAlive(part))
            keyed.push_back({CellOrderOf(part), part, i});
    }
    // Parts of equal keys keep their sibling order; a build copied from an ordered one is in
    // order already.
    const auto before = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    if (!std::is_sorted(keyed.begin(), keyed.end(), before))
        std::stable_sort(keyed.begin(), keyed.end(), before);
    // In place means that the parts hold sibling slots 0, 1, 2 and so on without a gap. With a
    // child that is no part in slot 0 and a part in slot 1, the check fails and the part moves to
    // the front.
    bool inPlace = true;
    for (size_t i = 0; i < keyed.size() && inPlace; ++i)
        inPlace = keyed[i].sibling == static_cast<int32_t>(i);
    std::vector<ContraptionPart*> moved;
    if (!inPlace) // else the parts already lead in cell order: nothing moves
    {
        moved.reserve(keyed.size());
        for (const Keyed& entry : keyed)
            moved.push_back(entry.part);
    }
    keyed.clear(); // no part outlives the call in the kept list
    // Going from last to first leaves moved[0] in front: for B, A the loop puts A first and then B
    // ahead of it. Children that are not parts end up behind the parts.
    for (size_t i = moved.size(); i-- > 0;)
        moved[i]->get_transform()->SetAsFirstSibling();
}

Contraption* Contraption::Clone()
{
    // Ordering comes before the copy, so source and copy share one child order. It moves the
    // children of the source itself.
    OrderPartsByCell();
    // The engine wakes a copy's objects in the order their sources were made, the order the
    // parts were placed in; a copy made inactive wakes when CopyActiveStates activates it,
    // in the order of its hierarchy.
    ZozezEngine::GameObject* source = get_gameObject();
    ZozezEngine::Object* made = ZozezEngine::Object::InstantiateInactive(source);
    auto* copy = Managed::IsInstance<ZozezEngine::GameObject>(made) ? static_cast<ZozezEngine::GameObject*>(made)
                                                                     : nullptr;
    if (copy == nullptr)
        Managed::RaiseNullReference();
    CopyActiveStates(source, copy);
    return copy->GetComponent<Contraption>();
}

namespace
{
// SetActiveRecursive that notes (hiding) or keeps (showing) the objects in inactiveAtHide.
void SetActiveNoting(ZozezEngine::Transform* transform, bool active, Contraption::HoldMap* inactiveAtHide)
{
    ZozezEngine::GameObject* object = transform->get_gameObject();
    const int32_t id = object->GetInstanceID();
    // Showing turns an object on if there is no map, if its own flag is already on, or if the map
    // does not list it. A listed object that is still off stays off, but its children are visited
    // all the same.
    if (active && (inactiveAtHide == nullptr || object->get_activeSelf() || !inactiveAtHide->ContainsKey(id)))
        object->SetActive(true);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetActiveNoting(transform->GetChild(i), active, inactiveAtHide);
    // Hiding works from the children up. The note must be taken before SetActive(false), since
    // afterwards the object reads as inactive whatever it was before.
    if (!active)
    {
        if (inactiveAtHide != nullptr && !object->get_activeSelf())
            inactiveAtHide->set_Item(id, true);
        object->SetActive(false);
    }
}
} // namespace

// Children are paired by index, so both hierarchies need the same shape and child order. A parent
// gets its state before its children do.
void Contraption::CopyActiveStates(ZozezEngine::GameObject* source, ZozezEngine::GameObject* copy)
{
    copy->SetActive(source->get_activeSelf());
    ZozezEngine::Transform* from = source->get_transform();
    ZozezEngine::Transform* to = copy->get_transform();
    for (int32_t i = 0; i < from->get_childCount(); ++i)
        CopyActiveStates(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

void Contraption::SetHierarchyActive(bool active)
{
    // Hiding a shown hierarchy notes the objects that were already inactive (hiding it again
    // keeps that note); showing a hidden one leaves those still inactive as they were, and
    // showing a shown one changes nothing, so part children kept hidden stay hidden.
    const bool shown = get_gameObject()->get_activeSelf();
    if (active && shown)
        return;
    if (!active && shown)
        inactiveAtHide->Clear();
    // The map is withheld only when a hidden hierarchy is hidden again. The objects hidden the
    // first time are off by then, and noting them would keep them hidden at the next show.
    SetActiveNoting(get_transform(), active, active || shown ? inactiveAtHide : nullptr);
    if (active)
        inactiveAtHide->Clear();
}

// Without a map nothing is kept back: showing also turns on objects that were inactive before.
void Contraption::SetActiveRecursive(ZozezEngine::Transform* transform, bool active)
{
    SetActiveNoting(transform, active, nullptr);
}

void Contraption::CreateDataset()
{
    using namespace ZozezEngine;
    const GameLinks::LevelSearchScope levelSearch;
    jointBroken = false;
    Rigidbody* root = get_gameObject()->GetComponent<Rigidbody>();
    if (!IsAlive(root))
        Managed::RaiseNullReference();
    root->set_isKinematic(false);
    root->set_useGravity(false);
    root->set_interpolation(RigidbodyInterpolation::Interpolate);
    stillTime = 0.0F;

    // A contraption set going without a copy is put in cell order here.
    OrderPartsByCell();
    Managed::Array<Component*>* found = InHierarchy<ContraptionPart>(get_gameObject());
    parts = PartList::New(found != nullptr ? found->Length() : 0);
    for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        parts->Add(static_cast<ContraptionPart*>((*found)[i]));
    ropes->Clear();
    totalWeight = 0.0F;
    pendingCount = 0;

    System::String* runningTag = Managed::NewString(ContraptionNames::kRunningPartTag);
    // The grid is filled in a pass of its own, so that the parts have their cells before the first
    // JoinPart call in the next loop. An enclosing part is entered after the part inside it, at
    // the same coordinates.
    for (ContraptionPart* part : *parts)
    {
        const Vector3 local = part->get_transform()->get_localPosition();
        const int32_t x = static_cast<int32_t>(Mathf::Round(local.x));
        const int32_t y = static_cast<int32_t>(Mathf::Round(local.y));
        SetCell(x, y, part);
        if (IsAlive(part->enclosingPart))
            SetCell(x, y, part->enclosingPart);
        if (part->IsCountedPart())
            countedParts->Add(part);
        part->get_gameObject()->set_tag(runningTag);
        Transform* transform = part->get_transform();
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            transform->GetChild(i)->get_gameObject()->set_tag(runningTag);
        if (part->partType == ContraptionPart::kTypeCentral)
        {
            // With more than one central part, the last in the list stays in both fields.
            focusPart = part;
            centralPart = part;
        }
        totalWeight += part->weight;
    }

    for (ContraptionPart* part : *parts)
    {
        dataset->AddUnit(part->gridX, part->gridY, part->partType, part->rotation, part->flipped);
        part->PrepareBody();
        JoinPart(part);
    }

    // Count is read again on each pass, so parts appended by a callback are visited as well. A
    // part is enabled and linked to this contraption before its OnRunStart runs.
    for (int32_t i = 0; i < parts->Count(); ++i)
    {
        ContraptionPart* part = parts->Get(i);
        part->set_enabled(true);
        part->contraption = this;
        part->OnRunStart();
        part->BuildColliderCopies(false);
    }

    // The parts have been through OnRunStart by now. OnRunReady follows only after the search,
    // clusters, groups and switch counters are done, so a part can rely on those steps there.
    RunSearchToEnd();
    RebuildClusters();
    NotifyGroupsReady();
    RecountSwitchCounters();

    for (int32_t i = 0; i < parts->Count(); ++i)
        parts->Get(i)->OnRunReady();

    // The first counter of the tethered type is the number of parts to share between: with 4, each
    // SetSwing call gets 0.25. Requiring at least 1 also rules out a division by zero.
    Managed::Array<int32_t>* tethered = nullptr;
    attachCounters->TryGetValue(ContraptionPart::kTypeTethered, tethered);
    if (tethered != nullptr && (*tethered)[0] >= 1)
    {
        float share = 1.0F / static_cast<float>((*tethered)[0]);
        const Managed::Method* setSwing = GameLinks::FindGameMethod("TetheredPart", "SetSwing", 1);
        for (int32_t i = 0; i < parts->Count(); ++i)
        {
            ContraptionPart* part = parts->Get(i);
            if (part->partType != ContraptionPart::kTypeTethered)
                continue;
            Component* tether = GameLinks::FamilyComponent(part, "TetheredPart");
            if (tether == nullptr || setSwing == nullptr)
                Managed::RaiseNullReference();
            void* args[] = {&share};
            Managed::InvokeThrowing(setSwing, tether, args);
        }
    }
    isRunning = true;
}

void Contraption::Save()
{
    // Both names are fetched before anything is written: without a level manager they raise, and
    // neither progress nor dataset has been touched.
    System::String* key = GameLinks::LevelContraptionProgressKey();
    System::String* saveName = GameLinks::LevelContraptionSaveName();
    GameLinks::ProgressSetInt(key, 1);
    LevelDataLoader::SaveContraptionDataset(saveName, dataset);
    GameLinks::ProgressSave();
}

void Contraption::Update()
{
    if (!isRunning)
        return;
    if (search != nullptr)
    {
        SearchStep(search);
        if (search->done)
            FinishSearch();
    }
    // stillTime is the unbroken time the central body has spent below a speed of 0.2. At 0.1 for
    // 30 frames of 0.02 s it reaches 0.6; a frame at 0.2 or more, or a missing body, puts it back
    // to 0. Once the central part is gone it keeps its last value.
    if (IsAlive(centralPart))
    {
        ZozezEngine::Rigidbody* body = centralPart->get_Body();
        if (IsAlive(body) && body->get_velocity().get_magnitude() < 0.2F)
            stillTime += ZozezEngine::Time::get_deltaTime();
        else
            stillTime = 0.0F;
    }
    HandleTouches();
}

void Contraption::HandleTouches()
{
    const int32_t count = InputLock::GetInputCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const InputRecord input = InputLock::GetInputAt(i);
        if (!input.down || input.overWidget)
            continue;
        if (!IsAlive(sceneCamera))
            Managed::RaiseNullReference();
        const Vector3 point = ScreenToWorldPoint(ZozezEngine::Vector2(input.position.x, input.position.y));
        // The first part in list order that passes the tests takes the touch. A part enclosing a
        // living part is passed over, so the touch can go to the one inside.
        for (ContraptionPart* part : *parts)
        {
            if (!IsAlive(part) || !part->IsHitAt(point) || IsAlive(part->enclosedPart) ||
                part->get_gameObject()->get_layer() == noTouchLayer)
                continue;
            part->ActivateAt(point);
            EventDispatcher<TouchHandledEvent>::Send(TouchHandledEvent{});
            break;
        }
    }
}

void Contraption::Freeze()
{
    using namespace ZozezEngine;
    isRunning = false;
    savedVelocities->Clear();
    Managed::Array<Component*>* bodies = InHierarchy<Rigidbody>(get_gameObject());
    for (int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
    {
        auto* body = static_cast<Rigidbody*>((*bodies)[i]);
        // The velocity is read while the body can still be dynamic, before the switch to kinematic
        // stops its motion.
        savedVelocities->set_Item(body, body->get_velocity());
        body->set_isKinematic(true);
    }
}

void Contraption::Unfreeze()
{
    using namespace ZozezEngine;
    Managed::Array<Component*>* bodies = InHierarchy<Rigidbody>(get_gameObject());
    for (int32_t i = 0; bodies != nullptr && i < bodies->Length(); ++i)
    {
        auto* body = static_cast<Rigidbody*>((*bodies)[i]);
        Vector3 velocity;
        if (!savedVelocities->TryGetValue(body, velocity))
            continue; // made after the freeze: left as it is
        // Dynamic first, then the velocity, since a kinematic body does not move by one.
        body->set_isKinematic(false);
        body->set_velocity(velocity);
    }
    isRunning = true;
}

void Contraption::AddJointLock()
{
    // The component doubles as the mark that the lock was added: sound and achievement come only
    // when it is missing, while Decorate runs on each call.
    if (!IsAlive(get_gameObject()->GetComponent<JointLock>()))
    {
        get_gameObject()->AddComponent<JointLock>();
        GameData* data = get_GameData();
        if (SoundManager::get_IsInstantiated() && data->jointLockClip != nullptr)
            SoundManager::get_Instance()->PlayClipOverload(data->jointLockClip);
        if (GameLinks::HasAchievementManager())
            GameLinks::ReportProgress(ContraptionNames::kJointLockAchievement, 100.0);
    }
    JointLock::Decorate(this);
}
