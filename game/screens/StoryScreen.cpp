/*
 * Plays a cutscene as a list of timed face changes. Awake turns the tap off, Start finds the
 * character and launches Play, and Play waits, runs and counts the steps one by one before it
 * turns the tap on again.
 */
#include "game/screens/StoryScreen.h"

#include "game/core/parts/CharacterPart.h"
#include "game/screens/PricedTile.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/YieldInstruction.h"

StoryStep* StoryStep::New(float delay, int32_t action, int32_t face, int32_t nextFace, float seconds)
{
    auto* step = Managed::New<StoryStep>();
    step->delay = delay;
    step->action = action;
    step->face = face;
    step->nextFace = nextFace;
    step->seconds = seconds;
    return step;
}

void StoryScreen::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    steps = StepList::New();
}

void StoryScreen::Awake()
{
    // Switched off before any of its frames runs, so the taps during the story count for nothing.
    tapToContinue = ScreenUtil::FindInScene(tapToContinue);
    if (ZozezEngine::IsAlive(tapToContinue))
        tapToContinue->set_enabled(false);
}

void StoryScreen::Start()
{
    character = ScreenUtil::FindInScene(character);
    StartCoroutine(Play());
}

bool StoryScreen::get_IsFinished()
{
    // A story with no list or an empty one counts as finished from the start.
    return steps == nullptr || stepsDone >= steps->Count();
}

void StoryScreen::RunStep(StoryStep* step)
{
    // A step without a character does nothing, yet Play still waits its delay and counts it, so
    // the story reaches its end.
    if (step == nullptr || !ZozezEngine::IsAlive(character))
        return;
    switch (step->action)
    {
    case StoryStep::kSetFace:
        character->SetFace(step->face);
        break;
    case StoryStep::kFaceFor:
        // Started on the character and not awaited: if this holds a face for 3 seconds and the
        // next step has a delay of 1, that step runs while the face is still held.
        character->StartCoroutine(character->FaceFor(step->face, step->seconds));
        break;
    case StoryStep::kPlayFaceAnimation:
        character->StartCoroutine(character->PlayFaceAnimation(step->face));
        break;
    case StoryStep::kShowFaceThen:
        character->ShowFaceThen(step->face, step->nextFace);
        break;
    default:
        break;
    }
}

Managed::Enumerator StoryScreen::Play()
{
    for (stepsDone = 0; steps != nullptr && stepsDone < steps->Count(); ++stepsDone)
    {
        StoryStep* step = steps->Get(stepsDone);
        if (step != nullptr && step->delay > 0.0F)
            co_yield ZozezEngine::WaitForSeconds::New(step->delay);
        RunStep(step);
    }
    if (ZozezEngine::IsAlive(tapToContinue))
        tapToContinue->set_enabled(true);
}
