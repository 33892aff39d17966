/*
 * Lists the level-object types one after another and registers them into the single Managed::Image
 * the caller passes in. The list mixes event structs sent through EventDispatcher, the
 * LevelSoundSet asset and behaviours such as LevelSwitch and RandomChoice. No level object is
 * created here and nothing is returned; the function has no branch, so one call runs the list from
 * top to bottom. Each type is named exactly once, and the same image pointer goes to every
 * RegisterClass call.
 */
#include "game/levels/LevelObjectsAssembly.h"

#include "game/levels/BackdropLayer.h"
#include "game/levels/Blower.h"
#include "game/levels/BreakableObject.h"
#include "game/levels/CameraBoundComponents.h"
#include "game/levels/CameraRoll.h"
#include "game/levels/EffectStateSwitcher.h"
#include "game/levels/ExplosionProps.h"
#include "game/levels/FloatingBalloon.h"
#include "game/levels/ForceZone.h"
#include "game/levels/FrameAnimator.h"
#include "game/levels/GlowOverlayController.h"
#include "game/levels/HideableObject.h"
#include "game/levels/HingedChain.h"
#include "game/levels/ImpactEffects.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelGoal.h"
#include "game/levels/LevelObjectEvents.h"
#include "game/levels/LevelResettables.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LevelSwitch.h"
#include "game/levels/LineProps.h"
#include "game/levels/MotorizedHinge.h"
#include "game/levels/ParallaxScroller.h"
#include "game/levels/PartBoxes.h"
#include "game/levels/PickupEffects.h"
#include "game/levels/ProceduralMeshProp.h"
#include "game/levels/SecretBoxes.h"
#include "game/levels/SlingshotCreature.h"
#include "game/levels/SnapshotEffect.h"
#include "game/levels/TriggerZone.h"
#include "game/levels/ZoneProps.h"

// The type is a template argument, so a new entry needs both its own line here and the header that
// declares it among the includes above. The image is not tested for null before it is passed on.
// Nothing records that the list has already run: a second call with the same image would issue all
// the registrations again.
void RegisterLevelObjectClasses(Managed::Image* image)
{
    // The first three are the event values of LevelObjectEvents.h. LevelSwitch sends the pressed
    // and released ones from Press and Release with its switchIdentifier; ItemCollectedSignal has
    // no fields, so its arrival is the whole message.
    Managed::RegisterClass<ItemCollectedSignal>(image);
    Managed::RegisterClass<SwitchPressedEvent>(image);
    Managed::RegisterClass<SwitchReleasedEvent>(image);
    // A ScriptableObject rather than a scene behaviour: LevelSoundSet::Get obtains it from the
    // game data, not from a game object.
    Managed::RegisterClass<LevelSoundSet>(image);
    Managed::RegisterClass<LevelTriggerBase>(image);
    Managed::RegisterClass<LevelGoal>(image);
    Managed::RegisterClass<PartGoal>(image);
    Managed::RegisterClass<PartTypeTrigger>(image);
    Managed::RegisterClass<PartBox>(image);
    Managed::RegisterClass<PickupNotice>(image);
    Managed::RegisterClass<PartBoxHandler>(image);
    Managed::RegisterClass<CurrencyBoxNotice>(image);
    Managed::RegisterClass<CollectiblePickup>(image);
    Managed::RegisterClass<CurrencyBox>(image);
    Managed::RegisterClass<CollectibleSpawnPoint>(image);
    Managed::RegisterClass<LevelCollectible>(image);
    Managed::RegisterClass<CollectiblePickedEvent>(image);
    Managed::RegisterClass<LevelAnalytics>(image);
    Managed::RegisterClass<PickupEffectSpawner>(image);
    Managed::RegisterClass<PickupPopup>(image);
    Managed::RegisterClass<ObjectBreaker>(image);
    Managed::RegisterClass<HingeSettings>(image);
    Managed::RegisterClass<BreakableObject>(image);
    Managed::RegisterClass<PartStrikeBreaker>(image);
    // Its state handler is built from the method name "OnGameStateChanged" given as text, so that
    // text has to stay in step with the method's name.
    Managed::RegisterClass<LevelSwitch>(image);
    Managed::RegisterClass<HideableObject>(image);
    Managed::RegisterClass<InflatingTarget>(image);
    // This and the next entry come from LevelResettables.h. ResettableObject declares no members,
    // so its presence on an object is all it says, while RandomChoice also has a static field,
    // choiceSlot, shared by all its instances.
    Managed::RegisterClass<ResettableObject>(image);
    Managed::RegisterClass<RandomChoice>(image);
    Managed::RegisterClass<MotorizedHinge>(image);
    Managed::RegisterClass<ChainLink>(image);
    Managed::RegisterClass<HingedChain>(image);
    Managed::RegisterClass<Explosion>(image);
    Managed::RegisterClass<ExplosionCountPredicate>(image);
    Managed::RegisterClass<ExplosionCountTest>(image);
    Managed::RegisterClass<ExplosiveObject>(image);
    Managed::RegisterClass<ForceZone>(image);
    Managed::RegisterClass<BalloonTetherSettings>(image);
    Managed::RegisterClass<FloatingBalloon>(image);
    Managed::RegisterClass<AttractorZone>(image);
    Managed::RegisterClass<CentralPartAddOn>(image);
    Managed::RegisterClass<PushZone>(image);
    Managed::RegisterClass<ProximityFreezer>(image);
    Managed::RegisterClass<RopeRenderer>(image);
    Managed::RegisterClass<LineLink>(image);
    Managed::RegisterClass<Blower>(image);
    Managed::RegisterClass<AnimationCue>(image);
    Managed::RegisterClass<EffectState>(image);
    Managed::RegisterClass<EffectStateSwitcher>(image);
    Managed::RegisterClass<CreatureAlertEvent>(image);
    Managed::RegisterClass<SlingshotCreature>(image);
    Managed::RegisterClass<TriggerZone>(image);
    Managed::RegisterClass<BonusBox>(image);
    Managed::RegisterClass<EffectBonusBox>(image);
    Managed::RegisterClass<BonusBoxTallyPredicate>(image);
    Managed::RegisterClass<EffectBonusBoxTallyPredicate>(image);
    Managed::RegisterClass<ProceduralMeshProp>(image);
    Managed::RegisterClass<ImpactEffects>(image);
    Managed::RegisterClass<FrameEntry>(image);
    Managed::RegisterClass<AnimationFrame>(image);
    Managed::RegisterClass<FrameAnimator>(image);
    Managed::RegisterClass<ParallaxAnchor>(image);
    Managed::RegisterClass<ParallaxEntry>(image);
    Managed::RegisterClass<ParallaxScroller>(image);
    Managed::RegisterClass<DriftAnimation>(image);
    Managed::RegisterClass<BackdropLayer>(image);
    Managed::RegisterClass<SkyGradient>(image);
    Managed::RegisterClass<FlatLook>(image);
    Managed::RegisterClass<CameraBillboard>(image);
    Managed::RegisterClass<SecondCameraProjector>(image);
    Managed::RegisterClass<UprightRotation>(image);
    Managed::RegisterClass<GUITextureAspectFit>(image);
    Managed::RegisterClass<OverlayShape>(image);
    Managed::RegisterClass<GlowOverlayController>(image);
    Managed::RegisterClass<SnapshotRenderStep>(image);
    Managed::RegisterClass<SnapshotEffect>(image);
    Managed::RegisterClass<SnapshotCamera>(image);
    Managed::RegisterClass<CameraRoll>(image);
}
