/*
 * Two update loops share the show. The director steps through its modes: 0 waits for a target, 1
 * makes the first approach, 2 follows, 3 pulls back and 4 approaches the next contraption; after
 * the first run it repeats 3, 4, 2. When a run is over it calls StartRemoval on the runner and
 * soon replaces its own pointers through SpawnNext, so the old runner finishes by itself, takes
 * its parts away and destroys its own object. Two contraptions can therefore exist at once.
 * Positions and times of the camera are tied to each other across the modes.
 */
#include "game/levels/Showcase.h"

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/LevelNames.h"
#include "game/savedata/ContraptionDataset.h"
#include "game/savedata/Easing.h"
#include "game/savedata/LevelDataLoader.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Random.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;
using ZozezEngine::Mathf;
using ZozezEngine::Vector3;

namespace
{
// The casts come before the division, so 1920 by 1080 gives about 1.78 and not 1. A height of zero
// gives 1 instead of a division by zero.
float Aspect()
{
    const int32_t height = ZozezEngine::Screen::get_height();
    return height > 0 ? static_cast<float>(ZozezEngine::Screen::get_width()) / static_cast<float>(height) : 1.0F;
}

// Five units beyond the left edge of a camera at x = 0 with orthographic size 15.
float EntryX()
{
    // At 16:9 this is about -31.7.
    return -15.0F * Aspect() - 5.0F;
}

float Ease(float t, float duration)
{
    return Easing::EaseInOutQuad(t, 0.0F, 1.0F, duration);
}
} // namespace

// ---- ShowcaseContraption ----

void ShowcaseContraption::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    // Made with the object, so a runner without a contraption can be removed as well: its queue
    // stays empty and Update destroys it as soon as the delay is over.
    removalQueue = PartQueue::New();
}

// Moves the runner to the entry point first, because the contraption is instantiated at the
// runner's position; y is kept and z becomes 0. Also gives null when the prefab's copy has no
// Contraption component. That copy is already a child of the runner then, and SpawnNext destroys
// it together with the runner.
Contraption* ShowcaseContraption::Build(ZozezEngine::TextAsset* asset)
{
    dataset = asset;
    ZozezEngine::Transform* transform = get_transform();
    transform->set_position(Vector3(EntryX(), transform->get_position().y, 0.0F));
    if (!IsAlive(gameData) || !IsAlive(gameData->contraptionPrefab))
        return nullptr;
    auto* made = ZozezEngine::Object::Instantiate(gameData->contraptionPrefab, transform->get_position(),
                                                  ZozezEngine::Quaternion::get_identity());
    made->get_transform()->set_parent(transform);
    contraption = made->GetComponent<Contraption>();
    if (!IsAlive(contraption))
        return nullptr;
    // The parts have to be in the contraption before StartParts, which walks the contraption's own
    // list.
    BuildParts();
    contraption->CreateDataset();
    contraption->RefreshPartStates();
    StartParts();
    return contraption;
}

void ShowcaseContraption::BuildParts()
{
    ContraptionDataset* record = LevelDataLoader::LoadContraptionDatasetAsset(dataset);
    for (ContraptionDatasetUnit* unit : *record->get_Units())
        PlacePart(unit);
}

void ShowcaseContraption::PlacePart(ContraptionDatasetUnit* unit)
{
    // A unit whose part cannot be made is skipped, and the rest of the contraption is still built.
    ContraptionPart* part = SpawnPart(unit->partType);
    if (part == nullptr)
        return;
    contraption->AddPartAt(unit->x, unit->y, part);
    // A flipped unit does not get its stored rotation; the two cases exclude each other.
    if (unit->flipped)
        part->SetFlipped(true);
    else
        part->SetRotation(unit->rot);
}

ContraptionPart* ShowcaseContraption::SpawnPart(int32_t partType)
{
    ZozezEngine::GameObject* prefab = gameData->GetPart(partType);
    if (!IsAlive(prefab))
        return nullptr;
    ZozezEngine::GameObject* copy = ZozezEngine::Object::Instantiate(prefab);
    ContraptionPart* part = copy->GetComponent<ContraptionPart>();
    if (!IsAlive(part))
    {
        // The copy is already in the scene, so it has to be destroyed here or it would stay there
        // with no owner.
        ZozezEngine::Object::Destroy(copy);
        return nullptr;
    }
    part->OnPlaced();
    return part;
}

void ShowcaseContraption::StartParts()
{
    // Parts that are already on are passed over, so SetEnabled is called only for a real change.
    for (ContraptionPart* part : *contraption->get_Parts())
        if (IsAlive(part) && part->CanBeEnabled() && !part->IsEnabled())
            part->SetEnabled(true);
}

// Only arms the removal; the waiting is done in Update. The timer runs only while armed or
// dismantling, so the delay counts from this call. Calling it again during the wait replaces the
// delay but does not restart the count.
void ShowcaseContraption::StartRemoval(float delay)
{
    removalArmed = true;
    removalDelay = delay;
}

bool ShowcaseContraption::IsReleasedPart(ContraptionPart* part)
{
    const int32_t base = ContraptionPart::BaseType(part->partType);
    return base == ContraptionPart::kTypeTethered || base == ContraptionPart::kTypeSpringLink;
}

void ShowcaseContraption::Update()
{
    const float delta = ZozezEngine::Time::get_deltaTime();
    if (removalArmed)
    {
        timer += delta;
        if (timer > removalDelay)
        {
            removalArmed = false;
            dismantling = true;
            timer = 0.0F;
            if (IsAlive(contraption))
            {
                contraption->DestroyJointObjects();
                contraption->ReleaseParts(&ShowcaseContraption::IsReleasedPart);
                // The queue is a separate list, so taking parts from it later leaves the
                // contraption's own list untouched. It is filled after the release, from the parts
                // the contraption lists at that moment.
                for (ContraptionPart* part : *contraption->get_Parts())
                    removalQueue->Add(part);
            }
        }
    }
    if (!dismantling)
        return;
    // Reached one frame after the last part went, or in the same frame as the end of the delay
    // when there was nothing to queue.
    if (removalQueue->get_Count() == 0)
    {
        dismantling = false;
        if (IsAlive(contraption))
            ZozezEngine::Object::Destroy(contraption->get_gameObject());
        ZozezEngine::Object::Destroy(get_gameObject());
        return;
    }
    timer += delta;
    if (timer <= kPartInterval)
        return;
    // Subtracting keeps the remainder: at 0.06 s a part goes and 0.01 s counts towards the next.
    // At most one part goes per frame, so below 20 frames per second the dismantling takes longer
    // than 0.05 s a part.
    timer -= kPartInterval;
    ContraptionPart* part = removalQueue->get_Item(0);
    removalQueue->RemoveAt(0);
    if (!IsAlive(part))
        return;
    ZozezEngine::Transform* transform = part->get_transform();
    EffectPool* pool = GameBehaviour::get_EffectPool();
    if (IsAlive(pool) && IsAlive(gameData) && IsAlive(gameData->partExplosionEffect))
        pool->Spawn(gameData->partExplosionEffect, transform->get_position(), false);
    // The part is moved far out of view, not destroyed. The effect above is spawned first because
    // it needs the old position.
    transform->set_position(transform->get_position() + Vector3(1000.0F, 0.0F, 0.0F));
}

// ---- ShowcaseDirector ----

void ShowcaseDirector::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    datasets = DatasetList::New();
}

void ShowcaseDirector::Start()
{
    ZozezEngine::GameObject* holder = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kShowcaseCamera));
    camera = IsAlive(holder) ? holder->GetComponent<ZozezEngine::Camera>() : nullptr;
    if (IsAlive(camera))
        homePosition = camera->get_transform()->get_position();
    // The first approach in mode 1 starts from here; SetMode sets it to the home position again
    // for each later pull-back.
    fromPosition = homePosition;
    Managed::Array<ZozezEngine::Object*>* found = ZozezEngine::Resources::LoadAll(
        Managed::NewString(LevelNames::kShowcaseDatasets), ZozezEngine::TypeOf<ZozezEngine::Object>());
    // Everything under the path is loaded, and whatever is not a text asset is skipped.
    for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* text = Managed::As<ZozezEngine::TextAsset>((*found)[i]); IsAlive(text))
            datasets->Add(text);
    if (datasets->get_Count() == 0)
        return;
    Shuffle();
    SpawnNext();
}

// Swaps each place with a random one from itself to the end, so every order can come up: with
// three datasets the first step picks from three and the second from two, giving six orders. The
// last place needs no step. The dataset shown last may come first in the new order.
void ShowcaseDirector::Shuffle()
{
    const int32_t count = datasets->get_Count();
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const int32_t j = ZozezEngine::Random::RandomRangeInt(i, count);
        ZozezEngine::TextAsset* swap = datasets->get_Item(i);
        datasets->set_Item(i, datasets->get_Item(j));
        datasets->set_Item(j, swap);
    }
}

void ShowcaseDirector::SpawnNext()
{
    if (datasets->get_Count() == 0 || !IsAlive(runnerPrefab))
        return;
    ZozezEngine::GameObject* made = ZozezEngine::Object::Instantiate(runnerPrefab);
    made->get_transform()->set_parent(get_transform());
    made->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, 0.0F));
    runner = made->GetComponent<ShowcaseContraption>();
    ZozezEngine::TextAsset* shown = datasets->get_Item(nextIndex);
    contraption = IsAlive(runner) ? runner->Build(shown) : nullptr;
    ContraptionPart* main = IsAlive(contraption) ? contraption->FindPartOfType10() : nullptr;
    target = IsAlive(main) ? main->get_gameObject() : nullptr;
    if (target == nullptr)
    {
        // Nothing to follow: the dataset leaves the show, or a new runner would be made for
        // it every frame.
        ZozezEngine::Debug::LogWarning(Managed::NewString(
            ("ShowcaseDirector: '" + Managed::ToUtf8(shown->get_name()) + "' has no main part; it is not shown")
                .c_str()));
        ZozezEngine::Object::Destroy(made);
        runner = nullptr;
        contraption = nullptr;
        // Removal moves the following dataset into this index, so the index does not advance. Only
        // when the last entry went does it wrap: of three datasets, removing index 2 leaves two,
        // and 2 >= 2 starts a new round. With none left, Update returns at its top from then on.
        datasets->RemoveAt(nextIndex);
        if (nextIndex >= datasets->get_Count())
        {
            nextIndex = 0;
            Shuffle();
        }
        return;
    }
    // The list is shuffled only after its last entry was used, which keeps a dataset from being
    // repeated within a round.
    if (++nextIndex >= datasets->get_Count())
    {
        nextIndex = 0;
        Shuffle();
    }
}

void ShowcaseDirector::SetMode(int32_t value)
{
    mode = value;
    modeTimer = 0.0F;
    if (value == 0)
        target = nullptr;
    if (value == 3 && IsAlive(camera))
    {
        // Mode 3 blends away from the place and zoom the camera has at this moment, so they are
        // taken on entry. Mode 4 still reads startPosition, which is why no other mode overwrites
        // it.
        startPosition = camera->get_transform()->get_position();
        startSize = camera->get_orthographicSize();
        fromPosition = homePosition;
    }
}

// Needs a living target. The limits keep the camera near the scene when the part falls or flies
// off: a target at (120, -30) gives (100, -10). The z is the camera's own, so following never
// changes its depth.
Vector3 ShowcaseDirector::TargetPoint()
{
    const Vector3 at = target->get_transform()->get_position();
    const float z = IsAlive(camera) ? camera->get_transform()->get_position().z : 0.0F;
    return Vector3(Mathf::Clamp(at.x, -100.0F, 100.0F), Mathf::Clamp(at.y, -10.0F, 50.0F), z);
}

// The weights add up to 1. With home at x = 0, a target at x = 30 puts the camera at about 20, so
// the contraption drifts ahead of the view as it goes.
Vector3 ShowcaseDirector::AimPoint()
{
    return TargetPoint() * 0.666F + homePosition * 0.334F;
}

// The 8 is the orthographic size used while following, so the right and upper limits lie 5 units
// inside the view's edge. At 16:9 the right limit is about 9.2 units from the camera; with the
// camera at two thirds of the way from a home at x = 0, a run ends near x = 28. The left limit is
// 10 units behind the entry point. The time limit of 30 s counts from the start of mode 2.
bool ShowcaseDirector::RunIsOver()
{
    const Vector3 at = target->get_transform()->get_position();
    const Vector3 view = camera->get_transform()->get_position();
    const float aspect = Aspect();
    return at.x > view.x + 8.0F * aspect - 5.0F || at.x < -15.0F * aspect - 5.0F - 10.0F ||
           at.y > view.y + 8.0F - 5.0F || at.y < -15.0F || modeTimer > 30.0F ||
           (IsAlive(contraption) && contraption->IsStill());
}

void ShowcaseDirector::Update()
{
    if (datasets->get_Count() == 0 || !IsAlive(camera))
        return;
    const float delta = ZozezEngine::Time::get_deltaTime();
    modeTimer += delta;
    unloadTimer += delta;
    if (unloadTimer > 600.0F)
    {
        unloadTimer = 0.0F;
        ZozezEngine::Resources::UnloadUnusedAssets();
    }
    ZozezEngine::Transform* view = camera->get_transform();
    const bool hasTarget = IsAlive(target);
    switch (mode)
    {
    case 0:
        if (hasTarget)
            SetMode(1);
        else
            SpawnNext();
        break;
    case 1:
    {
        const float t = Ease(modeTimer, 4.0F);
        view->set_position(Vector3::Slerp(fromPosition, AimPoint(), t));
        camera->set_orthographicSize(Mathf::Lerp(15.0F, 8.0F, t));
        if (modeTimer > 4.0F)
            SetMode(2);
        break;
    }
    case 2:
        if (!hasTarget)
        {
            // Without a target there is nothing to remove, so the show goes straight to the
            // pull-back, which ends by spawning the next dataset.
            SetMode(3);
            break;
        }
        view->set_position(AimPoint());
        camera->set_orthographicSize(8.0F);
        if (RunIsOver())
        {
            // The delay of 4 s is longer than the 3 s of mode 3, so the director has moved on to
            // the next contraption before the old one is taken apart.
            if (IsAlive(runner))
                runner->StartRemoval(4.0F);
            SetMode(3);
        }
        break;
    case 3:
    {
        // The way home is eased over 4 s but the mode ends after 3 s, when the easing stands at
        // 0.875; mode 4 finishes the rest. The 3 s easing shifts the weight from the point that
        // still follows the target to this path, so the camera leaves the target without a jump.
        const float t4 = Ease(modeTimer, 4.0F);
        const float t3 = Ease(modeTimer, 3.0F);
        const Vector3 p = Vector3::Slerp(startPosition, fromPosition, t4);
        camera->set_orthographicSize(Mathf::Lerp(startSize, 15.0F, t3));
        const Vector3 q = hasTarget ? AimPoint() : p;
        view->set_position(p * t3 + q * (1.0F - t3));
        if (modeTimer > 3.0F)
        {
            // Saved before SetMode clears modeTimer, so that mode 4 can continue the 4 s path home
            // from about 3 s.
            entryTimer = modeTimer;
            SetMode(4);
            SpawnNext();
        }
        break;
    }
    case 4:
    {
        entryTimer += delta;
        const float t = Ease(modeTimer, 5.0F);
        // When SpawnNext found nothing to show, the camera rests at the home position for this
        // mode, then passes through modes 2 and 3 to the next attempt.
        const Vector3 p = hasTarget ? Vector3::Slerp(fromPosition, AimPoint(), t) : fromPosition;
        Vector3 r = p;
        float w = 1.0F;
        if (entryTimer < 4.0F)
        {
            // For about the first second this completes the path home while the weight moves from
            // it to the new approach. When entryTimer reaches 4, modeTimer is close to 1 and so is
            // the weight, so dropping the old path causes no visible step.
            r = Vector3::Slerp(startPosition, fromPosition, Ease(entryTimer, 4.0F));
            w = Ease(Mathf::Clamp(modeTimer, 0.0F, 1.0F), 1.0F);
        }
        camera->set_orthographicSize(Mathf::Lerp(15.0F, 8.0F, t));
        view->set_position(p * w + r * (1.0F - w));
        if (modeTimer > 5.0F)
            SetMode(2);
        break;
    }
    default:
        break;
    }
}
