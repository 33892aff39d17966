/*
 * Adds the game core's managed classes to the image it is given, with one templated call per
 * class. The classes include the behaviour base, the data asset with its records, the bundle
 * cache, the effect pool and the events.
 */
#include "game/core/GameCoreAssembly.h"

#include "game/core/AssetReference.h"
#include "game/core/BundleCache.h"
#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/core/KeptManagerObject.h"

void RegisterGameCoreClasses(Managed::Image* image)
{
    // LevelManager and CameraController are not in this list, which is why GameBehaviour looks
    // them up by name instead of by a compiled type.
    Managed::RegisterClass<GameBehaviour>(image);
    Managed::RegisterClass<LevelEntry>(image);
    Managed::RegisterClass<LevelReference>(image);
    Managed::RegisterClass<EpisodeReference>(image);
    Managed::RegisterClass<EpisodeSet>(image);
    Managed::RegisterClass<GameDataListHolder>(image);
    // The order does not follow field types: LevelSet comes before AssetReference, which two of
    // its fields point to, just as GameDataListHolder comes before PartUnlockRecord.
    Managed::RegisterClass<LevelSet>(image);
    Managed::RegisterClass<PartTableEntry>(image);
    Managed::RegisterClass<PartRequirement>(image);
    Managed::RegisterClass<PartUnlockRecord>(image);
    Managed::RegisterClass<AssetReference>(image);
    Managed::RegisterClass<AssetReferenceSet>(image);
    Managed::RegisterClass<GameData>(image);
    Managed::RegisterClass<KeptManagerObject>(image);
    Managed::RegisterClass<BundlesReadyHandler>(image);
    Managed::RegisterClass<BundleEntry>(image);
    Managed::RegisterClass<BundleCache>(image);
    Managed::RegisterClass<EffectGroup>(image);
    Managed::RegisterClass<EffectGroupCursor>(image);
    // GameBehaviour::get_EffectPool uses this class's type object directly, without a lookup by
    // name.
    Managed::RegisterClass<EffectPool>(image);
    Managed::RegisterClass<GameEvent>(image);
    Managed::RegisterClass<FlaggedGameEvent>(image);
    Managed::RegisterClass<GameStateChanged>(image);
    Managed::RegisterClass<RunFailedEvent>(image);
    Managed::RegisterClass<GameStateEvent>(image);
    Managed::RegisterClass<CameraNoticeEvent>(image);
    Managed::RegisterClass<ContraptionChangedEvent>(image);
    Managed::RegisterClass<BuildNoticeEvent>(image);
    Managed::RegisterClass<BuildAreaEvent>(image);
    Managed::RegisterClass<ScreenRequestEvent>(image);
    Managed::RegisterClass<JointBreakNoticeEvent>(image);
    Managed::RegisterClass<TriggerFlagEvent>(image);
    Managed::RegisterClass<LevelProgressEvent>(image);
    Managed::RegisterClass<BuildPartEventA>(image);
    Managed::RegisterClass<BuildPartEventB>(image);
    Managed::RegisterClass<SwitchEventA>(image);
    Managed::RegisterClass<SwitchEventB>(image);
    Managed::RegisterClass<TouchHandledEvent>(image);
}
