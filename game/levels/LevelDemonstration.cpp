// The demonstration (states 12 and 19) and reward (state 14) sequences, one step per frame.

#include "game/levels/LevelManager.h"

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameTags.h"
#include "game/core/LevelCodes.h"
#include "game/hud/GameTime.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/LevelNames.h"
#include "game/savedata/ContraptionDataset.h"
#include "game/savedata/Easing.h"
#include "game/savedata/LevelDataLoader.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <cmath>
#include <string>

using ZozezEngine::Vector3;

namespace
{
void SetDemoLoadMode(int32_t mode)
{
    // With no load request in existence the mode change is skipped.
    if (LoadRequest::get_IsInstantiated())
        LoadRequest::get_Instance()->set_Mode(mode);
}

ZozezEngine::GameObject* FindDemoPointer()
{
    return ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kDemoPointer));
}

// The default clip of the object's animation, played at the speed.
void PlayPointerAnimation(ZozezEngine::GameObject* object, float speed)
{
    auto* animation = object->GetComponent<ZozezEngine::Animation>();
    if (!ZozezEngine::IsAlive(animation))
        return;
    // Play starts the default clip; the speed belongs to that clip's state, which is looked up by
    // the clip's name. Without a clip or state the animation keeps the speed it had.
    animation->Play();
    ZozezEngine::AnimationClip* clip = animation->get_clip();
    ZozezEngine::AnimationState* state = ZozezEngine::IsAlive(clip) ? animation->get_Item(clip->get_name()) : nullptr;
    if (state != nullptr)
        state->set_speed(speed);
}

// Accepts a missing object or one without an animation and then does nothing, so the reward box
// can be opened and closed without checks by the caller.
void PlayNamedAnimation(ZozezEngine::GameObject* object, const char* name)
{
    auto* animation = ZozezEngine::IsAlive(object) ? object->GetComponent<ZozezEngine::Animation>() : nullptr;
    if (ZozezEngine::IsAlive(animation))
        animation->Play(Managed::NewString(name));
}

ZozezEngine::Vector3 AtDepth(ZozezEngine::Vector3 v, float z)
{
    return ZozezEngine::Vector3(v.x, v.y, z);
}

// The world position of a part type's inventory slot, or false.
bool InventorySlotPosition(BuildModeUi* ui, int32_t partType, ZozezEngine::Vector3& at)
{
    ZozezEngine::GameObject* slot = ui->GetSlotObject(partType);
    if (!ZozezEngine::IsAlive(slot))
        return false;
    at = slot->get_transform()->get_position();
    return true;
}

// Gives -1 when the prefab is gone or carries no ContraptionPart.
int32_t PrefabPartType(ZozezEngine::GameObject* prefab)
{
    auto* part = ZozezEngine::IsAlive(prefab) ? prefab->GetComponent<ContraptionPart>() : nullptr;
    return ZozezEngine::IsAlive(part) ? part->partType : -1;
}
} // namespace

// Works for one to four points, the size of the work array. For x values 0, 6 and 10 at t 0.5 the
// first pass gives 3 and 8 and the second gives 5.5. The value of t is not clamped, so one outside
// 0 to 1 extrapolates.
ZozezEngine::Vector3 LevelManager::EvaluateCurve(const ZozezEngine::Vector3* points, int32_t count, float t)
{
    // De Casteljau: repeated interpolation between neighbours.
    Vector3 work[4];
    for (int32_t i = 0; i < count && i < 4; ++i)
        work[i] = points[i];
    for (int32_t level = count - 1; level > 0; --level)
        for (int32_t i = 0; i < level; ++i)
            work[i] = work[i] + (work[i + 1] - work[i]) * t;
    return work[0];
}

// Resets everything UpdateDemo keeps between frames, so it can be called in the middle of a
// running demonstration. A missing asset leaves the dataset null, which UpdateDemo reports with an
// exception once the pointer has slid in.
void LevelManager::StartDemo(ZozezEngine::TextAsset* asset)
{
    // Mode 0 holds for the length of the demonstration; UpdateDemo sets 1 when it ends.
    SetDemoLoadMode(0);
    if (ZozezEngine::IsAlive(buildUi))
        buildUi->ClearContraption();
    demoDataset = ZozezEngine::IsAlive(asset) ? LevelDataLoader::LoadContraptionDatasetAsset(asset) : nullptr;
    if (demoDataset != nullptr)
        MoveMainPartUnitLast(demoDataset);
    demoTimer = 0.0F;
    demoTrailTimer = 0.0F;
    demoUnitIndex = 0;
    // Phase 0 slides the pointer in, phase 1 places the units and phase 2 slides the pointer out
    // again.
    demoPhase = 0;
    demoEntry = nullptr;
    // A demonstration started again while an icon flies (the panel's play button stays
    // pressable): the icon would stay where it was left.
    if (ZozezEngine::IsAlive(demoIcon))
        ZozezEngine::Object::Destroy(demoIcon);
    demoIcon = nullptr;
    ZozezEngine::GameObject* pointer = FindDemoPointer();
    if (ZozezEngine::IsAlive(pointer))
        PlayPointerAnimation(pointer, kDemoPointerAnimation);
}

// Swaps the first central part with the last unit, so the order of the others can change: central,
// A, B becomes B, A, central. A central part already at the end swaps with itself, and an empty
// list skips the loop.
void LevelManager::MoveMainPartUnitLast(ContraptionDataset* dataset)
{
    auto* units = dataset->Units;
    const int32_t last = units->Count() - 1;
    for (int32_t i = 0; i <= last; ++i)
    {
        if (units->Get(i)->partType == ContraptionPart::kTypeCentral)
        {
            ContraptionDatasetUnit* unit = units->Get(i);
            units->set_Item(i, units->Get(last));
            units->set_Item(last, unit);
            return;
        }
    }
}

// Advances the demonstration by one frame. When a needed object is missing it logs and returns
// before the timer moves, so the sequence stands still and carries on once the object is there.
void LevelManager::UpdateDemo()
{
    const float delta = ZozezEngine::Time::get_deltaTime();
    // In fast mode the slide and the wait share one value, so placing begins as soon as the
    // pointer has arrived.
    const float slideTime = fastDemo ? fastDemoMoveTime : kDemoSlideTime;
    const float placeWait = fastDemo ? fastDemoMoveTime : kDemoPlaceWait;
    const float stepTime = fastDemo ? fastDemoStepTime : kDemoStepTime;
    ZozezEngine::Camera* camera = GameBehaviour::get_MainCamera();
    if (!ZozezEngine::IsAlive(buildUi) || !ZozezEngine::IsAlive(camera))
    {
        LogMissing(ZozezEngine::IsAlive(buildUi) ? "main camera" : "build interface");
        return;
    }
    ZozezEngine::GameObject* pointer = nullptr;
    ZozezEngine::Camera* interfaceCamera = nullptr;
    // Placing units uses neither the pointer nor the interface camera, so their absence does not
    // hold up phase 1.
    if (demoPhase != 1)
    {
        pointer = FindDemoPointer();
        if (!ZozezEngine::IsAlive(pointer))
        {
            LogMissing(LevelNames::kDemoPointer);
            return;
        }
        // The slides draw the trail through the interface camera.
        interfaceCamera = CameraUtil::FindTaggedCamera();
        if (!ZozezEngine::IsAlive(interfaceCamera))
        {
            LogMissing("interface camera");
            return;
        }
    }
    demoTimer += delta;

    Vector3 origin;
    Vector3 diagonal;
    buildUi->GetFirstGridPoints(origin, diagonal);
    // The difference between the two grid points keeps its signs, which the target below uses for
    // direction; the icon size takes the absolute x.
    const Vector3 cell = diagonal - origin;
    if (demoPhase != 1)
    {
        // The pointer slides between the right screen edge and the grid's right end.
        const Vector3 target(origin.x + cell.x * (static_cast<float>(gridMaxX) + 0.5F), origin.y - cell.y * 0.5F,
                             origin.z);
        // Just the x of this point is used: the right edge of the screen in world units.
        const float right =
            camera->ScreenToWorldPoint(Vector3(static_cast<float>(ZozezEngine::Screen::get_width()), 0.0F, 0.0F)).x;
        // Takes the target's height and depth, 2.5 units past the edge, so both ends of the slide
        // are level.
        const Vector3 outside(right + 2.5F, target.y, target.z);
        if (demoTimer <= slideTime)
        {
            const float e = Easing::EaseInOutQuad(demoTimer, 0.0F, 1.0F, slideTime);
            // Slerp treats the points as directions from the world origin, so the pointer follows
            // a bent path instead of a straight line. Phase 2 uses the same ends in reverse.
            pointer->get_transform()->set_position(demoPhase == 0 ? Vector3::Slerp(outside, target, e)
                                                                  : Vector3::Slerp(target, outside, e));
            demoTrailTimer += delta;
            if (demoTrailTimer > kDemoTrailInterval)
            {
                // Reset to zero instead of reduced by the interval, so a long frame spawns one
                // trail effect, not several.
                demoTrailTimer = 0.0F;
                SpawnDemoTrail(camera, interfaceCamera, pointer->get_transform()->get_position());
            }
        }
        else if (demoPhase == 0 && demoTimer > placeWait)
        {
            // The timer is not reset here, so the time already spent in phase 0 counts towards the
            // wait before the first unit. Between slideTime and placeWait no branch applies and
            // the pointer rests at the target.
            demoPhase = 1;
        }
        else if (demoPhase == 2)
        {
            SetGameState(LevelState::Building);
            buildUi->UpdateShiftArrows();
            SetDemoLoadMode(1);
        }
        return;
    }

    if (demoDataset == nullptr)
        Managed::RaiseNullReference("LevelManager: the demonstration has no dataset");
    auto* units = demoDataset->Units;
    // All points of the icon's flight share this depth, one unit beyond the camera's z, so the
    // icon moves in a plane.
    const float cameraZ = camera->get_transform()->get_position().z + 1.0F;
    // No entry means that no icon is in flight. In phase 1 this is the case before the first unit
    // only, since later ones are taken in the same frame the previous one is placed.
    if (demoEntry == nullptr)
    {
        if (demoTimer <= stepTime)
            return;
        demoTimer = 0.0F;
        TakeNextDemoUnit(std::fabs(cell.x));
        return;
    }

    ContraptionDatasetUnit* unit = units->Get(demoUnitIndex);
    if (demoTimer < stepTime)
    {
        Vector3 start;
        // Without a slot the icon stays where it is, but the timer has already advanced, so the
        // unit is still placed when stepTime is over.
        if (!InventorySlotPosition(buildUi, unit->partType, start))
            return;
        const Vector3 end = AtDepth(buildUi->GridCellToWorld(unit->x, unit->y), cameraZ);
        start = AtDepth(start, cameraZ);
        // The middle point lies 60 percent along in x and 80 percent in y, so the path climbs
        // early. From (0, 0) to (10, 5) it is (6, 4), and at t 0.5 the icon is at (5.5, 3.25)
        // instead of the straight midpoint (5, 2.5).
        const Vector3 points[3] = {start,
                                   Vector3(0.4F * start.x + 0.6F * end.x, 0.2F * start.y + 0.8F * end.y, cameraZ), end};
        if (ZozezEngine::IsAlive(demoIcon))
            demoIcon->get_transform()->set_position(
                EvaluateCurve(points, 3, Easing::EaseInOutQuad(demoTimer, 0.0F, 1.0F, kDemoFlightTime)));
        return;
    }
    if (ZozezEngine::IsAlive(demoIcon))
        ZozezEngine::Object::Destroy(demoIcon);
    demoIcon = nullptr;
    // Needs demoEntry for the prefab, so it has to come before the entry is cleared below.
    PlaceUnit(unit, demoEntry->get_Prefab());
    GameData* data = GameBehaviour::get_GameData();
    EffectPool* pool = GameBehaviour::get_EffectPool();
    if (ZozezEngine::IsAlive(data) && ZozezEngine::IsAlive(data->demoPlaceEffect) && ZozezEngine::IsAlive(pool))
        pool->Spawn(data->demoPlaceEffect, buildUi->GridCellToWorld(unit->x, unit->y) - Vector3(0.0F, 0.0F, 1.0F),
                    false);
    // Must advance before TakeNextDemoUnit, which starts at this index and would otherwise take
    // the same unit again.
    ++demoUnitIndex;
    demoEntry = nullptr;
    demoTimer = 0.0F;
    // The next unit is taken at once: one unit per step.
    TakeNextDemoUnit(std::fabs(cell.x));
}

// Finds the next unit that can be placed, starting at demoUnitIndex, and leaves the index on it;
// UpdateDemo uses that index for the flight and moves it on after placing. When no unit is left it
// starts the final slide.
void LevelManager::TakeNextDemoUnit(float cellSize)
{
    auto* units = demoDataset != nullptr ? demoDataset->Units : nullptr;
    const int32_t unitCount = units != nullptr ? units->Count() : 0;
    for (; demoUnitIndex < unitCount; ++demoUnitIndex)
    {
        ContraptionDatasetUnit* unit = units->Get(demoUnitIndex);
        PartEntry* entry = buildUi->FindEntry(unit->partType);
        if (entry == nullptr || !ZozezEngine::IsAlive(entry->get_Prefab()))
        {
            // Nothing to place it from: the unit is left out.
            ZozezEngine::Debug::LogWarning(
                Managed::NewString(("Level " + Managed::ToUtf8(LevelName()) + ": the demonstration's part type " +
                                    std::to_string(unit->partType) + " is not in the inventory; skipped")
                                       .c_str()));
            continue;
        }
        // The part counts as used when its icon takes off, not when it lands.
        buildUi->AddUsed(entry, 1);
        demoEntry = entry;
        demoIcon = BuildModeUi::MakePartIcon(entry->get_Prefab());
        // Parked far to the right until the next UpdateDemo puts it on its curve, because the slot
        // position is not looked up here.
        demoIcon->get_transform()->set_position(Vector3(1000.0F, 0.0F, 0.0F));
        // Multiplies the icon's own scale, so the proportions it was made with survive.
        demoIcon->get_transform()->set_localScale(demoIcon->get_transform()->get_localScale() * cellSize);
        return;
    }
    // Both callers have just set demoTimer to 0, so the slide out starts from its beginning.
    demoPhase = 2;
}

void LevelManager::SpawnDemoTrail(ZozezEngine::Camera* camera, ZozezEngine::Camera* interfaceCamera,
                                  ZozezEngine::Vector3 pointer)
{
    GameData* data = GameBehaviour::get_GameData();
    EffectPool* pool = GameBehaviour::get_EffectPool();
    if (!ZozezEngine::IsAlive(data) || !ZozezEngine::IsAlive(data->demoTrailEffect) || !ZozezEngine::IsAlive(pool))
        return;
    // Going through screen coordinates carries the point from the main camera's view to the
    // interface camera's, so the effect appears on screen where a point one unit below the pointer
    // is seen.
    const Vector3 screen = camera->WorldToScreenPoint(pointer - Vector3(0.0F, 1.0F, 0.0F));
    pool->Spawn(data->demoTrailEffect, interfaceCamera->ScreenToWorldPoint(screen), false);
}

void LevelManager::BeginRewards()
{
    GameTime::set_IsPaused(false);
    // A separate list, so changes to the build interface's own list during the sequence do not
    // disturb rewardIndex.
    rewardItems = PrefabList::New();
    if (ZozezEngine::IsAlive(buildUi) && buildUi->get_NewItems() != nullptr)
        for (int32_t i = 0; i < buildUi->get_NewItems()->Count(); ++i)
            rewardItems->Add(buildUi->get_NewItems()->Get(i));
    rewardTimer = 0.0F;
    // The value -1 stands for the box opening; from 0 on it is the item being shown.
    rewardIndex = -1;
}

// Opens the box, then shows and hands over one item at a time, then closes the box and returns to
// building. The box and icons are made when first needed, so BeginRewards has to reset just the
// list, timer and index.
void LevelManager::UpdateRewards()
{
    ZozezEngine::Camera* camera = GameBehaviour::get_MainCamera();
    GameData* data = GameBehaviour::get_GameData();
    if (!ZozezEngine::IsAlive(camera) || !ZozezEngine::IsAlive(buildUi))
    {
        LogMissing(ZozezEngine::IsAlive(buildUi) ? "main camera" : "build interface");
        return;
    }
    const Vector3 view = camera->get_transform()->get_position();
    if (!ZozezEngine::IsAlive(rewardBox))
    {
        rewardBox = ZozezEngine::GameObject::New(LevelNames::kRewardBox);
        rewardBox->get_transform()->set_position(view + Vector3(0.0F, 0.0F, 2.0F));
        // Scaling with the orthographic size keeps the box equally large on screen at any zoom: a
        // size of 10 gives 1.5.
        const float scale = 0.15F * camera->get_orthographicSize();
        rewardBox->get_transform()->set_localScale(Vector3(scale, scale, scale));
        // Without the prefab the holder stays empty, and the sequence keeps its timing with
        // nothing to see.
        if (ZozezEngine::IsAlive(data) && ZozezEngine::IsAlive(data->rewardBoxPrefab))
        {
            auto* box = ZozezEngine::Object::Instantiate(data->rewardBoxPrefab);
            box->get_transform()->set_parent(rewardBox->get_transform());
            box->get_transform()->set_localPosition(Vector3());
            box->get_transform()->set_localScale(Vector3(1.0F, 1.0F, 1.0F));
            PlayNamedAnimation(box, LevelNames::kRewardBoxOpen);
        }
    }
    rewardTimer += ZozezEngine::Time::get_deltaTime();
    if (rewardIndex == -1)
    {
        if (rewardTimer > kRewardOpenTime)
        {
            rewardTimer = 0.0F;
            rewardIndex = 0;
        }
        return;
    }

    const int32_t count = rewardItems != nullptr ? rewardItems->Count() : 0;
    // With no items this fails at once, so the code below adds nothing, moves the index to 1 and
    // ends the sequence on the frame after opening.
    if (rewardTimer < kRewardItemTime && rewardIndex < count)
    {
        ZozezEngine::GameObject* item = rewardItems->Get(rewardIndex);
        // The demonstration's icon field is reused here. It is cleared after every item, so this
        // block runs once for each.
        if (!ZozezEngine::IsAlive(demoIcon))
        {
            Vector3 origin;
            Vector3 diagonal;
            buildUi->GetFirstGridPoints(origin, diagonal);
            const float cell = std::fabs(diagonal.x - origin.x);
            demoIcon = ZozezEngine::GameObject::New(LevelNames::kRewardIconClip);
            demoIcon->get_transform()->set_position(view + Vector3(0.0F, 0.0F, 1.0F));
            demoIcon->get_transform()->set_localScale(Vector3(cell, cell, cell));
            ZozezEngine::GameObject* look = BuildModeUi::MakePartIcon(item);
            // The icon's look hangs below a holder that carries the movement and the clip, with
            // local scale one so that the holder's cell size sets how large it appears.
            look->get_transform()->set_parent(demoIcon->get_transform());
            look->get_transform()->set_localScale(Vector3(1.0F, 1.0F, 1.0F));
            look->get_transform()->set_localPosition(Vector3());
            auto* animation = demoIcon->AddComponent<ZozezEngine::Animation>();
            if (ZozezEngine::IsAlive(data) && ZozezEngine::IsAlive(data->rewardClip))
            {
                animation->AddClip(data->rewardClip, Managed::NewString(LevelNames::kRewardIconClip));
                animation->Play(Managed::NewString(LevelNames::kRewardIconClip));
            }
        }
        Vector3 slot;
        // Until the fly time, or when the item has no slot, the icon stays in front of the box.
        if (rewardTimer > kRewardFlyStart && InventorySlotPosition(buildUi, PrefabPartType(item), slot))
        {
            const Vector3 box(view.x, view.y, view.z + 1.0F);
            slot = AtDepth(slot, view.z + 1.0F);
            const Vector3 control(0.6F * slot.x + 0.4F * box.x, 0.8F * slot.y + 0.2F * box.y, box.z);
            // Listing the box twice makes the icon leave slowly. With the box at x 0 and the slot
            // at 10 the control point is 6, and at t 0.5 the icon has reached just 3.5.
            const Vector3 points[4] = {box, box, control, slot};
            demoIcon->get_transform()->set_position(
                EvaluateCurve(points, 4, Easing::EaseInOutQuad(rewardTimer - kRewardFlyStart, 0.0F, 1.0F, 0.5F)));
        }
        return;
    }

    // The item joins the inventory once its time is over, not when it is first shown. The check
    // matters for an empty list, where index 0 has no item.
    if (rewardIndex < count)
        buildUi->AddItems(PrefabPartType(rewardItems->Get(rewardIndex)), 1);
    rewardTimer = 0.0F;
    ++rewardIndex;
    if (ZozezEngine::IsAlive(demoIcon))
        ZozezEngine::Object::Destroy(demoIcon);
    demoIcon = nullptr;
    if (rewardIndex < count)
        return;
    ZozezEngine::Transform* t = rewardBox->get_transform();
    // The holder has a child only if the box prefab existed, so the closing animation is skipped
    // otherwise.
    if (t->get_childCount() > 0)
        PlayNamedAnimation(t->GetChild(0)->get_gameObject(), LevelNames::kRewardBoxClose);
    // The delay leaves the box in the scene while it closes. The field is cleared at once, so a
    // new reward sequence makes its own box instead of using the one about to go.
    ZozezEngine::Object::Destroy(rewardBox, kRewardBoxLinger);
    rewardBox = nullptr;
    SetGameState(LevelState::Building);
}
