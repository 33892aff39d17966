// Ending a run that falls short of the goal: the watch over the running contraption's
// central part and the engines that drive nothing.

#include "game/levels/LevelManager.h"

#include "game/core/EventDispatcher.h"
#include "game/core/contraption/GameLinks.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Transform.h"

namespace
{
// A part still off that the run's controls can switch on (a control counted under its own
// type or its counter type, at its facing).
bool PartLeftOff(Contraption* contraption)
{
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!ZozezEngine::IsAlive(part) || !part->CanBeEnabled() || part->IsEnabled())
            continue;
        const int32_t facing = part->GetFacing();
        if (contraption->HasControl(part->partType, facing) ||
            contraption->HasControl(ContraptionPart::CounterType(part->partType), facing))
            return true;
    }
    return false;
}
} // namespace

void LevelManager::WatchRun(float delta)
{
    if (!ZozezEngine::IsAlive(contraptionRunning))
        return;
    ContraptionPart* main = contraptionRunning->FindPartOfType10();
    // A build without the pilot is watched through its first part, so that its run ends too.
    for (ContraptionPart* part : *contraptionRunning->get_Parts())
        if (!ZozezEngine::IsAlive(main) && ZozezEngine::IsAlive(part))
            main = part;
    RunEnd::Sample sample;
    sample.step = delta;
    RunEnd::Reason reason = RunEnd::Reason::kNone;
    if (!ZozezEngine::IsAlive(main))
    {
        // Nothing was built: the run ends on its first frame. A build whose every part has
        // gone since stands where its last part was, and ends as stuck.
        if (!runWatch.anchored)
            reason = RunEnd::Reason::kNothingBuilt;
        else
        {
            sample.x = runWatch.anchorX;
            sample.y = runWatch.anchorY;
            reason = runWatch.Step(sample, get_RunBudget());
        }
    }
    else
    {
        const ZozezEngine::Vector3 at = main->get_transform()->get_position();
        sample.x = at.x;
        sample.y = at.y;
        if (levelBounds != nullptr)
            sample.insideBounds = at.x >= levelBounds->left - RunEnd::kBoundsMargin &&
                                  at.x <= levelBounds->left + levelBounds->width + RunEnd::kBoundsMargin &&
                                  at.y >= levelBounds->top - levelBounds->height - RunEnd::kBoundsMargin;
        sample.awaitingPlayer = !runWatch.touched && PartLeftOff(contraptionRunning);
        // Only a run standing still asks about its engines.
        if (runWatch.still + delta >= RunEnd::kStillSeconds)
        {
            sample.enginesIdle = EnginesDriveNothing();
            sample.enginesDriving = !sample.enginesIdle && EnginesDriving();
        }
        reason = runWatch.Step(sample, get_RunBudget());
    }
    if (reason == RunEnd::Reason::kNone)
        return;
    runFailure = static_cast<int32_t>(reason);
    EventDispatcher<RunFailedEvent>::Send(RunFailedEvent(runFailure));
}

namespace
{
bool IsEngine(ContraptionPart* part)
{
    return ZozezEngine::IsAlive(part) && part->power > 0.0F && part->partType != ContraptionPart::kTypeCentral;
}

// A part of the engine's group that the engine drives.
bool DrivesAPart(Contraption* contraption, ContraptionPart* engine)
{
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!ZozezEngine::IsAlive(part) || part->get_GroupIndex() != engine->get_GroupIndex())
            continue;
        for (const char* family : LevelNames::kEngineDrivenFamilies)
            if (GameLinks::IsFamilyInstance(part, family))
                return true;
    }
    return false;
}
} // namespace

bool LevelManager::EnginesDriveNothing()
{
    if (!ZozezEngine::IsAlive(contraptionRunning))
        return false;
    bool engines = false;
    for (ContraptionPart* engine : *contraptionRunning->get_Parts())
    {
        if (!IsEngine(engine))
            continue;
        engines = true;
        if (DrivesAPart(contraptionRunning, engine))
            return false;
    }
    return engines;
}

bool LevelManager::EnginesDriving()
{
    if (!ZozezEngine::IsAlive(contraptionRunning))
        return false;
    for (ContraptionPart* engine : *contraptionRunning->get_Parts())
        if (IsEngine(engine) && engine->IsEnabled() && DrivesAPart(contraptionRunning, engine))
            return true;
    return false;
}
