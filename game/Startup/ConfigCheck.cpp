/*
 * Polls one configuration value each update until it arrives or a real-time limit passes, then
 * logs it and quits. The stopwatch started on the first update measures that limit.
 */
#include "game/Startup/ConfigCheck.h"

#include "game/Startup/GameLog.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/DataCatalog.h"
#include "game/flow/ConfigData.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Strings.h"

#include <string>

void ConfigCheck::Update()
{
    if (m_Done)
        return;
    if (m_Watch == nullptr)
        m_Watch = System::Diagnostics::Stopwatch::StartNew();
    ConfigData* config = ConfigData::get_Instance();
    System::String* value = ZozezEngine::IsAlive(config) ? config->GetValue<System::String*>(m_Section, m_Key) : nullptr;
    DataCatalog* catalog = DataCatalog::get_IsInstantiated() ? DataCatalog::get_Instance() : nullptr;
    const bool catalogWaits = m_Catalog && (catalog == nullptr || !catalog->get_IsLoaded());
    // Either missing piece keeps the wait going, but the limit overrides both: with m_Seconds at
    // 2.5, the first update at or past 2500 ms logs whatever is there.
    if ((value == nullptr || catalogWaits) &&
        m_Watch->get_ElapsedMilliseconds() < static_cast<int64_t>(m_Seconds * 1000.0F))
        return;
    m_Done = true;
    GameLog("ConfigCheck: " + Managed::ToUtf8(m_Section) + "/" + Managed::ToUtf8(m_Key) + " = " +
            (value != nullptr ? Managed::ToUtf8(value) : std::string("none")) + " state " +
            std::to_string(CloudServices::get_State()));
    ZozezEngine::Application::Quit();
}
