#pragma once
// A recording kit a test sets up: supported or not, with the states the calls move through
// (start records, pause and resume toggle the pause while recording, stop ends both) and a
// log of every call in order, as "start", "meta <key>=<value>", "frames 20", ...

#include "platform/recorder/Recorder.h"

#include <map>
#include <vector>

namespace Recorder
{

class ScriptedRecorder : public RecorderService
{
public:
    bool supported = true;
    bool recording = false;
    bool paused = false;
    std::map<std::string, std::string> metadata;
    std::vector<std::string> calls;

    bool IsSupported() const override { return supported; }
    bool IsRecording() const override { return recording; }
    bool IsPaused() const override { return paused; }
    void StartRecording() override;
    void StopRecording() override;
    void PauseRecording() override;
    void ResumeRecording() override;
    void SetMetadata(const std::string& key, const std::string& value) override;
    void PlayLastRecording() override { calls.push_back("play last"); }
    void ShowViewer() override { calls.push_back("viewer"); }
    void ShowShareDialog() override { calls.push_back("share"); }
    void SetTargetFrameRate(int framesPerSecond) override;
    void SetLowMemoryMode(bool on) override;
};

} // namespace Recorder
