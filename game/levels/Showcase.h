#pragma once
// The attract-mode show of a menu background: saved contraptions, one after another, built
// off the left edge of the view, driven across while the camera zooms in and follows them,
// then taken apart one part every 0.05 s with a small explosion each while the camera zooms
// out and the next one enters.
// - ShowcaseContraption builds one contraption from a dataset text asset (as a run: bodies,
//   joints, switchable parts on) and removes it.
// - ShowcaseDirector owns the camera and the order of the datasets: all of them, shuffled,
//   none shown twice before all were shown.
// Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"

class Contraption;
class ContraptionPart;
class ContraptionDatasetUnit;
class GameData;
namespace ZozezEngine
{
class Camera;
class TextAsset;
} // namespace ZozezEngine

class ShowcaseContraption : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShowcaseContraption, ZozezEngine::MonoBehaviour);

public:
    using PartQueue = System::Collections::Generic::List<ContraptionPart*>;

    static constexpr float kPartInterval = 0.05F;

    ZZ_FIELD(GameData*, gameData);
    ZZ_PRIVATE_FIELD(ZozezEngine::TextAsset*, dataset);
    ZZ_PRIVATE_FIELD(Contraption*, contraption);
    ZZ_PRIVATE_FIELD(float, timer);
    ZZ_PRIVATE_FIELD(bool, removalArmed);
    ZZ_PRIVATE_FIELD(float, removalDelay);
    ZZ_PRIVATE_FIELD(bool, dismantling);
    ZZ_PRIVATE_FIELD(PartQueue*, removalQueue);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Null when the game data has no contraption prefab.
    Contraption* Build(ZozezEngine::TextAsset* asset);
    ZZ_METHOD(Build);
    void StartRemoval(float delay);
    ZZ_METHOD(StartRemoval);
    // Parts of the tethered and spring families are let go before the dismantling.
    static bool IsReleasedPart(ContraptionPart* part);
    ZZ_METHOD(IsReleasedPart);
    void Update();
    ZZ_METHOD(Update);

    // Every unit's part of the dataset, in order.
    void BuildParts();
    ZZ_METHOD(BuildParts);
    // The unit's part made and added at its cell, flipped or turned by the unit.
    void PlacePart(ContraptionDatasetUnit* unit);
    ZZ_METHOD(PlacePart);
    ContraptionPart* SpawnPart(int32_t partType);
    ZZ_METHOD(SpawnPart);

private:
    // The dataset's switchable parts switched on, so that the contraption drives.
    void StartParts();
};

class ShowcaseDirector : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShowcaseDirector, ZozezEngine::MonoBehaviour);

public:
    using DatasetList = System::Collections::Generic::List<ZozezEngine::TextAsset*>;

    ZZ_FIELD(ZozezEngine::GameObject*, runnerPrefab);
    ZZ_PRIVATE_FIELD(DatasetList*, datasets);
    ZZ_PRIVATE_FIELD(int32_t, nextIndex);
    ZZ_PRIVATE_FIELD(Contraption*, contraption);
    ZZ_PRIVATE_FIELD(ShowcaseContraption*, runner);
    ZZ_PRIVATE_FIELD(float, modeTimer);
    ZZ_PRIVATE_FIELD(ZozezEngine::Camera*, camera);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, target);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, homePosition);
    ZZ_PRIVATE_FIELD(float, startSize);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, startPosition);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, fromPosition);
    ZZ_PRIVATE_FIELD(int32_t, mode);
    ZZ_PRIVATE_FIELD(float, entryTimer);
    ZZ_PRIVATE_FIELD(float, unloadTimer);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void Shuffle();
    ZZ_METHOD(Shuffle);
    void SpawnNext();
    ZZ_METHOD(SpawnNext);
    void SetMode(int32_t value);
    ZZ_METHOD(SetMode);
    ZozezEngine::Vector3 TargetPoint();
    ZZ_METHOD(TargetPoint);

private:
    // Two thirds of the way from the home position to the target point.
    ZozezEngine::Vector3 AimPoint();
    bool RunIsOver();
};
