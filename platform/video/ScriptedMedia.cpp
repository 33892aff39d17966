/*
 * Simulates movie playback without decoding anything, using timers of the main run loop and the
 * notifications a real player would post. A player with a timeline loads on a timer started by
 * PrepareToPlay, then advances its time on a repeating timer started by Play until Finish reports
 * the end. A player without one merely records Play and Pause. Players register themselves with
 * the ScriptedMedia that opened them and leave its list on destruction, so that object must
 * outlive them.
 */
#include "platform/video/ScriptedMedia.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/View.h"

#include <algorithm>

namespace MediaPlayer
{

namespace
{
// The step of the timeline's clock, in seconds of the run loop's clock.
constexpr double kClockStep = 0.05;

UIKit::RunLoop* MainLoop()
{
    UIKit::Application* app = UIKit::Application::Shared();
    return app != nullptr ? &app->GetMainRunLoop() : nullptr;
}
} // namespace

std::unique_ptr<MoviePlayerController> ScriptedMedia::OpenMovie(const std::string& url)
{
    opened.push_back(url);
    // Described media is looked up first, so a URL that is also in openable gets a timeline.
    auto described = media.find(url);
    if (described != media.end())
        return std::make_unique<ScriptedMoviePlayer>(*this, url, &described->second);
    if (openable.count(url) == 0)
        return nullptr;
    return std::make_unique<ScriptedMoviePlayer>(*this, url);
}

ScriptedMoviePlayer::ScriptedMoviePlayer(ScriptedMedia& media, std::string movieUrl,
                                         const ScriptedMedia::Media* timeline)
    : url(std::move(movieUrl)), m_Media(&media), m_View(std::make_unique<UIKit::View>())
{
    if (timeline != nullptr)
        m_Timeline = *timeline;
    m_Media->players.push_back(this);
}

void ScriptedMoviePlayer::CancelTimers()
{
    UIKit::RunLoop* loop = MainLoop();
    if (loop != nullptr && m_LoadTimer != 0)
        loop->CancelTimer(m_LoadTimer);
    if (loop != nullptr && m_ClockTimer != 0)
        loop->CancelTimer(m_ClockTimer);
    m_LoadTimer = 0;
    m_ClockTimer = 0;
}

void ScriptedMoviePlayer::PrepareToPlay()
{
    prepared = true;
    UIKit::RunLoop* loop = MainLoop();
    // Repeated calls are harmless: a pending load is not started twice, and once loaded the state
    // is 1 | 2 = 3, whose playthrough bit ends the call here.
    if (!m_Timeline || loop == nullptr || m_Timeline->loadSeconds < 0.0 || m_LoadTimer != 0 ||
        (loadState & kLoadStatePlaythroughOK) != 0)
        return;
    m_LoadTimer = loop->AddTimer(m_Timeline->loadSeconds, 0.0,
                                 [this]
                                 {
                                     // The timer has fired, so its id is forgotten before Finish
                                     // runs CancelTimers.
                                     m_LoadTimer = 0;
                                     if (!m_Timeline->errorDomain.empty())
                                     {
                                         Finish(kFinishReasonError, m_Timeline->errorDomain, m_Timeline->errorCode);
                                         return;
                                     }
                                     SetLoadState(kLoadStatePlayable | kLoadStatePlaythroughOK);
                                 });
}

void ScriptedMoviePlayer::SetLoadState(int state)
{
    loadState = state;
    UIKit::NotificationCenter::Default().Post(kMoviePlayerLoadStateDidChangeNotification, this);
}

void ScriptedMoviePlayer::SetPlaybackState(int state)
{
    if (playbackState == state)
        return;
    // The state changes at once and only the notification waits. Playing and then pausing within
    // one pass therefore queues two posts, and observers of both read the paused state.
    playbackState = state;
    // As the system's player does, the change is announced on a later pass.
    UIKit::RunLoop* loop = MainLoop();
    if (loop == nullptr)
        return;
    // The block shares ownership of the flag, which outlives the player. The destructor sets it to
    // false, so a late block stops before it touches this.
    loop->DispatchAsync(
        [this, alive = m_Alive]
        {
            if (*alive)
                UIKit::NotificationCenter::Default().Post(kMoviePlayerPlaybackStateDidChangeNotification, this);
        });
}

void ScriptedMoviePlayer::Play()
{
    playing = true;
    UIKit::RunLoop* loop = MainLoop();
    if (!m_Timeline || loop == nullptr)
        return;
    if (m_ClockTimer == 0)
    {
        // The reference time restarts with the clock, so time spent paused is not counted as
        // played. A second Play while the clock runs leaves it alone.
        m_LastTick = loop->Now();
        m_ClockTimer = loop->AddTimer(kClockStep, kClockStep, [this] { Tick(); });
    }
    SetPlaybackState(kPlaybackPlaying);
}

void ScriptedMoviePlayer::Tick()
{
    UIKit::RunLoop* loop = MainLoop();
    const double now = loop->Now();
    // Adds the time that really passed rather than the fixed step, so a tick arriving 0.12 seconds
    // after the last one adds 0.12, not 0.05.
    currentTime += now - m_LastTick;
    m_LastTick = now;
    if (currentTime >= m_Timeline->duration)
    {
        // The last tick can overshoot: with a duration of 10.0, going from 9.97 to 10.02 is cut
        // back to 10.0 before the end is reported.
        currentTime = m_Timeline->duration;
        Finish(kFinishReasonEnded);
    }
}

void ScriptedMoviePlayer::Pause()
{
    playing = false;
    if (!m_Timeline)
        return;
    if (UIKit::RunLoop* loop = MainLoop(); loop != nullptr && m_ClockTimer != 0)
        loop->CancelTimer(m_ClockTimer);
    m_ClockTimer = 0;
    SetPlaybackState(kPlaybackPaused);
}

void ScriptedMoviePlayer::Stop()
{
    playing = false;
    stopped = true;
    CancelTimers();
    // Written directly rather than through SetPlaybackState, so stopping posts no notification.
    playbackState = kPlaybackStopped;
}

void ScriptedMoviePlayer::UserExit()
{
    Finish(kFinishReasonUserExited);
}

void ScriptedMoviePlayer::Finish(int reason, const std::string& errorDomain, int errorCode)
{
    // Timers and state are settled before the post, so observers that query the player find it
    // stopped.
    CancelTimers();
    playing = false;
    playbackState = kPlaybackStopped;
    UIKit::NotificationUserInfo info;
    info[kMoviePlaybackDidFinishReasonUserInfoKey] = static_cast<int64_t>(reason);
    if (!errorDomain.empty())
    {
        info[kMoviePlaybackErrorDomainUserInfoKey] = errorDomain;
        info[kMoviePlaybackErrorCodeUserInfoKey] = static_cast<int64_t>(errorCode);
    }
    UIKit::NotificationCenter::Default().Post(kMoviePlaybackDidFinishNotification, this, std::move(info));
}

ScriptedMoviePlayer::~ScriptedMoviePlayer()
{
    *m_Alive = false;
    CancelTimers();
    auto& list = m_Media->players;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ScriptedMoviePlayer::SetBackgroundColor(float r, float g, float b, float a)
{
    backgroundColor[0] = r;
    backgroundColor[1] = g;
    backgroundColor[2] = b;
    backgroundColor[3] = a;
}

void ScriptedMoviePlayer::FinishPlayback()
{
    playing = false;
    // Unlike Finish, this sends no user info, so observers find no reason key.
    UIKit::NotificationCenter::Default().Post(kMoviePlaybackDidFinishNotification, this);
}

} // namespace MediaPlayer
