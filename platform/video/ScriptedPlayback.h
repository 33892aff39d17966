#pragma once
// A playback back end with the assets a test lists (description and video frames); its
// players run on a clock the test sets and report readiness and the end when told; its
// readers yield the asset's frames in order.

#include "platform/video/AssetPlayback.h"

#include <map>
#include <vector>

namespace AVFoundation
{

class ScriptedMediaPlayer : public MediaPlayer
{
public:
    MediaTime currentTime = MediaTime::Zero();
    float rate = 0.0F;
    std::vector<MediaTime> seeks;
    bool allowsExternalPlayback = true;
    float volume = 1.0F;

    MediaTime CurrentTime() const override { return currentTime; }
    float Rate() const override { return rate; }
    void SetRate(float value) override { ChangeRate(value); }
    void Play() override { ChangeRate(1.0F); }
    void Pause() override { ChangeRate(0.0F); }
    void SeekTo(const MediaTime& time) override
    {
        seeks.push_back(time);
        currentTime = time;
    }
    void SetAllowsExternalPlayback(bool allows) override { allowsExternalPlayback = allows; }
    void SetVolume(float value) override { volume = value; }
    void SetItemStatusHandler(std::function<void(ItemStatus, const AssetDescription&, const std::string&)> h) override
    {
        m_Status = std::move(h);
    }
    void SetCurrentItemHandler(std::function<void()> handler) override { m_CurrentItem = std::move(handler); }
    void SetEndHandler(std::function<void()> handler) override { m_End = std::move(handler); }
    void SetRateHandler(std::function<void(float)> handler) override { m_Rate = std::move(handler); }
    void SetFailedToEndHandler(std::function<void(const std::string&)> handler) override
    {
        m_FailedToEnd = std::move(handler);
    }

    // The player takes its item, then the item reports ready with the description.
    void BecomeReady(const AssetDescription& description);
    void FailItem(const std::string& error);
    void PlayToEnd();
    // Playback stops short of the end with that error.
    void FailToEnd(const std::string& error);
    // The rate changes without a call of the player's own (a stall: 0).
    void ChangeRate(float value);

private:
    std::function<void(ItemStatus, const AssetDescription&, const std::string&)> m_Status;
    std::function<void()> m_CurrentItem;
    std::function<void()> m_End;
    std::function<void(float)> m_Rate;
    std::function<void(const std::string&)> m_FailedToEnd;
};

class ScriptedPlayback : public PlaybackBackend
{
public:
    struct Asset
    {
        AssetDescription description;
        std::vector<VideoSample> frames;
    };
    std::map<std::string, Asset> assets;
    std::vector<ScriptedMediaPlayer*> players; // every player made, in order (owned by their users)
    int readersMade = 0;

    void LoadAsset(const std::string& url,
                   std::function<void(const AssetDescription*, const std::string&)> handler) override;
    std::unique_ptr<MediaPlayer> MakePlayer(const std::string& url) override;
    std::unique_ptr<AssetReader> MakeReader(const std::string& url, std::string* error) override;
};

} // namespace AVFoundation
