#include "platform/video/ScriptedMedia.h"

#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/View.h"

#include <algorithm>

namespace MediaPlayer
{

std::unique_ptr<MoviePlayerController> ScriptedMedia::OpenMovie(const std::string& url)
{
    if (openable.count(url) == 0)
        return nullptr;
    return std::make_unique<ScriptedMoviePlayer>(*this, url);
}

ScriptedMoviePlayer::ScriptedMoviePlayer(ScriptedMedia& media, std::string movieUrl)
    : url(std::move(movieUrl)), m_Media(&media), m_View(std::make_unique<UIKit::View>())
{
    m_Media->players.push_back(this);
}

ScriptedMoviePlayer::~ScriptedMoviePlayer()
{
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
    UIKit::NotificationCenter::Default().Post(kMoviePlaybackDidFinishNotification, this);
}

} // namespace MediaPlayer
