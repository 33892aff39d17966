/*
 * Makes the managed classes from the headers included here known to the runtime by registering
 * them, one call after another, in the single image that the caller passes in.
 */
#include "game/savedata/SaveDataAssembly.h"

#include "game/savedata/ContraptionDataset.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/DebugUtil.h"
#include "game/savedata/Easing.h"
#include "game/savedata/FpsDisplay.h"
#include "game/savedata/GhostPlayer.h"
#include "game/savedata/Json.h"
#include "game/savedata/LevelDataLoader.h"
#include "game/savedata/Localization.h"
#include "game/savedata/LocalizedText.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/SettingsStore.h"
#include "game/savedata/TypeBinding.h"
#include "game/savedata/XmlDataStore.h"

// A managed class added to one of these headers needs its own line here, unless it belongs to the
// JSON group, which RegisterJsonClasses handles with one call.
void RegisterSaveDataClasses(Managed::Image* gameImage)
{
    Managed::RegisterClass<DataCipher>(gameImage);
    Managed::RegisterJsonClasses(gameImage);
    Managed::RegisterClass<Easing>(gameImage);
    Managed::RegisterClass<DebugUtil>(gameImage);
    Managed::RegisterClass<FpsDisplay>(gameImage);
    // Two different classes are called Parameter, one in MethodBindingTypes and one in
    // TypeBindingTypes, so each has its own call.
    Managed::RegisterClass<MethodBindingTypes::Parameter>(gameImage);
    Managed::RegisterClass<MethodBinding>(gameImage);
    Managed::RegisterClass<TypeBindingTypes::Parameter>(gameImage);
    Managed::RegisterClass<TypeReference>(gameImage);
    // This covers the class alone; the factory methods its Resolve looks up come from separate
    // TypeBindingFactories::Register calls.
    Managed::RegisterClass<TypeBinding>(gameImage);
    Managed::RegisterClass<XmlDataStore>(gameImage);
    Managed::RegisterClass<SettingsStore>(gameImage);
    Managed::RegisterClass<ContraptionDatasetUnit>(gameImage);
    Managed::RegisterClass<ContraptionDataset>(gameImage);
    Managed::RegisterClass<Coord>(gameImage);
    Managed::RegisterClass<GhostPlayer>(gameImage);
    Managed::RegisterClass<LevelDataLoader>(gameImage);
    Managed::RegisterClass<LocalizedEntry>(gameImage);
    Managed::RegisterClass<LanguageChangedEvent>(gameImage);
    Managed::RegisterClass<LanguageChangedHandler>(gameImage);
    Managed::RegisterClass<Localization>(gameImage);
    Managed::RegisterClass<LocalizedText>(gameImage);
}
