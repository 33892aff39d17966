/*
 * Plays assets from a map under the direct control of its caller. The calls that make a player
 * ready, fail, change rate or end run the registered handlers before they return, and handlers
 * that were not set are skipped. No clock runs here, so the current time stays put until someone
 * seeks or sets it.
 */
#include "platform/video/ScriptedPlayback.h"

namespace AVFoundation
{
namespace
{
class ScriptedReader final : public AssetReader
{
public:
    explicit ScriptedReader(std::vector<VideoSample> frames) : m_Frames(std::move(frames)) {}
    ReaderStatus Status() const override { return m_Status; }
    std::optional<VideoSample> CopyNextSample() override
    {
        // Completion shows one call late: with two frames, the status is still kReading after the
        // second and becomes kCompleted on the third call. A cancelled reader keeps its status.
        if (m_Status != ReaderStatus::kReading || m_Next >= m_Frames.size())
        {
            if (m_Status == ReaderStatus::kReading)
                m_Status = ReaderStatus::kCompleted;
            return std::nullopt;
        }
        return m_Frames[m_Next++];
    }
    void CancelReading() override { m_Status = ReaderStatus::kCancelled; }

private:
    std::vector<VideoSample> m_Frames;
    size_t m_Next = 0;
    ReaderStatus m_Status = ReaderStatus::kReading;
};
} // namespace

void ScriptedMediaPlayer::BecomeReady(const AssetDescription& description)
{
    if (m_CurrentItem)
        m_CurrentItem();
    if (m_Status)
        m_Status(ItemStatus::kReadyToPlay, description, std::string());
}

void ScriptedMediaPlayer::FailItem(const std::string& error)
{
    if (m_Status)
        m_Status(ItemStatus::kFailed, AssetDescription{}, error);
}

void ScriptedMediaPlayer::FailToEnd(const std::string& error)
{
    // Set directly, so the rate handler is not called for this stop.
    rate = 0.0F;
    if (m_FailedToEnd)
        m_FailedToEnd(error);
}

void ScriptedMediaPlayer::ChangeRate(float value)
{
    const bool changed = value != rate;
    // Stored before the handler runs, so a handler that reads Rate sees the new value. Calling
    // Play twice reports one change.
    rate = value;
    if (changed && m_Rate)
        m_Rate(value);
}

void ScriptedMediaPlayer::PlayToEnd()
{
    rate = 0.0F;
    if (m_End)
        m_End();
}

void ScriptedPlayback::LoadAsset(const std::string& url,
                                 std::function<void(const AssetDescription*, const std::string&)> handler)
{
    auto found = assets.find(url);
    if (found == assets.end())
        handler(nullptr, "The requested URL was not found on this server.");
    else
        handler(&found->second.description, std::string());
}

std::unique_ptr<MediaPlayer> ScriptedPlayback::MakePlayer(const std::string&)
{
    auto player = std::make_unique<ScriptedMediaPlayer>();
    players.push_back(player.get());
    return player;
}

std::unique_ptr<AssetReader> ScriptedPlayback::MakeReader(const std::string& url, std::string* error)
{
    auto found = assets.find(url);
    if (found == assets.end())
    {
        if (error != nullptr)
            *error = "Cannot Open";
        return nullptr;
    }
    ++readersMade;
    // The reader gets its own copy of the frames and starts at the first, whatever other readers
    // have consumed.
    return std::make_unique<ScriptedReader>(found->second.frames);
}

} // namespace AVFoundation
