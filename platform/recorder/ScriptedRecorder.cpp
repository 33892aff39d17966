/*
 * Stands in for a recording kit by logging calls as text in the order they arrive and moving
 * simple recording and paused flags. Calls are logged even when they change no state.
 */
#include "platform/recorder/ScriptedRecorder.h"

namespace Recorder
{

void ScriptedRecorder::StartRecording()
{
    calls.push_back("start");
    // When unsupported, the attempt shows only in the log.
    if (supported)
    {
        recording = true;
        paused = false;
    }
}

void ScriptedRecorder::StopRecording()
{
    calls.push_back("stop");
    recording = false;
    paused = false;
}

void ScriptedRecorder::PauseRecording()
{
    calls.push_back("pause");
    // Keeps paused from being set without a recording.
    if (recording)
        paused = true;
}

void ScriptedRecorder::ResumeRecording()
{
    calls.push_back("resume");
    if (recording)
        paused = false;
}

void ScriptedRecorder::SetMetadata(const std::string& key, const std::string& value)
{
    calls.push_back("meta " + key + "=" + value);
    metadata[key] = value;
}

void ScriptedRecorder::SetTargetFrameRate(int framesPerSecond)
{
    calls.push_back("frames " + std::to_string(framesPerSecond));
}

void ScriptedRecorder::SetLowMemoryMode(bool on)
{
    calls.push_back(on ? "low memory on" : "low memory off");
}

} // namespace Recorder
