/*
 * Builds the overlay objects, switches them between two looks and changes the glows as the level
 * changes state. Start makes the companion and subscribes to the state changes; Setup makes the
 * rest and has to run before Toggle does anything. The state handler calls Toggle itself when a
 * run that began with the overlay on returns to building. The overlay shape is held as a plain
 * MonoBehaviour, so its data and its rebuild are reached by name. OverlayShape swaps its generated
 * child for a fresh copy of its data.
 */
#include "game/levels/GlowOverlayController.h"

#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/levels/CameraController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/MemberAccess.h"
#include "game/levels/PartBoxes.h"
#include "game/levels/SecretBoxes.h"
#include "game/levels/SlingshotCreature.h"
#include "game/levels/TriggerZone.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <algorithm>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
ZozezEngine::GameObject* LoadPrefab(const char* path)
{
    return Managed::As<ZozezEngine::GameObject>(ZozezEngine::Resources::Load(Managed::NewString(path)));
}

// Gives null when the resource is missing or is not a game object, so callers test the result
// before using it.
ZozezEngine::GameObject* InstantiatePrefab(const char* path)
{
    ZozezEngine::GameObject* prefab = LoadPrefab(path);
    return IsAlive(prefab) ? Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(prefab)) : nullptr;
}

void PlaceUnder(ZozezEngine::GameObject* object, ZozezEngine::Transform* parent, Vector3 local)
{
    // The parent is set first: re-parenting keeps the world position, so a local position set
    // earlier would be lost.
    object->get_transform()->set_parent(parent);
    object->get_transform()->set_localPosition(local);
}
} // namespace

// The old copy and the reference to it go before the data is looked at, so a rebuild with no data
// leaves no generated child. Data that is not a game object counts as none.
void OverlayShape::Rebuild()
{
    if (IsAlive(generated))
        ZozezEngine::Object::Destroy(generated);
    generated = nullptr;
    auto* look = Managed::As<ZozezEngine::GameObject>(data);
    if (!IsAlive(look))
        return;
    generated = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(look));
    if (generated == nullptr)
        return;
    generated->set_name(Managed::NewString(LevelNames::kGeneratedShapeName));
    ZozezEngine::Transform* transform = generated->get_transform();
    transform->set_parent(get_transform());
    // Re-parenting keeps the copy's world pose, so the local pose is reset to make it sit exactly
    // on this object.
    transform->set_localPosition(ZozezEngine::Vector3::get_zero());
    transform->set_localRotation(ZozezEngine::Quaternion::get_identity());
    transform->set_localScale(ZozezEngine::Vector3::get_one());
    // A copy of an inactive object starts inactive, so it is switched on here.
    generated->SetActive(true);
}

void GlowOverlayController::Ctor()
{
    GameBehaviour::Ctor();
    reactsToLevelState = true;
}

// Start and OnDestroy both build their handler here, so both name the same object and method. The
// method is given as text: renaming OnLevelStateChanged means changing it here too.
EventDispatcher<GameStateChanged>::Handler* GlowOverlayController::StateHandler()
{
    return EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged");
}

// Null without a live camera; callers then leave their object where its prefab put it.
ZozezEngine::Transform* GlowOverlayController::CameraTransform()
{
    CameraController* camera = GameBehaviour::get_CameraController();
    return IsAlive(camera) ? camera->get_transform() : nullptr;
}

void GlowOverlayController::Start()
{
    ZozezEngine::Transform* camera = CameraTransform();
    companion = InstantiatePrefab(LevelNames::kGlowCompanionResource);
    if (IsAlive(companion))
    {
        if (IsAlive(camera))
            PlaceUnder(companion, camera, Vector3(0.0F, 0.0F, 1.0F) * 0.5F);
        // Hidden until the first Toggle, to match isOn, which starts out false.
        companion->SetActive(false);
    }
    EventDispatcher<GameStateChanged>::Subscribe(StateHandler());
}

void GlowOverlayController::OnDestroy()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(StateHandler());
}

// Sets setupDone on every way out, so that Toggle still works with whatever was made. The glow
// prefab is loaded before the first early exit because AttachGlow needs it during runs even when
// there is no shape.
void GlowOverlayController::Setup(LevelManager* level)
{
    levelManager = level;
    ZozezEngine::Transform* camera = CameraTransform();
    overlay = InstantiatePrefab(LevelNames::kGlowOverlayResource);
    if (IsAlive(overlay) && IsAlive(camera))
        PlaceUnder(overlay, camera, Vector3(0.0F, 0.0F, 1.0F) * 2.5F);
    glowPrefab = LoadPrefab(LevelNames::kGlowResource);
    ZozezEngine::GameObject* shape = InstantiatePrefab(LevelNames::kGlowShapeResource);
    if (!IsAlive(shape))
    {
        setupDone = true;
        return;
    }
    // Placed in world space and not parented, so the shape stays here when the camera moves on.
    if (IsAlive(camera))
        shape->get_transform()->set_position(camera->get_position() + camera->get_forward());
    overlayShape =
        Managed::As<ZozezEngine::MonoBehaviour>(shape->GetComponent(Managed::NewString(LevelNames::kGlowShapeClass)));
    if (!IsAlive(overlayShape))
    {
        overlayShape = nullptr;
        setupDone = true;
        return;
    }
    auto* glowObject = IsAlive(glowPrefab)
                           ? Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(glowPrefab))
                           : nullptr;
    if (IsAlive(glowObject) && IsAlive(level))
    {
        const int32_t width = level->get_GridWidth();
        const int32_t height = level->get_GridRowCount();
        gridGlow = glowObject->GetComponent<MeshEffect>();
        if (IsAlive(gridGlow))
        {
            // A grid of 8 by 5 gives 8 * 0.5 + 1 = 5.
            gridGlow->size = static_cast<float>(std::max(width, height)) * 0.5F + 1.0F;
            gridGlow->displayOption4 = false;
        }
        glowObject->set_name(Managed::NewString(LevelNames::kGridGlowName));
        ZozezEngine::Transform* origin = level->FindStartTransform();
        const Vector3 base = IsAlive(origin) ? origin->get_position() : Vector3();
        const Vector3 up(0.0F, 1.0F, 0.0F);
        // With height 5 the glow rises by 2.5 - 0.5 = 2, the middle of rows 0 to 4. An even width
        // has no middle column, so the next step shifts the glow half a unit along x.
        Vector3 at = base + up * (0.5F * static_cast<float>(height)) - up * 0.5F;
        if (width % 2 == 0)
            at = at + Vector3(1.0F, 0.0F, 0.0F) * 0.5F;
        glowObject->get_transform()->set_position(at);
    }
    setupDone = true;
}

void GlowOverlayController::Toggle()
{
    // Flipping isOn before the overlay exists would leave it out of step with the look it is later
    // created with.
    if (!setupDone)
        return;
    isOn = !isOn;
    if (IsAlive(companion))
        companion->SetActive(isOn);
    if (IsAlive(overlay))
        if (auto* renderer = overlay->GetComponent<ZozezEngine::Renderer>(); IsAlive(renderer))
            renderer->set_sharedMaterial(isOn ? overlayOnMaterial : overlayOffMaterial);
    // A set-up that stopped early has no shape to take the data.
    if (IsAlive(overlayShape))
    {
        // The data is written before the rebuild is started, so the rebuild at the end of the
        // frame picks up the new look. If the class has no such field, the shape is rebuilt from
        // the data it already has.
        Managed::Field* field =
            MemberAccess::FindInstanceField(MemberAccess::ClassOf(overlayShape), LevelNames::kGlowShapeDataField);
        if (field != nullptr)
            MemberAccess::SetField(overlayShape, field, isOn ? shapeDataOn : shapeDataOff);
        StartCoroutine(DeferredRebuild());
    }
    // Reported on each toggle, switching off and the automatic switch-off after a run included.
    if (AchievementManager::get_IsInstantiated())
        AchievementManager::get_Instance()->ReportProgress(Managed::NewString(LevelNames::kGlowToggleAchievement),
                                                           100.0);
}

void GlowOverlayController::RebuildShape()
{
    // The rebuild is asked for by message name; a component without such a method ignores it and
    // raises no error.
    if (IsAlive(overlayShape))
        overlayShape->SendMessage(Managed::NewString(LevelNames::kGlowShapeRebuild),
                                  ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

Managed::Enumerator GlowOverlayController::DeferredRebuild()
{
    co_yield ZozezEngine::WaitForEndOfFrame::New();
    RebuildShape();
}

void GlowOverlayController::RefreshShape(int32_t value)
{
    if (value == 1)
        StartCoroutine(DeferredRebuild());
    else
        RebuildShape();
}

// A null target is accepted because one caller passes the result of a child search directly. If
// the copy carries no MeshEffect it still goes under the target, but the caller gets null.
MeshEffect* GlowOverlayController::AttachGlow(ZozezEngine::Transform* target, float size, bool fourthOff)
{
    if (!IsAlive(glowPrefab) || !IsAlive(target))
        return nullptr;
    auto* glowObject = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(glowPrefab));
    if (!IsAlive(glowObject))
        return nullptr;
    MeshEffect* glow = glowObject->GetComponent<MeshEffect>();
    if (IsAlive(glow))
    {
        glow->size = size;
        glow->displayOption1 = true;
        glow->displayOption2 = true;
        if (fourthOff)
            glow->displayOption4 = false;
    }
    PlaceUnder(glowObject, target, Vector3());
    // A dead reference becomes a plain null, so a caller can test the pointer alone.
    return IsAlive(glow) ? glow : nullptr;
}

// States other than Running and Building change nothing. With reactsToLevelState off the handler
// stays subscribed but ignores them all, while Toggle still works when called.
void GlowOverlayController::OnLevelStateChanged(GameStateChanged e)
{
    if (!reactsToLevelState)
        return;
    if (e.newState == LevelState::Running)
    {
        if (IsAlive(gridGlow))
            gridGlow->set_Enabled(false);
        LevelManager* level = levelManager;
        Contraption* running = IsAlive(level) ? level->get_ContraptionRunning() : nullptr;
        if (IsAlive(running))
        {
            if (ContraptionPart* main = running->FindPartOfType10(); IsAlive(main))
                AttachGlow(main->get_transform(), 2.0F, true);
            // Remembers that the run began with the overlay on; turning it on later in the run
            // does not set this flag.
            if (isOn)
                switchedOnForRun = true;
            if (ContraptionPart* collector = running->FindPartOfType(45); IsAlive(collector))
                AttachGlow(collector->get_transform()->FindChild(Managed::NewString(LevelNames::kGlowPointChild)),
                           2.0F, true);
        }
        else if (isOn)
        {
            switchedOnForRun = true;
        }
        struct Kind
        {
            System::Type* type;
            float size;
        };
        const Kind kinds[] = {{ZozezEngine::TypeOf<TriggerZone>(), 4.0F},
                              {ZozezEngine::TypeOf<EffectBonusBox>(), 4.0F},
                              {ZozezEngine::TypeOf<SlingshotCreature>(), 4.0F},
                              {ZozezEngine::TypeOf<CurrencyBox>(), 2.0F}};
        for (const Kind& kind : kinds)
        {
            Managed::Array<ZozezEngine::Object*>* objects = ZozezEngine::Object::FindObjectsOfType(kind.type);
            for (int32_t i = 0; objects != nullptr && i < objects->Length(); ++i)
            {
                auto* component = Managed::As<ZozezEngine::Component>((*objects)[i]);
                // These glows are switched off as soon as they are attached, unlike those on the
                // contraption's parts.
                if (MeshEffect* glow = IsAlive(component) ? AttachGlow(component->get_transform(), kind.size, false) : nullptr)
                    glow->set_Enabled(false);
            }
        }
        StartCoroutine(DeferredRebuild());
    }
    else if (e.newState == LevelState::Building)
    {
        if (IsAlive(gridGlow))
            gridGlow->set_Enabled(true);
        // Needs both flags: an overlay turned off during the run must not be flipped back on, and
        // one first turned on during the run stays on. The flag is then cleared so that it cannot
        // carry over to the next run.
        if (switchedOnForRun && isOn)
            Toggle();
        switchedOnForRun = false;
        if (e.oldState == LevelState::Running)
            StartCoroutine(DeferredRebuild());
    }
}
