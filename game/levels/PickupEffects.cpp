/*
 * Places an effect prefab in the scene and runs the rise, shrink and removal of a timed pop-up. A
 * delayed spawn goes through a coroutine that waits and then calls Spawn again, so both routes end
 * at the same Instantiate call. The two classes share no state.
 */
#include "game/levels/PickupEffects.h"

#include "game/hud/SoundManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/services/Services.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::Vector3;

void PickupEffectSpawner::Spawn(float x, float y, float z, float delay)
{
    // A failed load leaves the cached field null, so the next spawn tries the load again.
    if (ZozezEngine::IsNull(effectPrefab))
    {
        effectPrefab = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Resources::Load(
            Managed::NewString(LevelNames::kPickupEffectResource), ZozezEngine::TypeOf<ZozezEngine::GameObject>()));
        if (ZozezEngine::IsNull(effectPrefab))
            return;
    }
    if (delay > kImmediateDelay)
    {
        CoroutineRunner::get_Instance()->StartCoroutine(SpawnLater(x, y, z, delay));
        return;
    }
    ZozezEngine::Object::Instantiate(effectPrefab, Vector3(x, y, z), ZozezEngine::Quaternion::get_identity());
}

Managed::Enumerator PickupEffectSpawner::SpawnLater(float x, float y, float z, float delay)
{
    co_yield ZozezEngine::WaitForSeconds::New(delay);
    // Zero is below kImmediateDelay, so this call cannot schedule another wait. It also checks the
    // prefab again after the pause.
    Spawn(x, y, z, 0.0F);
}

void PickupPopup::Ctor()
{
    // Two seconds at two units per second: the pop-up climbs about 4 units before it goes.
    timeLeft = 2.0F;
    riseSpeed = 2.0F;
    GameBehaviour::Ctor();
}

void PickupPopup::Start()
{
    LevelSoundSet* sounds = LevelSoundSet::Get();
    if (sounds != nullptr && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayRandomClip(sounds->currencyArrival, Vector3());
}

void PickupPopup::Update()
{
    const float delta = ZozezEngine::Time::get_deltaTime();
    timeLeft -= delta;
    ZozezEngine::Transform* t = get_transform();
    t->set_position(t->get_position() + Vector3(0.0F, 1.0F, 0.0F) * riseSpeed * delta);
    // The factor stays at 1 until half a second is left, then falls to 0: at 0.25 s it is 0.5,
    // which gives a scale of 0.505.
    t->set_localScale(Vector3::Lerp(Vector3(0.01F, 0.01F, 0.01F), Vector3(1.0F, 1.0F, 1.0F),
                                    ZozezEngine::Mathf::Clamp01(2.0F * timeLeft)));
    if (timeLeft <= 0.0F)
        ZozezEngine::Object::Destroy(get_gameObject());
}
