#pragma once
// The gameplay-recording kit as the game reaches it: whether recording is supported, the
// recording and paused states, start, stop, pause and resume, metadata of the recording,
// playing the last recording, the kit's viewer and sharing dialog, and two tuning calls.
// Linux has no such kit: the installed service is the unsupported one unless a test
// installs another. Main thread only.

#include <memory>
#include <string>

namespace Recorder
{

class RecorderService
{
public:
    virtual ~RecorderService() = default;
    virtual bool IsSupported() const = 0;
    virtual bool IsRecording() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    virtual void PauseRecording() = 0;
    virtual void ResumeRecording() = 0;
    virtual void SetMetadata(const std::string& key, const std::string& value) = 0;
    virtual void PlayLastRecording() = 0;
    virtual void ShowViewer() = 0;
    virtual void ShowShareDialog() = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual void SetLowMemoryMode(bool on) = 0;
};

// Answers unsupported, not recording and not paused; every other call does nothing.
class UnsupportedRecorder : public RecorderService
{
public:
    bool IsSupported() const override { return false; }
    bool IsRecording() const override { return false; }
    bool IsPaused() const override { return false; }
    void StartRecording() override {}
    void StopRecording() override {}
    void PauseRecording() override {}
    void ResumeRecording() override {}
    void SetMetadata(const std::string&, const std::string&) override {}
    void PlayLastRecording() override {}
    void ShowViewer() override {}
    void ShowShareDialog() override {}
    void SetTargetFrameRate(int) override {}
    void SetLowMemoryMode(bool) override {}
};

// Installs the service used from now on (null: the unsupported one); returns the previous.
std::shared_ptr<RecorderService> InstallRecorder(std::shared_ptr<RecorderService> service);
RecorderService& GetRecorder();

} // namespace Recorder
