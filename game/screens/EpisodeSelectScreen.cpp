#include "game/screens/EpisodeSelectScreen.h"

#include "game/flow/GameFlow.h"
#include "game/hud/GameTime.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/SharedEvents.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/Services.h"
#include "platform/runtime/Strings.h"

namespace
{
GameData* Data()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow) || flow->get_GameData() == nullptr)
        Managed::RaiseNullReference("no game data");
    return flow->get_GameData();
}

System::String* ShortNameOrDefault(EpisodeReference* episode)
{
    return episode != nullptr ? episode->get_ShortName() : Managed::NewString(EpisodeSelectScreen::kDefaultShortName);
}
} // namespace

EpisodeReference* EpisodeSelectScreen::FindEpisode(System::String* name)
{
    if (episodeSet == nullptr)
        Managed::RaiseNullReference("EpisodeSelectScreen: no episode set");
    return episodeSet->FindEpisode(name);
}

System::String* EpisodeSelectScreen::GetEpisodeShortName(System::String* name)
{
    return ShortNameOrDefault(FindEpisode(name));
}

EpisodeSet::EpisodeList* EpisodeSelectScreen::get_Episodes()
{
    if (episodeSet == nullptr)
        Managed::RaiseNullReference("EpisodeSelectScreen: no episode set");
    return episodeSet->get_Episodes();
}

EpisodeReference* EpisodeSelectScreen::FindGameEpisode(System::String* name)
{
    return Data()->get_EpisodeSet()->FindEpisode(name);
}

void EpisodeSelectScreen::Start()
{
    Register();
}

void EpisodeSelectScreen::Register()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow))
        Managed::RaiseNullReference("EpisodeSelectScreen: no scene flow");
    flow->RegisterEpisodeSelection(this);
}

void EpisodeSelectScreen::OnResume()
{
    if (GameTime::get_IsPaused())
        GameTime::set_IsPaused(false);
}

void EpisodeSelectScreen::StartEpisode(System::String* name)
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow))
        return;
    flow->StartEpisode(name);
}

void EpisodeSelectScreen::OnBack()
{
    GameFlow::LoadSceneOfState2(1);
}

void EpisodeSelectScreen::OnEnable()
{
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
}

void EpisodeSelectScreen::OnDisable()
{
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
}

void EpisodeSelectScreen::OnKey(int32_t code)
{
    if (code == kBackKey)
        OnBack();
}

void EpisodeSelectScreen::ShowNoticeDialog()
{
    auto* screen = Managed::As<EpisodeSelectScreen>(
        ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<EpisodeSelectScreen>()));
    PanelCallback* closed = nullptr;
    if (ZozezEngine::IsAlive(screen))
    {
        auto* closure = Managed::New<EpisodeNoticeClosure>();
        closure->hidden = screen->get_gameObject();
        closure->hidden->SetActive(false);
        closed = ScreenUtil::MethodDelegate<PanelCallback>(closure, "OnClosed", 0);
    }
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ShowDialog(closed, Managed::NewString(kNoticeTextKey));
}

void EpisodeNoticeClosure::OnClosed()
{
    if (ZozezEngine::IsAlive(hidden))
        hidden->SetActive(true);
}
