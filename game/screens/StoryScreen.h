#pragma once
// StoryScreen: the steps of a cutscene scene. Each step waits its delay and then drives the
// scene's character's face (set it, hold it for some seconds, play its animation, or show
// one face for a second and then another); once the last step has run the scene's
// TapToContinue is switched on, so the player's tap leaves the scene. Main thread.

#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/screens/PricedTile.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

class StoryStep : public System::Object
{
    ZZ_CLASS_EX(StoryStep, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    static constexpr int32_t kSetFace = 0;
    static constexpr int32_t kFaceFor = 1;
    static constexpr int32_t kPlayFaceAnimation = 2;
    static constexpr int32_t kShowFaceThen = 3;

    // Seconds waited before the step.
    ZZ_FIELD(float, delay);
    ZZ_FIELD(int32_t, action);
    ZZ_FIELD(int32_t, face);
    // The face that follows (kShowFaceThen).
    ZZ_FIELD(int32_t, nextFace);
    // How long the face is held (kFaceFor).
    ZZ_FIELD(float, seconds);

    static StoryStep* New(float delay, int32_t action, int32_t face, int32_t nextFace = 0, float seconds = 0.0F);
};

class StoryScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(StoryScreen, ZozezEngine::MonoBehaviour);

public:
    using StepList = System::Collections::Generic::List<StoryStep*>;

    // The scene's character, found on start when not set.
    ZZ_FIELD(CharacterPart*, character);
    // The scene's tap to continue, found on start when not set; off until the story ends.
    ZZ_FIELD(TapToContinue*, tapToContinue);
    ZZ_FIELD(StepList*, steps);
    ZZ_FIELD(int32_t, stepsDone);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    bool get_IsFinished();
    ZZ_METHOD(get_IsFinished);
    void RunStep(StoryStep* step);
    ZZ_METHOD(RunStep);

private:
    Managed::Enumerator Play();
};
