#include "Classes/MoviePlayer.h"

#include "Classes/AppInformation.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/Player/PlayerStartup.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/video/MoviePlayer.h"

namespace
{
bool s_MoviePlaying = false;
MoviePlayerContext* s_CurrentMovie = nullptr;

void ScheduleOnMainLoop(std::function<void()> work)
{
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->GetMainRunLoop().DispatchAsync(std::move(work));
    else
        work();
}
} // namespace

MovieHolderView::MovieHolderView(UIKit::View* movieView, bool cancelOnTouch)
    : m_MovieView(movieView), m_CancelOnTouch(cancelOnTouch)
{
    UIKit::View* root = AppRootView();
    const UIKit::Rect bounds = root != nullptr ? root->GetBounds() : UIKit::Rect{};
    SetFrame(bounds);
    if (m_MovieView != nullptr)
    {
        m_MovieView->SetFrame(bounds);
        AddSubview(m_MovieView);
    }
}

void MovieHolderView::TouchesEnded(const UIKit::TouchSet&, const UIKit::TouchEvent&)
{
    if (MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext(); context != nullptr && m_CancelOnTouch)
        context->Finish();
}

MoviePlayerContext* MoviePlayerContext::InitAndPlay(const std::string& url, ColorRGBAf backgroundColor,
                                                    int32_t movieControlMode, int32_t scalingMode, bool cancelOnTouch)
{
    // One movie at a time: the one playing ends first, so that its end cannot clear the
    // new movie's place as the current one.
    StopCurrentMovie();
    auto* context = new MoviePlayerContext();
    s_MoviePlaying = true;
    s_CurrentMovie = context;
    SetPlayerPause(kPlayerPausedByPlatform);
    context->m_BackgroundColor = backgroundColor;
    context->m_MovieControlMode = movieControlMode;
    context->m_ScalingMode = scalingMode;
    context->m_CancelOnTouch = cancelOnTouch;
    ScheduleOnMainLoop([context, url] { context->ActuallyStartTheMovie(url); });
    return context;
}

MoviePlayerContext::~MoviePlayerContext()
{
    if (m_HolderView)
        Finish();
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
}

bool MoviePlayerContext::IsPlaying()
{
    return s_MoviePlaying;
}

MoviePlayerContext* MoviePlayerContext::CurrentPlayingContext()
{
    return s_CurrentMovie;
}

void MoviePlayerContext::ActuallyStartTheMovie(const std::string& url)
{
    m_Started = true;
    if (m_Finished)
    {
        delete this;
        return;
    }
    m_Player = MediaPlayer::GetMediaBackend()->OpenMovie(url);
    // The media layer answers a movie it cannot open with no player at all (where the
    // system's player would report the failure as the end of playback): it ends at once,
    // as playback that ended, so the game does not stay paused behind nothing.
    if (!m_Player)
    {
        MoviePlayBackDidFinish();
        return;
    }
    m_Player->SetBackgroundColor(m_BackgroundColor.r, m_BackgroundColor.g, m_BackgroundColor.b, m_BackgroundColor.a);
    m_Player->PrepareToPlay();
    m_Player->SetControlStyle(m_MovieControlMode);
    m_Player->SetScalingMode(m_ScalingMode);
    UIKit::NotificationCenter& center = UIKit::NotificationCenter::Default();
    const void* player = m_Player.get();
    for (const char* name :
         {MediaPlayer::kMoviePlaybackDidFinishNotification, MediaPlayer::kMovieDidExitFullscreenNotification})
        center.AddObserver(name, player, [this](const UIKit::Notification&) { MoviePlayBackDidFinish(); }, this);
    if (IsSystemVersionAtLeast(6, 0))
        center.AddObserver(MediaPlayer::kAudioRouteChangeNotification, nullptr,
                           [this](const UIKit::Notification&) { AudioRouteChanged(); }, this);
    m_HolderView = std::make_unique<MovieHolderView>(&m_Player->GetView(), m_CancelOnTouch);
    if (UIKit::View* root = AppRootView())
        root->AddSubview(m_HolderView.get());
    m_Player->Play();
}

void MoviePlayerContext::MoviePlayBackDidFinish()
{
    Finish();
    // The status bar goes back to the information dictionary's setting.
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->SetStatusBarHidden(StatusBarAnswersFor(GetAppInformation()).hidden, false);
}

void MoviePlayerContext::AudioRouteChanged()
{
    if (m_Player)
        m_Player->Play();
}

void MoviePlayerContext::Finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    if (s_CurrentMovie == this)
        s_CurrentMovie = nullptr;
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    if (m_Player)
    {
        m_Player->Pause();
        m_Player->Stop();
    }
    if (m_HolderView)
    {
        m_HolderView->RemoveFromSuperview();
        m_HolderView.reset();
    }
    SetPlayerPause(kPlayerRunning);
    s_MoviePlaying = false;
    // Nothing holds the context once the movie has ended; it is freed on a later pass (by
    // the pending start when the movie had not started yet).
    if (m_Started)
        if (UIKit::Application* app = UIKit::Application::Shared())
            app->GetMainRunLoop().DispatchAsync([this] { delete this; });
}

void StopCurrentMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext())
        context->Stop();
}
