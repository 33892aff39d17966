/*
 * Forwards calls from the game's scripts to the one recorder that Recorder::GetRecorder returns.
 * Nothing is held here: the recording and paused states are asked of the recorder at each query,
 * so the answers follow its current state. The start, stop and other calls go straight through
 * without checking isSupported first.
 */
#include "game/services/GameplayRecorder.h"

#include "managed/engine/Input.h"
#include "platform/recorder/Recorder.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Turns null into an empty text, so a null key or value does not reach ToUtf8.
std::string RecorderText(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : std::string();
}
} // namespace

bool GameplayRecorder::isSupported()
{
    // The recorder is asked first, and a refusal there skips reading the generation. With a
    // willing recorder, generation 1 still gives false and 2 gives true.
    return Recorder::GetRecorder().IsSupported() &&
           static_cast<int32_t>(ZozezEngine::iPhone::get_generation()) != kExcludedGeneration;
}

bool GameplayRecorder::isRecording()
{
    return Recorder::GetRecorder().IsRecording();
}

bool GameplayRecorder::isPaused()
{
    return Recorder::GetRecorder().IsPaused();
}

void GameplayRecorder::startRecording()
{
    Recorder::GetRecorder().StartRecording();
}

void GameplayRecorder::stopRecording()
{
    Recorder::GetRecorder().StopRecording();
}

void GameplayRecorder::pauseRecording()
{
    Recorder::GetRecorder().PauseRecording();
}

void GameplayRecorder::resumeRecording()
{
    Recorder::GetRecorder().ResumeRecording();
}

void GameplayRecorder::setMetadata(System::String* key, System::String* value)
{
    Recorder::GetRecorder().SetMetadata(RecorderText(key), RecorderText(value));
}

void GameplayRecorder::playLastRecording()
{
    Recorder::GetRecorder().PlayLastRecording();
}

void GameplayRecorder::showRecorderViewer()
{
    Recorder::GetRecorder().ShowViewer();
}

void GameplayRecorder::showShareDialog()
{
    Recorder::GetRecorder().ShowShareDialog();
}

void GameplayRecorder::setTargetFrameRate(int32_t framesPerSecond)
{
    Recorder::GetRecorder().SetTargetFrameRate(framesPerSecond);
}

void GameplayRecorder::setLowMemoryMode(bool on)
{
    Recorder::GetRecorder().SetLowMemoryMode(on);
}
