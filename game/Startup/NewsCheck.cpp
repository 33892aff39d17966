/*
 * Samples the news panel once a frame, works out what is still being waited for, and passes that
 * to the frame clock hold along with this script's own wait fields. The same sample becomes one
 * log line, written when it differs from the last one logged.
 */
#include "game/Startup/NewsCheck.h"

#include "game/Startup/FrameClockHold.h"
#include "game/Startup/GameLog.h"
#include "game/meshes/news/NewsPanel.h"
#include "managed/engine/Object.h"
#include "platform/runtime/Strings.h"

#include <string>

void NewsCheck::Update()
{
    NewsPanel* panel = Managed::As<NewsPanel>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<NewsPanel>()));
    const bool alive = ZozezEngine::IsAlive(panel);
    const int32_t items = alive && panel->items != nullptr ? panel->items->get_Count() : 0;
    const bool busy = alive && (panel->get_IsBusy() || panel->layoutPending);
    // Nothing here clears m_Ready, so a panel that later opens or loads again is not waited for. A
    // panel that is gone is, because waitsFor tests alive first.
    if (!m_Ready)
        m_Ready = alive && panel->state == NewsPanel::kClosed && panel->contentReady && !busy && items > 0;
    // A panel that may not show waits for a scene load, which the touches bring: the clock
    // runs for them.
    const bool allowed = alive && panel->get_ShowAllowed();
    const char* waitsFor = !alive ? "news panel" : (allowed && !m_Ready ? "news shown" : "");
    FrameClockWait::Hold("NewsCheck", waitsFor, m_HeldSeconds, m_LastHold, m_GaveUp);
    const std::string line = "NewsCheck: state " + std::to_string(alive ? panel->state : -1) + " busy " +
                             std::to_string(busy ? 1 : 0) + " ready " + std::to_string(m_Ready ? 1 : 0) + " items " +
                             std::to_string(items) + " allowed " + std::to_string(allowed ? 1 : 0);
    if (m_Last == nullptr || Managed::ToUtf8(m_Last) != line)
    {
        m_Last = Managed::NewString(line.c_str());
        GameLog(line);
    }
}
