// Sound heard by the real player: the test makes a tone (Ogg Vorbis) and a beep (WAVE)
// with zozez-soundsynth, builds a scene whose SoundCheck script plays the tone at half
// volume and the beep as a one-shot at a point, runs the headless player with the WAV
// output twice, and checks the file: as long as the frames ran, the tone's RMS, silence
// after it, the beep, the script's view of the end, and two identical runs. Every clip the
// data synthesises from a recipe (any source file under data/) sounds for its recipe's length.

#include "platform/soundkit/WavFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/FilesBelow.h"
#include "tools/DataBuilder/JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kFrames = 150;
// The display link's interval at the player's default target of 30 frames a second.
constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr double kToneSeconds = 0.5;
constexpr double kBeepSeconds = 0.25;
constexpr double kOneShotTime = 1.25;

const char* const kSoundAssets = R"({
  "objects": [
    {"class": "MonoScript", "id": "SoundCheck",
     "fields": {"m_Name": "SoundCheck", "m_ClassName": "SoundCheck", "m_Namespace": "",
                "m_AssemblyName": "Assembly-CSharp.dll"}},
    {"class": "AudioClip", "id": "Tone",
     "fields": {"m_Name": "Tone", "m_LoadType": 1, "m_AudioData": {"file": "audio/Tone.ogg", "decode": "audio"}}},
    {"class": "AudioClip", "id": "Beep",
     "fields": {"m_Name": "Beep", "m_AudioData": {"file": "audio/Beep.wav", "decode": "audio"}}}
  ]
})";

const char* const kSoundScene = R"({
  "objects": [
    {"class": "GameObject", "fields": {"m_Name": "Listener", "m_IsActive": true},
     "components": [{"class": "Transform"}, {"class": "AudioListener"}]},
    {"class": "GameObject", "fields": {"m_Name": "Sound Check", "m_IsActive": true},
     "components": [
       {"class": "Transform"},
       {"class": "AudioSource", "fields": {"m_PlayOnAwake": 0}},
       {"class": "MonoBehaviour",
        "fields": {"m_Enabled": true, "m_Script": "SoundCheck", "m_Clip": "Tone", "m_OneShot": "Beep",
                   "m_OneShotTime": ONE_SHOT_TIME}}
     ]},
    {"class": "RenderSettings"}
  ]
})";

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Builds the Data folder of the sound scene; "" with a test failure when a tool fails.
std::string BuildSoundData(const std::string& clip = "Tone", const std::string& tag = "player-audio",
                           double oneShotTime = kOneShotTime)
{
    const std::string sources = MakeTestTempDir((tag + "-sources").c_str());
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string scene = kSoundScene;
    scene.replace(scene.find("ONE_SHOT_TIME"), 13, std::to_string(oneShotTime));
    scene.replace(scene.find(R"("m_Clip": "Tone")"), 16, "\"m_Clip\": \"" + clip + "\"");
    WriteText(fs::path(sources) / "scenes/Main.json", scene);
    WriteText(fs::path(sources) / "assets/SoundCheck.json", kSoundAssets);
    fs::create_directories(fs::path(sources) / "audio");
    const ProgramRun tone = RunProgram(ZZ_SOUND_SYNTH_PROGRAM,
                                       "'" + sources + "/audio/Tone.ogg' tone 441 -seconds 0.5 -peak 1 -quality 0.6");
    const ProgramRun beep =
        RunProgram(ZZ_SOUND_SYNTH_PROGRAM, "'" + sources + "/audio/Beep.wav' tone 882 -seconds 0.25 -peak 1");
    EXPECT_EQ(tone.status, 0) << tone.output;
    EXPECT_EQ(beep.status, 0) << beep.output;
    const std::string data = MakeTestTempDir((tag + "-data").c_str()) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(build.status, 0) << build.output;
    return build.status == 0 ? data : std::string();
}

struct SoundRun
{
    ProgramRun run;
    std::vector<uint8_t> file;
};

SoundRun RunSoundScene(const std::string& data, const char* tag)
{
    SoundRun result;
    const std::string out = MakeTestTempDir(tag);
    const std::string wav = out + "/mix.wav";
    result.run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -frames " + std::to_string(kFrames) + " -datafolder '" +
                                                   data + "' -savefolder '" + out + "/save' -audiowav '" + wav + "'");
    std::ifstream in(wav, std::ios::binary);
    result.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

// The game time a "SoundCheck: <what> at <t>" line gives; -1 when missing.
double LoggedTime(const std::string& output, const std::string& what)
{
    const std::string key = "SoundCheck: " + what + " at ";
    const size_t at = output.find(key);
    return at == std::string::npos ? -1.0 : std::atof(output.c_str() + at + key.size());
}

double LeftRms(const int16_t* samples, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t f = begin; f < end; ++f)
        sum += double(samples[2 * f]) * samples[2 * f];
    return end > begin ? std::sqrt(sum / double(end - begin)) / 32767.0 : 0.0;
}

size_t FirstSounding(const int16_t* samples, size_t from, size_t frames)
{
    while (from < frames && samples[2 * from] == 0 && samples[2 * from + 1] == 0)
        ++from;
    return from;
}

TEST(PlayerAudioTest, BatchRunWritesTheMixInGameTimeAndRepeatsExactly)
{
    const std::string data = BuildSoundData();
    ASSERT_FALSE(data.empty());
    const SoundRun first = RunSoundScene(data, "player-audio-run1");
    ASSERT_EQ(first.run.status, 0) << first.run.output;
    SoundKit::WavData wav;
    std::string error;
    ASSERT_TRUE(SoundKit::ParseWav(first.file.data(), first.file.size(), wav, error)) << error << first.run.output;
    EXPECT_EQ(wav.frequency, 44100u);
    EXPECT_EQ(wav.channels, 2u);
    const auto* samples = reinterpret_cast<const int16_t*>(wav.samples);
    const size_t frames = wav.size / 4;

    // As long as the frames ran: one display-link interval of game time each (within one frame).
    EXPECT_NEAR(double(frames) / 44100.0, kFrames * kFrameSeconds, 2 * kFrameSeconds) << frames;

    // The tone: half volume, its RMS within 1%, then silence until the one-shot.
    const double started = LoggedTime(first.run.output, "clip started");
    const double ended = LoggedTime(first.run.output, "clip ended");
    const double oneShot = LoggedTime(first.run.output, "one-shot started");
    ASSERT_GE(started, 0.0) << first.run.output;
    ASSERT_GE(ended, 0.0) << first.run.output;
    ASSERT_GE(oneShot, kOneShotTime) << first.run.output;
    // The script sees the end after the tone's length in game time: its start is queued
    // for the next audio update and the end is seen by the next frame's scripts.
    EXPECT_GE(ended - started, kToneSeconds - 1e-3);
    EXPECT_LT(ended - started, kToneSeconds + 2 * kFrameSeconds);

    const size_t toneStart = FirstSounding(samples, 0, frames);
    const size_t toneFrames = size_t(kToneSeconds * 44100.0);
    ASSERT_LT(toneStart + toneFrames, frames);
    const double expected = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(LeftRms(samples, toneStart, toneStart + toneFrames), expected, expected * 0.01);
    const size_t beepStart = FirstSounding(samples, toneStart + toneFrames, frames);
    EXPECT_NEAR(double(beepStart - toneStart) / 44100.0, oneShot - started, 2 * kFrameSeconds);
    EXPECT_GT(double(beepStart - toneStart - toneFrames) / 44100.0, 0.5);
    const size_t beepFrames = size_t(kBeepSeconds * 44100.0);
    ASSERT_LT(beepStart + beepFrames, frames);
    EXPECT_NEAR(LeftRms(samples, beepStart, beepStart + beepFrames), expected, expected * 0.01);
    EXPECT_EQ(LeftRms(samples, beepStart + beepFrames + 1, frames), 0.0);

    const SoundRun second = RunSoundScene(data, "player-audio-run2");
    ASSERT_EQ(second.run.status, 0) << second.run.output;
    EXPECT_TRUE(second.file == first.file) << "the two runs' mixes differ";
}

struct SynthClip
{
    std::string id;
    double seconds = 0.0;
};

// Every object below value whose fields give a synthesised clip recipe, with its length.
void CollectSynthClips(const JsonValue& value, std::vector<SynthClip>& clips)
{
    const JsonValue* fields = value.Find("fields");
    const JsonValue* audio = fields != nullptr ? fields->Find("m_AudioData") : nullptr;
    const JsonValue* recipe = audio != nullptr ? audio->Find("synth") : nullptr;
    const JsonValue* seconds = recipe != nullptr ? recipe->Find("seconds") : nullptr;
    const JsonValue* id = value.Find("id");
    if (seconds != nullptr && id != nullptr)
        clips.push_back({id->GetText(), seconds->GetDouble()});
    for (const JsonValue& element : value.GetElements())
        CollectSynthClips(element, clips);
    for (const auto& member : value.GetMembers())
        CollectSynthClips(member.second, clips);
}

// The clips the data synthesises, with their recipes' lengths, from every JSON source of data/.
std::vector<SynthClip> SynthesisedClips()
{
    std::vector<SynthClip> clips;
    for (const std::string& file : FilesBelow(TestSourceDir() + "/data", ".json"))
    {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        JsonValue document;
        std::string error;
        EXPECT_TRUE(ParseJson(text, document, error)) << file << ": " << error;
        CollectSynthClips(document, clips);
    }
    return clips;
}

// One past the last sounding frame from first on before a silence of at least gap frames.
size_t SoundingEnd(const int16_t* samples, size_t first, size_t frames, size_t gap)
{
    size_t end = first;
    for (size_t f = first; f < frames && f < end + gap; ++f)
        if (samples[2 * f] != 0 || samples[2 * f + 1] != 0)
            end = f + 1;
    return end;
}

TEST(PlayerAudioTest, EverySynthesisedClipSoundsForItsRecipesLength)
{
    const std::vector<SynthClip> clips = SynthesisedClips();
    // The game data's, the level sounds' and the video channel's clips at least.
    for (const char* id : {"ZoomInClip", "LevelCompleteBClip", "AmbientCaveClip", "ChannelTransitionClip"})
        EXPECT_TRUE(std::any_of(clips.begin(), clips.end(), [id](const SynthClip& clip) { return clip.id == id; }))
            << id;
    // Four builds and players at a time, so the machine's other work goes on.
    constexpr size_t kAtOnce = 4;
    std::vector<std::future<SoundRun>> runs;
    const auto start = [&runs, &clips](size_t i)
    {
        const SynthClip clip = clips[i];
        runs.push_back(std::async(std::launch::async,
                                  [clip]
                                  {
                                      const std::string tag = "player-audio-synth-" + clip.id;
                                      // The beep comes after the clip and a silence, however long the clip.
                                      const std::string data =
                                          BuildSoundData(clip.id, tag, std::max(kOneShotTime, clip.seconds + 0.75));
                                      return data.empty() ? SoundRun{} : RunSoundScene(data, (tag + "-run").c_str());
                                  }));
    };
    for (size_t i = 0; i < std::min(kAtOnce, clips.size()); ++i)
        start(i);
    for (size_t i = 0; i < clips.size(); ++i)
    {
        SCOPED_TRACE(clips[i].id);
        const SoundRun run = runs[i].get();
        if (i + kAtOnce < clips.size())
            start(i + kAtOnce);
        ASSERT_EQ(run.run.status, 0) << run.run.output;
        SoundKit::WavData wav;
        std::string error;
        ASSERT_TRUE(SoundKit::ParseWav(run.file.data(), run.file.size(), wav, error)) << error << run.run.output;
        const auto* samples = reinterpret_cast<const int16_t*>(wav.samples);
        const size_t frames = wav.size / 4;
        const size_t first = FirstSounding(samples, 0, frames);
        ASSERT_LT(first, frames) << "the clip sounds";
        // The clip ends with a silence before the one-shot (the beep) after it.
        const size_t last = SoundingEnd(samples, first, frames, size_t(0.05 * 44100.0));
        EXPECT_NEAR(double(last - first) / 44100.0, clips[i].seconds, 0.02) << first << " to " << last;
    }
}
} // namespace
