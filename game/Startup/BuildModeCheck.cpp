/*
 * Logs two views of build mode: part counts as their events arrive, and a snapshot of the
 * contraption at chosen frames. OnEnable and OnDisable bracket the event subscription. Update
 * first ends the intro, then writes the snapshot if the current frame number is listed.
 */
#include "game/Startup/BuildModeCheck.h"

#include "game/Startup/GameLog.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelCodes.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/Time.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

void BuildModeCheck::OnEnable()
{
    EventDispatcher<PartCountChanged>::Subscribe(EventDispatcher<PartCountChanged>::MakeHandler(this, "OnCount"));
}

void BuildModeCheck::OnDisable()
{
    // The target and method name must stay the same as in OnEnable for this handler to match the
    // subscribed one.
    EventDispatcher<PartCountChanged>::Unsubscribe(EventDispatcher<PartCountChanged>::MakeHandler(this, "OnCount"));
}

void BuildModeCheck::OnCount(PartCountChanged e)
{
    GameLog("BuildModeCheck: count " + std::to_string(e.partType) + " " + std::to_string(e.count));
}

void BuildModeCheck::Update()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!ZozezEngine::IsAlive(reinterpret_cast<ZozezEngine::Object*>(level)))
        return;
    // Runs ahead of the frame filter, so the intro ends on frames that are not reported too.
    if (level->get_GameState() == LevelState::IntroTour)
        level->FinishIntro();
    const int32_t frame = ZozezEngine::Time::get_frameCount();
    if (reportFrames == nullptr || !reportFrames->Contains(frame))
        return;
    BuildModeUi* ui = level->get_BuildUi();
    Contraption* contraption = level->get_ContraptionProto();
    if (!ZozezEngine::IsAlive(ui) || !ZozezEngine::IsAlive(contraption))
        return;
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> parts;
    for (ContraptionPart* part : *contraption->get_Parts())
        parts.emplace_back(part->gridX, part->gridY, part->partType, part->rotation);
    // Tuples sort by x, then y, type and rotation, so cell 0,1 comes before 1,0 and the line does
    // not depend on the order of the parts list.
    std::sort(parts.begin(), parts.end());
    std::string line = "BuildModeCheck: frame " + std::to_string(frame) + " state " +
                       std::to_string(level->get_GameState()) + " parts";
    for (const auto& [x, y, type, rotation] : parts)
        line += " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(type) + "," +
                std::to_string(rotation);
    line += " arrows ";
    for (int32_t d = 0; d < BuildModeUi::kDirections; ++d)
        line += ui->IsShiftEnabled(d) ? "1" : "0";
    line += std::string(" play ") + (ui->get_PlayEnabled() ? "1" : "0");
    GameLog(line);
}
