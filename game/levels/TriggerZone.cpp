/*
 * Drives a cargo holder through an armed and a released phase, told apart by the released flag.
 * Changes between building and running call ResetZone, which reloads the cargo and clears the
 * flag. While the flag is clear, Update keeps the face and collider switched on, and trigger
 * messages reach CheckRelease, which decides whether the touching effect covers the zone. Release
 * frees the cargo and sets the flag, after which Update does nothing until the next reset. Setup
 * has to run first, because it finds the children and subscribes to the state changes.
 */
#include "game/levels/TriggerZone.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/SoundManager.h"
#include "game/levels/EffectCoverage.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LevelTriggerBase.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Random.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// Bounds in seconds for the random wait between two blinks.
constexpr float kBlinkMin = 3.0F;
constexpr float kBlinkMax = 6.0F;

// The collider's level challenge of any kind (the class lives above this library); null
// without one or while the class is not registered.
ZozezEngine::Component* ChallengeOf(ZozezEngine::Collider* collider)
{
    // The class is looked up by name at run time, so this file needs no header for it.
    Managed::Class* klass = Managed::FindClassInAnyImage("", LevelNames::kChallengeClass);
    if (klass == nullptr || !IsAlive(collider))
        return nullptr;
    return collider->GetComponent(static_cast<System::Type*>(Managed::GetTypeObject(klass)));
}
} // namespace

// Returns null for a missing parent as well as a missing child, so lookups can be chained; callers
// that cannot go on without the child pass the result through Need.
ZozezEngine::GameObject* TriggerZone::ChildObject(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = IsAlive(parent) ? parent->FindChild(Managed::NewString(name)) : nullptr;
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

// A named child the step uses: missing, the step fails with the null reference (a level
// data fault).
ZozezEngine::GameObject* TriggerZone::Need(ZozezEngine::GameObject* child, const char* name)
{
    if (!IsAlive(child))
        Managed::RaiseNullReference((std::string("TriggerZone: no child ") + name).c_str());
    return child;
}

EventDispatcher<GameStateChanged>::Handler* TriggerZone::StateHandler()
{
    // Makes a new delegate on each call. Teardown can still remove the one Setup added, because
    // delegates compare equal by target and method.
    return EventDispatcher<GameStateChanged>::MakeHandler(this, "OnGameStateChanged");
}

void TriggerZone::Setup()
{
    cachedTransform = get_transform();
    releaseParticles = Need(ChildObject(cachedTransform, LevelNames::kCargoParticles), LevelNames::kCargoParticles)
                           ->GetComponent<ZozezEngine::ParticleSystem>();
    holder = ChildObject(cachedTransform, LevelNames::kCargoHolder);
    visual = ChildObject(cachedTransform, LevelNames::kCargoVisual);
    // The face and the eyes are children of the visual, not of the zone, so the visual has to be
    // found first.
    ZozezEngine::Transform* under = Need(visual, LevelNames::kCargoVisual)->get_transform();
    face = ChildObject(under, LevelNames::kCargoFace);
    eyes = ChildObject(under, LevelNames::kCargoEyes);
    blinker = Need(face, LevelNames::kCargoFace)->GetComponent<PrefabCatalog>();
    EventDispatcher<GameStateChanged>::Subscribe(StateHandler());
    ZozezEngine::Collider* own = GetComponent<ZozezEngine::Collider>();
    if (IsAlive(own))
    {
        // Keeps four points to the right, left, top and bottom of the zone for CheckRelease to
        // test. They are stored in world coordinates from the pose at this moment. Without a
        // collider edgePoints stays null and only the zone's centre is tested.
        const Vector3 e = own->get_bounds().get_extents();
        edgePoints = PointList::New();
        edgePoints->Add(cachedTransform->TransformPoint(Vector3(1.0F, 0.0F, 0.0F) * e.x));
        edgePoints->Add(cachedTransform->TransformPoint(Vector3(-1.0F, 0.0F, 0.0F) * e.x));
        edgePoints->Add(cachedTransform->TransformPoint(Vector3(0.0F, 1.0F, 0.0F) * e.y));
        edgePoints->Add(cachedTransform->TransformPoint(Vector3(0.0F, -1.0F, 0.0F) * e.y));
    }
}

void TriggerZone::Teardown()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(StateHandler());
}

void TriggerZone::OnGameStateChanged(GameStateChanged e)
{
    const int32_t s = e.newState;
    // Only a direct step from 1 to 6 or from 6 to 1 resets the zone. Entering 6 from another state
    // leaves the cargo and the released flag as they are, which is why the previous state is
    // remembered.
    if (lastState == 1 && s == 6)
    {
        ResetZone();
        LevelManager* level = GameBehaviour::get_LevelManager();
        Contraption* running = IsAlive(level) ? level->get_ContraptionRunning() : nullptr;
        // The part to look at is looked up again for each run. Without one lookTarget becomes null
        // and Update leaves the eyes where they are.
        ContraptionPart* main = IsAlive(running) ? running->FindPartOfType(ContraptionPart::kTypeCentral) : nullptr;
        lookTarget = IsAlive(main) ? main->get_gameObject() : nullptr;
    }
    else if (lastState == 6 && s == 1)
    {
        ResetZone();
    }
    lastState = s;
}

void TriggerZone::ResetZone()
{
    ReloadCargo();
    // The visual and the collider go off here only until the next Update, which finds released
    // cleared and turns both on again.
    Need(visual, LevelNames::kCargoVisual)->SetActive(false);
    if (ZozezEngine::Collider* own = GetComponent<ZozezEngine::Collider>(); IsAlive(own))
        own->set_enabled(false);
    if (IsAlive(releaseParticles))
        releaseParticles->Stop();
    released = false;
    blinkTimer = ZozezEngine::Random::Range(kBlinkMin, kBlinkMax);
}

// Empties the zone before a reload. Cargo that carries a LevelTriggerBase is kept, and with it the
// cargo field, so ReloadCargo makes no replacement and only moves it back under the zone.
void TriggerZone::ClearCargo()
{
    // A numbered resettable that the level resets itself stays where it is.
    if (IsAlive(cargo) && IsAlive(cargo->GetComponent<LevelTriggerBase>()))
        return;
    // Destroyed immediately rather than at the end of the frame, so the old cargo is gone before
    // ReloadCargo makes or searches for the next one.
    if (IsAlive(cargo))
        ZozezEngine::Object::DestroyImmediate(cargo);
    cargo = nullptr;
    if (!IsAlive(holder))
        holder = ChildObject(get_transform(), LevelNames::kCargoHolder);
    ZozezEngine::Transform* t = Need(holder, LevelNames::kCargoHolder)->get_transform();
    // Counts down because each immediate destruction shortens the child list; counting up would
    // skip every second child.
    for (int32_t i = t->get_childCount() - 1; i >= 0; --i)
        ZozezEngine::Object::DestroyImmediate(t->GetChild(i)->get_gameObject());
}

void TriggerZone::ReloadCargo()
{
    // Three cases follow: cargo that ClearCargo kept is only repositioned, a prefab is copied
    // under the holder, and with neither the scene is searched for a challenge object. If the
    // search finds nothing the zone stays empty.
    ClearCargo();
    ZozezEngine::Transform* t = get_transform();
    if (!IsAlive(cargoPrefab) && !IsAlive(cargo))
    {
        // The search takes its radius from the zone's own collider, so a zone whose collider is
        // not a sphere finds no cargo this way.
        auto* sphere = Managed::As<ZozezEngine::SphereCollider>(GetComponent<ZozezEngine::Collider>());
        const Vector3 forward(0.0F, 0.0F, 1.0F);
        // The cast starts 2 units behind the zone and runs along +z, so it passes through the
        // zone's own position. A capsule with both ends at the same point is a sphere.
        const Vector3 from = t->get_position() - forward * 2.0F;
        ZozezEngine::RaycastHit hit;
        if (IsAlive(sphere) &&
            ZozezEngine::Physics::CapsuleCast(from, from, sphere->get_radius(), forward, hit,
                                              ZozezEngine::Physics::kInfinity,
                                              ZozezEngine::Physics::kDefaultRaycastLayers) &&
            IsAlive(hit.get_collider()) &&
            IsAlive(ChallengeOf(hit.get_collider())))
        {
            cargo = hit.get_collider()->get_gameObject();
            // Kinematic keeps the cargo hanging against gravity until Release switches it back.
            if (auto* body = cargo->GetComponent<ZozezEngine::Rigidbody>(); IsAlive(body))
                body->set_isKinematic(true);
        }
    }
    if (!IsAlive(cargo) && IsAlive(cargoPrefab))
    {
        if (!IsAlive(holder))
            holder = ChildObject(t, LevelNames::kCargoHolder);
        // The prefab must be a game object: the copy of anything else is an invalid cast.
        auto* made = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(cargoPrefab));
        if (!IsAlive(made))
            Managed::RaiseInvalidCast();
        cargo = made;
        cargo->set_name(cargoPrefab->get_name());
        cargo->get_transform()->set_parent(Need(holder, LevelNames::kCargoHolder)->get_transform());
        // Scale and rotation are set after the parent, because setting a parent keeps the world
        // pose and would rewrite the local values.
        cargo->get_transform()->set_localScale(Vector3(1.0F, 1.0F, 1.0F));
        cargo->get_transform()->set_localRotation(ZozezEngine::Quaternion::get_identity());
        if (auto* body = cargo->GetComponent<ZozezEngine::Rigidbody>(); IsAlive(body))
            body->set_isKinematic(true);
    }
    if (IsAlive(cargo))
    {
        ZozezEngine::Collider* cargoCollider = cargo->GetComponent<ZozezEngine::Collider>();
        // Lowers the cargo by half its height so that a cargo centred on its origin has its top at
        // the zone's position. With the zone at y 3 and a half height of 0.5 the cargo sits at y
        // 2.5. Without a collider it is placed exactly on the zone.
        const float drop = IsAlive(cargoCollider) ? cargoCollider->get_bounds().get_extents().y : 0.0F;
        cargo->get_transform()->set_position(t->get_position() - Vector3(0.0F, 1.0F, 0.0F) * drop);
    }
}

void TriggerZone::Update()
{
    if (released)
        return;
    Need(visual, LevelNames::kCargoVisual)->SetActive(true);
    if (ZozezEngine::Collider* own = GetComponent<ZozezEngine::Collider>(); IsAlive(own))
        own->set_enabled(true);
    if (IsAlive(blinker))
    {
        // The blink look lasts for the one frame in which the timer runs out; the next frame
        // selects the open look again.
        blinkTimer -= ZozezEngine::Time::get_deltaTime();
        if (blinkTimer <= 0.0F)
        {
            blinker->FindByName(Managed::NewString(LevelNames::kCargoBlink));
            blinkTimer = ZozezEngine::Random::Range(kBlinkMin, kBlinkMax);
        }
        else
        {
            blinker->FindByName(Managed::NewString(LevelNames::kCargoOpen));
        }
    }
    if (IsAlive(lookTarget))
    {
        Need(eyes, LevelNames::kCargoEyes);
        Vector3 d = lookTarget->get_transform()->get_position() - get_transform()->get_position();
        // Limits the offset to length 1, so the eyes move at most kEyeReach from their centre. A
        // part 10 units away gives 0.035, one 0.4 units away gives 0.014.
        if (d.get_sqrMagnitude() > 1.0F)
            d = d.get_normalized();
        eyes->get_transform()->set_localPosition(d * kEyeReach);
    }
}

// Runs on entering and again while the contact lasts, so an effect that did not cover the zone at
// first can still release it later. Colliders without an enabled effect are ignored.
void TriggerZone::CheckRelease(ZozezEngine::Collider* other)
{
    MeshEffect* effect = EffectCoverage::EffectOf(other);
    if (effect == nullptr || !effect->get_Enabled())
        return;
    if (effect->effectKind == EffectCoverage::kModeAtOnce)
    {
        Release();
        return;
    }
    // Effects of the first kind release on contact and the covering kind has to pass the tests
    // below; other kinds do not release the cargo.
    if (effect->effectKind != EffectCoverage::kModeCovering)
        return;
    // The zone's centre is tested first; the edge points matter only when it is out of focus.
    if (EffectCoverage::InFocus(effect, get_transform()->get_position()))
    {
        Release();
        return;
    }
    if (edgePoints == nullptr)
        return;
    const Vector3 at = other->get_transform()->get_position();
    // The effect's position is taken at z = 0, so its own depth plays no part in the edge tests.
    const Vector3 c(at.x, at.y, 0.0F);
    for (int32_t i = 0; i < edgePoints->Count(); ++i)
    {
        const Vector3 p = edgePoints->Get(i);
        // One edge point within reach or inside the cone is enough.
        if (EffectCoverage::InReach(effect, c, p) || EffectCoverage::InCone(effect, c, p))
        {
            Release();
            return;
        }
    }
}

void TriggerZone::Release()
{
    if (IsAlive(cargo))
        if (auto* body = cargo->GetComponent<ZozezEngine::Rigidbody>(); IsAlive(body))
        {
            // Gravity acts on the body again once it is no longer kinematic, and waking it makes
            // it fall at once instead of resting asleep in the air.
            body->set_isKinematic(false);
            body->WakeUp();
        }
    LevelSoundSet* clips = LevelSoundSet::Get();
    // The sound depends on the visual still being shown, so this check has to come before the
    // visual is hidden.
    if (Need(visual, LevelNames::kCargoVisual)->get_activeInHierarchy() && clips != nullptr &&
        SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClipAt(clips->cargoRelease, get_transform()->get_position());
    visual->SetActive(false);
    if (ZozezEngine::Collider* own = GetComponent<ZozezEngine::Collider>(); IsAlive(own))
        own->set_enabled(false);
    if (!IsAlive(releaseParticles))
        Managed::RaiseNullReference("TriggerZone: the release particles have no particle system");
    releaseParticles->Play();
    // From here on Update returns early; otherwise it would show the face and enable the collider
    // again on the next frame.
    released = true;
    CountRelease();
}

void TriggerZone::CountRelease()
{
    // Releases outside a level, or while either manager does not exist, are not counted at all.
    if (!AchievementManager::get_IsInstantiated() || !GameFlow::get_IsInstantiated() ||
        !GameFlow::get_Instance()->get_IsInLevel())
        return;
    System::String* key = Managed::NewString(LevelNames::kCargoReleaseKey);
    // The total is kept in local progress across zones and runs: a stored 4 becomes 5, and a
    // missing key counts as 0.
    const int32_t n = GameProgress::GetInt(key, 0, ProgressTarget::Local, nullptr) + 1;
    GameProgress::SetInt(key, n, ProgressTarget::Local);
    // The delegate is bound to this object, which carries the new total along to the achievement
    // manager.
    auto* threshold = Managed::New<CountThreshold>();
    threshold->count = n;
    auto* test = static_cast<ThresholdTest*>(
        Managed::CreateDelegate(Managed::ClassOf<ThresholdTest>(), threshold,
                                Managed::FindMethod(Managed::ClassOf<CountThreshold>(), "Reached", 1, 0)));
    AchievementManager::get_Instance()->ReportIfNew(Managed::NewString(LevelNames::kCargoReleaseAchievement), 100.0,
                                                    test);
}
