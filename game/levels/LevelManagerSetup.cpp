// The level's start-up and its contraption slots.

#include "game/levels/LevelManager.h"

#include "game/buildmode/BuildModeUi.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameTags.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/Contraption.h"
#include "game/flow/FlowNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/GameTime.h"
#include "game/levels/GlowOverlayController.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelItems.h"
#include "game/levels/LevelNames.h"
#include "game/savedata/ContraptionDataset.h"
#include "game/savedata/LevelDataLoader.h"
#include "game/services/GameSettings.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Starts a level and fills its building contraption, then lets the player change between saved
// designs. Initialize creates the level, interface and contraption, places either the preset or
// the saved parts, and then sets up the resettable objects and challenges. The placing methods go
// through PlaceUnit, which needs the build interface, so that must exist and be bound to the
// contraption first. SwitchContraptionSlot puts the current design away and repeats the
// contraption part of this work for another slot.
constexpr int32_t kLocalStore = ProgressTarget::Local;
} // namespace

ZozezEngine::Vector3 LevelManager::get_StartPosition()
{
    return ZozezEngine::IsAlive(startPoint) ? startPoint->get_transform()->get_position() : ZozezEngine::Vector3();
}

// Returns the new object and leaves its Contraption component in contraptionProto. An object
// without that component is still returned, so callers check contraptionProto as well. Without a
// prefab it returns null and contraptionProto keeps its old value.
ZozezEngine::GameObject* LevelManager::InstantiateContraption()
{
    GameData* data = GameBehaviour::get_GameData();
    if (!ZozezEngine::IsAlive(data) || !ZozezEngine::IsAlive(data->contraptionPrefab))
        return nullptr;
    auto* copy = ZozezEngine::Object::Instantiate(data->contraptionPrefab, get_StartPosition(),
                                                  ZozezEngine::Quaternion::get_identity());
    contraptionProto = copy->GetComponent<Contraption>();
    return copy;
}

BuildModeUi* LevelManager::InstantiateBuildUi()
{
    GameData* data = GameBehaviour::get_GameData();
    if (!ZozezEngine::IsAlive(data) || !ZozezEngine::IsAlive(data->buildUiPrefab))
        return nullptr;
    auto* copy = ZozezEngine::Object::Instantiate(data->buildUiPrefab, get_StartPosition(),
                                                  ZozezEngine::Quaternion::get_identity());
    copy->set_name(data->buildUiPrefab->get_name());
    buildUi = copy->GetComponent<BuildModeUi>();
    return buildUi;
}

// The HUD prefab must be alive, which Initialize checks before the call.
void LevelManager::InstantiateHud()
{
    // Over the main camera, keeping the prefab's own depth.
    ZozezEngine::Vector3 at = hudPrefab->get_transform()->get_position();
    ZozezEngine::GameObject* camera =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::NewString(GameTags::kMainCamera));
    if (ZozezEngine::IsAlive(camera))
    {
        const ZozezEngine::Vector3 view = camera->get_transform()->get_position();
        // Only x and y follow the camera. With the camera at (4, 7, -10) and a prefab depth of 5,
        // the HUD stands at (4, 7, 5). Without a camera the prefab's own position is used.
        at.x = view.x;
        at.y = view.y;
    }
    hud = ZozezEngine::Object::Instantiate(hudPrefab, at, hudPrefab->get_transform()->get_rotation());
    hud->set_name(hudPrefab->get_name());
}

// The level's name is part of the key, so each level remembers its own chosen slot.
System::String* LevelManager::GetSlotSelectionKey()
{
    return Managed::NewString((std::string(LevelNames::kSlotSelectionPrefix) + Managed::ToUtf8(LevelName())).c_str());
}

bool LevelManager::HasSavedContraption(int32_t slot)
{
    return GameProgress::GetInt(GetContraptionSaveKey(slot), 0, kLocalStore, nullptr) != 0;
}

// The file is read only when the slot is marked as saved. An unmarked slot or a file that does not
// load gives a new dataset instead of null.
ContraptionDataset* LevelManager::LoadSlotDataset(int32_t slot)
{
    if (HasSavedContraption(slot))
    {
        ContraptionDataset* dataset = LevelDataLoader::LoadContraptionDatasetFile(GetContraptionFileName(slot));
        if (dataset != nullptr)
            return dataset;
    }
    return ContraptionDataset::New();
}

void LevelManager::Initialize()
{
    // A level built from data is started by its builder; while the services are awaited
    // the wait starts it.
    if (initialized || waitingForServices)
        return;
    // Checked before the level is marked as started, so a later call can try again once the set-up
    // is there.
    if (!ZozezEngine::IsAlive(levelSetup))
    {
        LogMissing("level set-up");
        return;
    }
    // Set before the work begins, so a call that comes back here during start-up returns at once.
    // The two failures below clear it again.
    initialized = true;
    // A level opened on its own, without the start scene, finds its place in the game.
    if (!ZozezEngine::IsAlive(ZozezEngine::GameObject::Find(Managed::NewString(FlowNames::kStartSceneRoot))) &&
        GameFlow::get_IsInstantiated())
        GameFlow::get_Instance()->RouteStartup();
    if (ZozezEngine::IsAlive(levelSetup->levelPrefab))
        ZozezEngine::Object::Instantiate(levelSetup->levelPrefab);
    if (ZozezEngine::IsAlive(hudPrefab))
        InstantiateHud();
    // Looked up after the level prefab is created, since the start point may be part of it, and
    // before the contraption and build interface, which are placed at it.
    startPoint = Managed::As<StartPoint>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<StartPoint>()));
    useBonusAllowances = true;
    SetUpGrid();
    InstantiateContraption();
    PlaceLevelExtras();
    if (!ZozezEngine::IsAlive(InstantiateBuildUi()))
    {
        LogMissing("build interface");
        initialized = false;
        return;
    }

    System::String* slotKey = GetSlotSelectionKey();
    // Without a stored choice the slot keeps the value it already has.
    if (GameProgress::HasKey(slotKey, kLocalStore, nullptr))
        contraptionSlot = GameProgress::GetInt(slotKey, 0, kLocalStore, nullptr);
    // When the game data gave no contraption, one already in the scene is used.
    if (!ZozezEngine::IsAlive(contraptionProto))
        contraptionProto = Managed::As<Contraption>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<Contraption>()));
    if (!ZozezEngine::IsAlive(contraptionProto))
    {
        LogMissing("building contraption");
        initialized = false;
        return;
    }
    // Bound before any part is placed, because PlaceUnit places parts through the build interface.
    buildUi->BindContraption(contraptionProto);
    // The interface's start button is the build interface's to turn on and off.
    if (ZozezEngine::IsAlive(hud))
        if (ZozezEngine::Transform* play = hud->get_transform()->Find(Managed::NewString(LevelFlowNames::kBuildPlay));
            ZozezEngine::IsAlive(play))
            buildUi->BindPlayButton(play->get_gameObject());
    // A preset contraption takes precedence: the player's saved design is then not loaded at all.
    if (ZozezEngine::IsAlive(presetContraption))
        PlacePresetParts(LevelDataLoader::LoadContraptionDatasetAsset(presetContraption));
    else
        PlaceSavedParts(LoadSlotDataset(contraptionSlot));
    // The counts and arrows are brought up to date once, after the last part is placed.
    buildUi->RaiseAllCounts();
    buildUi->UpdateShiftArrows();
    // Has to come before SetUpResettables, which puts its stored copies under the holder made
    // here.
    SetUpTemplates();
    CollectChallenges();
    SetUpResettables();
    SetupChallenges();
    SetGameState(LevelState::Intro);
    if (!ZozezEngine::IsAlive(GetComponent<ZozezEngine::AudioSource>()))
        get_gameObject()->AddComponent<ZozezEngine::AudioSource>();
    RecordLevelName();
    // Settings switch B has the next level prepared while this one is played, and the level
    // wait for the services' login.
    if (GameSettings::get_IsInstantiated() && GameSettings::get_Instance()->get_FlagB())
    {
        if (GameFlow::get_IsInstantiated())
            GameFlow::get_Instance()->PreloadNextLevel();
        // This only raises the flag and listens for the services' answer; game time is stopped
        // further down, when the rest of the start-up is nearly done.
        PauseForServices();
    }
    ReportLevelStart();
    hasDemo = ZozezEngine::IsAlive(demoContraption);
    SetUpDemoPanel();
    ListenForKeys();
    StartAmbient();
    // The flag is read again here, so an answer that came in the meantime has cleared it and the
    // level is not paused.
    if (pausedForServices)
        GameTime::set_IsPaused(true);
    goalBonus = 0.0F;
    if (specialLevel)
        SetUpGlowOverlay();
    PrepareResultScreen();
    WatchLayerObjects();
}

void LevelManager::SetUpGlowOverlay()
{
    auto* prefab = Managed::As<ZozezEngine::GameObject>(
        ZozezEngine::Resources::Load(Managed::NewString(LevelNames::kPowerUpBResource)));
    auto* made = ZozezEngine::IsAlive(prefab)
                     ? Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(prefab))
                     : nullptr;
    // A missing resource, a failed cast and a missing component all end as null, so the single
    // test below covers them. The level goes on without the overlay in that case.
    GlowOverlayController* controller =
        ZozezEngine::IsAlive(made) ? made->GetComponent<GlowOverlayController>() : nullptr;
    if (!ZozezEngine::IsAlive(controller))
    {
        LogMissing("power-up B controller");
        return;
    }
    powerUpBController = controller;
    controller->Setup(this);
}

// Places one saved unit at its grid cell and returns the part, or null when there is no build
// interface or nothing was placed. Callers must not count a unit that comes back null.
ContraptionPart* LevelManager::PlaceUnit(ContraptionDatasetUnit* unit, ZozezEngine::GameObject* prefab)
{
    if (!ZozezEngine::IsAlive(buildUi))
        return nullptr;
    ContraptionPart* part = buildUi->PlacePrefabAt(prefab, unit->x, unit->y);
    if (part == nullptr)
        return nullptr;
    // A unit is either flipped or rotated: when it is marked as flipped, its stored rotation is
    // not applied.
    if (unit->flipped)
        part->SetFlipped(true);
    else
        part->SetRotation(unit->rot);
    return part;
}

// Preset parts are marked as pre-placed and counted on the contraption, not charged to the
// player's allowance as PlaceSavedParts does. The contraption must exist; Initialize makes sure of
// it.
void LevelManager::PlacePresetParts(ContraptionDataset* dataset)
{
    GameData* data = GameBehaviour::get_GameData();
    if (dataset == nullptr || !ZozezEngine::IsAlive(data))
        return;
    for (ContraptionDatasetUnit* unit : *dataset->Units)
    {
        ZozezEngine::GameObject* prefab = data->GetPart(unit->partType);
        if (!ZozezEngine::IsAlive(prefab))
            continue;
        ContraptionPart* part = PlaceUnit(unit, prefab);
        if (part == nullptr)
            continue;
        part->prePlaced = true;
        contraptionProto->CountPrePlacedPart();
    }
}

// Adds the dataset's parts to what is already placed, without marking them as pre-placed or adding
// to the used counts. The interface is refreshed even when the dataset could not be read.
void LevelManager::LoadContraptionDataset(ZozezEngine::TextAsset* dataset)
{
    ContraptionDataset* record = LevelDataLoader::LoadContraptionDatasetAsset(dataset);
    GameData* data = GameBehaviour::get_GameData();
    if (record != nullptr && ZozezEngine::IsAlive(data))
    {
        for (ContraptionDatasetUnit* unit : *record->Units)
        {
            ZozezEngine::GameObject* prefab = data->GetPart(unit->partType);
            if (ZozezEngine::IsAlive(prefab))
                PlaceUnit(unit, prefab);
        }
    }
    if (!ZozezEngine::IsAlive(buildUi))
        return;
    buildUi->RaiseAllCounts();
    buildUi->UpdateShiftArrows();
}

void LevelManager::PlaceSavedParts(ContraptionDataset* dataset)
{
    if (dataset == nullptr || !ZozezEngine::IsAlive(buildUi))
        return;
    // A saved design may exceed the current allowance; parts the level does not offer are
    // left out.
    for (ContraptionDatasetUnit* unit : *dataset->Units)
    {
        PartEntry* entry = buildUi->FindEntry(unit->partType);
        if (entry == nullptr || !ZozezEngine::IsAlive(entry->get_Prefab()))
            continue;
        // Charged only when the part was really placed, so the used count keeps step with the
        // parts on the grid.
        if (PlaceUnit(unit, entry->get_Prefab()) != nullptr)
            buildUi->AddUsed(entry, 1);
    }
}

// Saves and removes the current design, then builds the contraption for the given slot and returns
// to building.
void LevelManager::SwitchContraptionSlot(int32_t slot)
{
    if (ZozezEngine::IsAlive(contraptionProto))
    {
        // Items applied to the design are given back when it is put away.
        for (int32_t item : {LevelItems::kItemE, LevelItems::kItemB, LevelItems::kItemC, LevelItems::kItemD})
            if (LevelItems::IsApplied(contraptionProto, item))
                LevelItems::GiveBack(item, 1);
        // The design is recorded and saved before the interface clears it; the other way round, an
        // emptied design would be saved.
        contraptionProto->CreateDataset();
        contraptionProto->Save();
        if (ZozezEngine::IsAlive(buildUi))
            buildUi->ClearContraption();
        ZozezEngine::Object::Destroy(contraptionProto->get_gameObject());
        // Cleared so that the test after InstantiateContraption sees the new contraption or
        // nothing, never the old one.
        contraptionProto = nullptr;
    }
    contraptionSlot = slot;
    // Tests both the object and its component, because the prefab can be created without a
    // Contraption on it. On failure the new slot number stays set, but the game state is not
    // changed.
    if (InstantiateContraption() == nullptr || !ZozezEngine::IsAlive(contraptionProto))
    {
        LogMissing("contraption prefab");
        return;
    }
    if (ZozezEngine::IsAlive(buildUi))
    {
        buildUi->BindContraption(contraptionProto);
        // An unused slot gives a new dataset, so the player starts from whatever that holds and
        // not from the design just put away.
        PlaceSavedParts(LoadSlotDataset(slot));
        buildUi->RaiseAllCounts();
        buildUi->UpdateShiftArrows();
    }
    SetGameState(LevelState::Building);
}
