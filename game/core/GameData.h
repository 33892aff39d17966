#pragma once
// GameData: the game's data asset (levels, groups, special levels and tuning values), set
// in the start scene on the scene-flow manager; and its level records: levels by name,
// level groups (episodes) with their levels, cutscenes and block thresholds, and the
// special level references with their short names. Main thread.

#include "game/core/AssetReference.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Resources.h"
#include "managed/engine/ScriptableObject.h"
#include "platform/runtime/Dictionary.h"

// One level of a group's list.
class LevelEntry : public System::Object
{
    ZZ_CLASS_EX(LevelEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, name);
    // The level's prefab as a project asset path under the resources folder
    // ("Assets/Resources/Levels/Name.prefab"); GameFlow.LoadCurrentLevelPrefab loads it.
    ZZ_FIELD(System::String*, assetPath);

    static LevelEntry* New(System::String* name);
    static LevelEntry* New(System::String* name, System::String* assetPath);
};

class GameData;

// A reference to a level asset by path; its short name is the part after the
// last '/' and before the last '_' (the whole remainder when there is no '_'), cached.
class LevelReference : public System::Object
{
    ZZ_CLASS_EX(LevelReference, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, name);
    // A number of the level's record; nothing in the game reads it.
    ZZ_FIELD(int32_t, totalCount);
    ZZ_FIELD(System::String*, assetPath);
    ZZ_PRIVATE_FIELD(System::String*, shortNameCache);
    // The title a bonus level shows.
    ZZ_FIELD(System::String*, title);

    System::String* get_ShortName();
    ZZ_METHOD(get_ShortName);
    // The game data's list of level references (its special levels), the list itself; null
    // without the data or the list.
    using ReferenceList = System::Collections::Generic::List<LevelReference*>;
    static ReferenceList* get_Data(GameData* data);
    ZZ_METHOD(get_Data);
};

// One episode of the game's episode set; its short name follows the level rule above.
class EpisodeReference : public System::Object
{
    ZZ_CLASS_EX(EpisodeReference, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, name);
    // The count shown on the episode's buttons against the player's.
    ZZ_FIELD(int32_t, totalCount);
    ZZ_FIELD(System::String*, assetPath);
    ZZ_PRIVATE_FIELD(System::String*, shortNameCache);

    System::String* get_ShortName();
    ZZ_METHOD(get_ShortName);
    // The game data's episode list (its episode set's), the list itself; null without them.
    static System::Collections::Generic::List<EpisodeReference*>* get_Data(GameData* data);
    ZZ_METHOD(get_Data);
};

// The episodes of the game, held by the game data; the six further values are stored
// with the set and read by nothing in the game.
class EpisodeSet : public ZozezEngine::ScriptableObject
{
    ZZ_CLASS(EpisodeSet, ZozezEngine::ScriptableObject);

public:
    using EpisodeList = System::Collections::Generic::List<EpisodeReference*>;

    ZZ_FIELD(EpisodeList*, episodes);
    ZZ_FIELD(int32_t, valueA);
    ZZ_FIELD(int32_t, valueB);
    ZZ_FIELD(int32_t, valueC);
    ZZ_FIELD(int32_t, valueD);
    ZZ_FIELD(System::String*, textA);
    ZZ_FIELD(System::String*, textB);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // The list itself, not a copy.
    EpisodeList* get_Episodes() const { return episodes; }
    ZZ_METHOD(get_Episodes);
    // The first episode of that name (ordinal), or null.
    EpisodeReference* FindEpisode(System::String* name);
    ZZ_METHOD(FindEpisode);
    int32_t get_ValueA() const { return valueA; }
    ZZ_METHOD(get_ValueA);
    int32_t get_ValueB() const { return valueB; }
    ZZ_METHOD(get_ValueB);
    int32_t get_ValueC() const { return valueC; }
    ZZ_METHOD(get_ValueC);
    int32_t get_ValueD() const { return valueD; }
    ZZ_METHOD(get_ValueD);
    System::String* get_TextA() const { return textA; }
    ZZ_METHOD(get_TextA);
    System::String* get_TextB() const { return textB; }
    ZZ_METHOD(get_TextB);
};

// One level set of the game data: a level group (episode), in group order, written in the
// data; also the set a screen chooses for level kind 2.
class LevelSet : public System::Object
{
    ZZ_CLASS_EX(LevelSet, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using LevelList = System::Collections::Generic::List<LevelEntry*>;
    using TextList = System::Collections::Generic::List<System::String*>;
    using ThresholdList = System::Collections::Generic::List<int32_t>;

    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(System::String*, title);
    ZZ_FIELD(int32_t, index);
    ZZ_FIELD(int32_t, number);
    ZZ_FIELD(int32_t, flags);
    // The number of levels the group has when complete.
    ZZ_FIELD(int32_t, expectedLevelCount);
    // Its levels are played in their own scene (state 7).
    ZZ_FIELD(bool, ownScene);
    ZZ_FIELD(bool, interludeA);
    ZZ_FIELD(bool, interludeB);
    ZZ_FIELD(System::String*, cutsceneA);
    ZZ_FIELD(System::String*, cutsceneB);
    ZZ_FIELD(System::String*, cutsceneC);
    // The group's two assets (GameFlow.GetGroupAssetA and B).
    ZZ_FIELD(AssetReference*, assetA);
    ZZ_FIELD(AssetReference*, assetB);
    ZZ_FIELD(LevelList*, levels);
    // Per block of five levels, the sum of results that opens the block's fifth level.
    ZZ_FIELD(ThresholdList*, thresholds);
    // Shown under the group's level selection screen; optional.
    ZZ_FIELD(ZozezEngine::GameObject*, decorationPrefab);
    // For a set chosen on a screen: parallel to levels, the scene that builds each; a missing
    // or empty name builds the level of that name. Not part of the data.
    ZZ_PRIVATE_FIELD(TextList*, sceneNames);

    static LevelSet* New(System::String* name);
    LevelList* get_Levels() const { return levels; }
    ZZ_METHOD(get_Levels);
    // The thresholds: per block of five levels, the stars that open its fifth level.
    ThresholdList* get_StarRequirements() const { return thresholds; }
    ZZ_METHOD(get_StarRequirements);
    // The scene of the first level of that name; the name itself when there is none.
    System::String* GetSceneName(System::String* level);
    ZZ_METHOD(GetSceneName);
};

// Two values per part prefab from the part table text.
class PartTableEntry : public System::Object
{
    ZZ_CLASS(PartTableEntry, System::Object);

public:
    ZZ_FIELD(float, valueA);
    ZZ_FIELD(float, valueB);
};

// The stars a part type needs before the build tray offers it in one level.
class PartRequirement : public System::Object
{
    ZZ_CLASS_EX(PartRequirement, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, stars);

    static PartRequirement* New(int32_t partType, int32_t stars);
};

// The part unlocks of one level, keyed by the level's scene key.
class PartUnlockRecord : public System::Object
{
    ZZ_CLASS_EX(PartUnlockRecord, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using RequirementList = System::Collections::Generic::List<PartRequirement*>;

    ZZ_FIELD(System::String*, sceneKey);
    // The level's label, shown by the result screen's star-milestone pop-up.
    ZZ_FIELD(System::String*, label);
    ZZ_FIELD(RequirementList*, requirements);

    static PartUnlockRecord* New(System::String* sceneKey);
    // The stars the part type needs in this level; -1 when the record does not list it.
    int32_t GetRequiredStars(int32_t partType);
    ZZ_METHOD(GetRequiredStars);
};

// The level lists a behaviour holds: a level list (a named-level menu's levels) and the part
// unlock records (a level's scene key with the parts it offers and their stars), and three
// plain values. The game data refers to one; a named-level menu holds its own.
class GameDataListHolder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GameDataListHolder, ZozezEngine::MonoBehaviour);

public:
    using LevelList = System::Collections::Generic::List<LevelReference*>;
    using UnlockList = System::Collections::Generic::List<PartUnlockRecord*>;

    ZZ_FIELD(LevelList*, levels);
    ZZ_FIELD(UnlockList*, unlockRecords);
    ZZ_FIELD(int32_t, valueA);
    ZZ_FIELD(int32_t, valueB);
    ZZ_FIELD(int32_t, valueC);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    LevelList* get_Levels() const { return levels; }
    ZZ_METHOD(get_Levels);
    UnlockList* get_UnlockRecords() const { return unlockRecords; }
    ZZ_METHOD(get_UnlockRecords);
    int32_t get_ValueA() const { return valueA; }
    ZZ_METHOD(get_ValueA);
    int32_t get_ValueB() const { return valueB; }
    ZZ_METHOD(get_ValueB);
    int32_t get_ValueC() const { return valueC; }
    ZZ_METHOD(get_ValueC);
    // The index of the first level of that name (ordinal), -1 when none.
    int32_t IndexOfLevel(System::String* name);
    ZZ_METHOD(IndexOfLevel);
    // The first level of that name (ordinal), or null.
    LevelReference* FindLevel(System::String* name);
    ZZ_METHOD(FindLevel);
    // The first unlock record of that scene key (ordinal), or null.
    PartUnlockRecord* FindUnlockRecord(System::String* sceneKey);
    ZZ_METHOD(FindUnlockRecord);
};

class GameData : public ZozezEngine::ScriptableObject
{
    ZZ_CLASS(GameData, ZozezEngine::ScriptableObject);

public:
    using GroupList = System::Collections::Generic::List<LevelSet*>;
    using ReferenceList = System::Collections::Generic::List<LevelReference*>;
    using PrefabList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using PartTable = System::Collections::Generic::Dictionary<ZozezEngine::GameObject*, PartTableEntry*>;
    // The part component's class, its part type field and the static method naming a type,
    // found by name: the parts live above this library.
    static constexpr const char* kPartClass = "ContraptionPart";
    static constexpr const char* kPartTypeField = "partType";
    static constexpr const char* kPartTypeNameMethod = "PartTypeName";
    using SourceArray = Managed::Array<ZozezEngine::AudioSource*>;
    static constexpr int32_t kJointStrengthCount = 5;

    ZZ_FIELD(float, tuningValue);
    ZZ_FIELD(ZozezEngine::GameObject*, effectPrefab);
    ZZ_FIELD(float, jointStrength0);
    ZZ_FIELD(float, jointStrength1);
    ZZ_FIELD(float, jointStrength2);
    ZZ_FIELD(float, jointStrength3);
    ZZ_FIELD(float, jointStrength4);
    // Default assets, resolved at start (GameFlow).
    ZZ_FIELD(AssetReferenceSet*, assetSet);
    // Lines of "<part type name> <value A> <value B>" after a heading line.
    ZZ_FIELD(ZozezEngine::TextAsset*, partTableText);
    // The effect pool's single-use markers.
    ZZ_FIELD(ZozezEngine::GameObject*, markerA);
    ZZ_FIELD(ZozezEngine::GameObject*, markerB);
    ZZ_FIELD(ZozezEngine::GameObject*, markerC);
    // Played by the sound manager when a joint breaks.
    ZZ_FIELD(ZozezEngine::AudioSource*, jointBreakSound);
    // The parts' sound sets: impacts and breaks of material kinds 1 (A) and 2 (B), drag
    // parts' impacts, slides; and the impact and debris effects.
    ZZ_FIELD(SourceArray*, lightImpactSoundsA);
    ZZ_FIELD(SourceArray*, heavyImpactSoundsA);
    ZZ_FIELD(SourceArray*, breakSoundsA);
    ZZ_FIELD(SourceArray*, lightImpactSoundsB);
    ZZ_FIELD(SourceArray*, heavyImpactSoundsB);
    ZZ_FIELD(SourceArray*, breakSoundsB);
    ZZ_FIELD(SourceArray*, dragImpactSounds);
    ZZ_FIELD(SourceArray*, slideSounds);
    ZZ_FIELD(ZozezEngine::GameObject*, impactEffect);
    ZZ_FIELD(ZozezEngine::GameObject*, debrisEffectA);
    ZZ_FIELD(ZozezEngine::GameObject*, debrisEffectB);
    // The contraption's clips: add-on, accessory, joint lock, boost, ejected piece.
    ZZ_FIELD(ZozezEngine::AudioClip*, addOnClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, accessoryClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, jointLockClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, boostClip);
    ZZ_FIELD(ZozezEngine::AudioSource*, ejectSound);
    ZZ_FIELD(System::String*, textA);
    ZZ_FIELD(System::String*, textB);
    ZZ_FIELD(System::String*, textC);
    ZZ_FIELD(PrefabList*, partPrefabs);
    // The part families' sounds (their PartSounds asset; the families live above this library).
    ZZ_FIELD(ZozezEngine::ScriptableObject*, partSounds);
    ZZ_FIELD(GroupList*, groups);
    // The episode set; an empty one is made on first use when the data gives none.
    ZZ_FIELD(EpisodeSet*, episodeSet);
    ZZ_FIELD(ReferenceList*, specialLevels);
    ZZ_FIELD(int32_t, countValue);
    // The building contraption a level starts with.
    ZZ_FIELD(ZozezEngine::GameObject*, contraptionPrefab);
    // Made at every level's start at the start point, under the level manager.
    ZZ_FIELD(ZozezEngine::GameObject*, levelExtrasPrefab);
    // Shown in front of the camera when a level goes on to the next with its effect.
    ZZ_FIELD(ZozezEngine::GameObject*, transitionEffect);
    // The screens' prefabs (each optional) and sounds.
    ZZ_FIELD(ZozezEngine::GameObject*, currencyCounterPrefab);
    // The items the player collects; each prefab carries its LevelCollectible, whose
    // identifier is its item key.
    ZZ_FIELD(PrefabList*, itemPrefabs);
    ZZ_FIELD(ZozezEngine::GameObject*, rowBannerPrefab);
    // The speech bubble that SpeechBubbleSpawner places.
    ZZ_FIELD(ZozezEngine::GameObject*, speechBubblePrefab);
    // The shop's status widget and the confirmation of its special product.
    ZZ_FIELD(ZozezEngine::GameObject*, statusWidgetPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, specialConfirmPrefab);
    // The background panel of the service connection panel.
    ZZ_FIELD(ZozezEngine::GameObject*, connectionPanelPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, blockPurchasePrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, namedMenuDecoration);
    // The purchase dialogs of the episode buttons: shared, the tier-2 episode's own, and
    // the collection unlock's two (the button makes the first when both are there).
    ZZ_FIELD(ZozezEngine::GameObject*, episodeDialogPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, ownEpisodeDialogPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, collectionDialogPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, collectionDialogPrefabB);
    // The online reward offer an episode button can carry (EpisodeButton.AttachRewardOffer).
    ZZ_FIELD(ZozezEngine::GameObject*, rewardOfferPrefab);
    // A named level's purchase dialog and the price tag its button shows.
    ZZ_FIELD(ZozezEngine::GameObject*, levelDialogPrefab);
    // The overlay a named level's button can carry (NamedLevelButton.AttachOverlay).
    ZZ_FIELD(ZozezEngine::GameObject*, levelOverlayPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, priceTagPrefab);
    // The dialog of an item offered in a level (LevelManager.ShowItemPurchase).
    ZZ_FIELD(ZozezEngine::GameObject*, itemPurchaseDialogPrefab);
    ZZ_FIELD(ZozezEngine::AudioClip*, unlockClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, purchaseClip);
    ZZ_FIELD(ZozezEngine::AudioSource*, counterTickSound);
    // The level's build-mode interface, instantiated at each level's start.
    ZZ_FIELD(ZozezEngine::GameObject*, buildUiPrefab);
    // The build tray: part type names one per line in tray order, the per-level unlocks and
    // the purchase panel of a locked part.
    ZZ_FIELD(ZozezEngine::TextAsset*, partOrderText);
    // The second holder: the level list and the part unlock records (GameDataListHolder).
    ZZ_FIELD(GameDataListHolder*, listHolder);
    ZZ_FIELD(ZozezEngine::GameObject*, lockedPartPanelPrefab);
    // The level camera's clips of zooming into building and out to the overview.
    ZZ_FIELD(ZozezEngine::AudioClip*, zoomInClip);
    ZZ_FIELD(ZozezEngine::AudioClip*, zoomOutClip);
    // The level objects' clips and effects (a LevelSoundSet, which lives above this library).
    ZZ_FIELD(ZozezEngine::ScriptableObject*, levelSounds);
    // A level's random collectibles (the last one is the rare one) and how many a level
    // places when it names no count.
    ZZ_FIELD(PrefabList*, collectiblePrefabs);
    ZZ_FIELD(int32_t, defaultCollectibleCount);
    // What a level's collected bonus object gives: the item whose key is this prefab's name.
    ZZ_FIELD(ZozezEngine::GameObject*, bonusItem);
    // Demonstrations: the pointer's trail and the effect of a placed part; rewards: the box
    // and the clip of a flying reward icon.
    ZZ_FIELD(ZozezEngine::GameObject*, demoTrailEffect);
    ZZ_FIELD(ZozezEngine::GameObject*, demoPlaceEffect);
    ZZ_FIELD(ZozezEngine::GameObject*, rewardBoxPrefab);
    ZZ_FIELD(ZozezEngine::AnimationClip*, rewardClip);
    // The results panel's backgrounds: a level that needs goal part 36, one that needs goal
    // part 42, any other level.
    ZZ_FIELD(ZozezEngine::Material*, resultsBackground36);
    ZZ_FIELD(ZozezEngine::Material*, resultsBackground42);
    ZZ_FIELD(ZozezEngine::Material*, resultsBackground);
    // The result screen's completion objectives, in the order of the level manager's goal
    // kinds: the main part at the goal, with part 36, with part 42 (prefabs carrying one).
    ZZ_FIELD(PrefabList*, completionObjectives);
    // The connector piece shown between frame parts, and the small explosion of a part taken
    // off a showcase contraption.
    ZZ_FIELD(ZozezEngine::GameObject*, connectorPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, partExplosionEffect);
    // The level result screen's sounds: the star reveals' clips (entries k, k+1, k+2 for a
    // result whose first revealed star is k), the looping result music per star count, and
    // the unlock pop-ups' clip.
    using ClipArray = Managed::Array<ZozezEngine::AudioClip*>;
    ZZ_FIELD(ClipArray*, starSounds);
    ZZ_FIELD(SourceArray*, resultMusic);
    ZZ_FIELD(ZozezEngine::AudioClip*, resultPopupClip);
    // Built by LoadPartTable; empty before.
    ZZ_PRIVATE_FIELD(PartTable*, partTable);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void OnEnable();
    ZZ_METHOD(OnEnable);

    // The first prefab whose part has that type, or null.
    ZozezEngine::GameObject* GetPart(int32_t partType);
    ZZ_METHOD(GetPart);
    // The first prefab whose part type's name is that name, or null.
    ZozezEngine::GameObject* FindPartPrefab(System::String* name);
    ZZ_METHOD(FindPartPrefab);
    // Rebuilds the part table from the text: lines of fewer than three fields, or naming no
    // prefab, are skipped; a malformed value raises FormatException and a prefab named twice
    // ArgumentException. Without a text the new table stays empty and NullReferenceException
    // is raised.
    void LoadPartTable();
    ZZ_METHOD(LoadPartTable);
    bool TryGetPartEntry(ZozezEngine::GameObject* prefab, PartTableEntry*& entry);
    ZZ_METHOD(TryGetPartEntry);
    // The level sets (one per group, by group index), the special levels and the episodes.
    GroupList* get_LevelSets() const { return groups; }
    ZZ_METHOD(get_LevelSets);
    ReferenceList* get_SpecialLevels() const { return specialLevels; }
    ZZ_METHOD(get_SpecialLevels);
    EpisodeSet* get_EpisodeSet();
    ZZ_METHOD(get_EpisodeSet);
    EpisodeSet::EpisodeList* get_Episodes() { return get_EpisodeSet()->episodes; }
    ZZ_METHOD(get_Episodes);
    // The part type of the prefab's part component; false when it has none.
    static bool TryGetPartType(ZozezEngine::GameObject* prefab, int32_t& partType);
    // The part type's name as the part class gives it (its decimal text without one).
    static System::String* PartTypeName(ZozezEngine::GameObject* prefab, int32_t partType);

    // Break force of joint strength 0 to 4; ArgumentOutOfRangeException otherwise.
    float GetJointStrength(int32_t strength) const;
    ZZ_METHOD(GetJointStrength);
    // The special level reference of that name, or null.
    LevelReference* FindSpecialLevel(System::String* name);
    ZZ_METHOD(FindSpecialLevel);
    GameDataListHolder* get_ListHolder() const { return listHolder; }
    ZZ_METHOD(get_ListHolder);
};
