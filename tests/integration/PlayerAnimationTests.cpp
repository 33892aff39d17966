// Legacy animation in the real player: the test writes a looping clip (position, rotation
// and scale curves, a curve on the red of a material colour and two events calling a
// script method), an animation component that plays it automatically and the
// AnimationCheck script, builds the Data folder with zozez-data and runs the headless
// player; a clip without a wrap mode of its own also plays on components set to Once,
// PingPong and ClampForever. Batch runs step game time in exact frames, and the animation
// step runs before LateUpdate, so every logged frame must show the curves at that time of
// the clip, and each event must fire once per loop, in the frame that crosses its time,
// with its text.
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kFrames = 70;
constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr double kHalfSqrt2 = 0.70710677;
constexpr double kEventTimes[] = {0.25, 0.55};
const char* const kEventTexts[] = {"first", "second"};

const char* const kAssets = R"({"objects": [
 {"class": "MonoScript", "id": "AnimationCheck",
  "fields": {"m_Name": "AnimationCheck", "m_ClassName": "AnimationCheck", "m_Namespace": "",
             "m_AssemblyName": "Assembly-CSharp.dll"}},
 {"class": "Material", "id": "Tint", "fields": {"m_Name": "Tint", "m_Shader": "Sprites-Default.shader",
   "m_SavedProperties": {"m_TexEnvs": [], "m_Floats": [],
                         "m_Colors": [{"first": {"name": "_Color"}, "second": [0.5, 0.5, 0.5, 1]}]}}},
 {"class": "AnimationClip", "id": "Swing",
  "fields": {"m_Name": "Swing", "m_WrapMode": 2,
   "m_PositionCurves": [{"path": "", "curve": {"m_Curve": [
      {"time": 0, "value": [0, 0, 0], "inSlope": [1, 2, 0], "outSlope": [1, 2, 0]},
      {"time": 1, "value": [1, 2, 0], "inSlope": [1, 2, 0], "outSlope": [1, 2, 0]}],
      "m_PreInfinity": 2, "m_PostInfinity": 2}}],
   "m_RotationCurves": [{"path": "", "curve": {"m_Curve": [
      {"time": 0, "value": [0, 0, 0, 1], "inSlope": [0, 0, 0, 0], "outSlope": [0, 0, 0, 0]},
      {"time": 1, "value": [0, 0, 0.70710677, 0.70710677], "inSlope": [0, 0, 0, 0], "outSlope": [0, 0, 0, 0]}],
      "m_PreInfinity": 2, "m_PostInfinity": 2}}],
   "m_ScaleCurves": [{"path": "", "curve": {"m_Curve": [
      {"time": 0, "value": [1, 1, 1], "inSlope": [1, 0, 0], "outSlope": [1, 0, 0]},
      {"time": 1, "value": [2, 1, 1], "inSlope": [1, 0, 0], "outSlope": [1, 0, 0]}],
      "m_PreInfinity": 2, "m_PostInfinity": 2}}],
   "m_FloatCurves": [{"path": "", "attribute": "_Color.r", "classID": 21, "curve": {"m_Curve": [
      {"time": 0, "value": 0, "inSlope": 1, "outSlope": 1},
      {"time": 1, "value": 1, "inSlope": 1, "outSlope": 1}], "m_PreInfinity": 2, "m_PostInfinity": 2}}],
   "m_Events": [{"time": 0.25, "functionName": "OnMark", "data": "first"},
                {"time": 0.55, "functionName": "OnMark", "data": "second"}]}},
 {"class": "AnimationClip", "id": "Slide",
  "fields": {"m_Name": "Slide",
   "m_PositionCurves": [{"path": "", "curve": {"m_Curve": [
      {"time": 0, "value": [0, 0, 0], "inSlope": [1, 2, 0], "outSlope": [1, 2, 0]},
      {"time": 1, "value": [1, 2, 0], "inSlope": [1, 2, 0], "outSlope": [1, 2, 0]}],
      "m_PreInfinity": 2, "m_PostInfinity": 2}}]}}
]})";

const char* const kScene = R"({"objects": [
 {"class": "GameObject", "fields": {"m_Name": "Swinger", "m_IsActive": true},
  "components": [{"class": "Transform"},
    {"class": "MeshRenderer", "fields": {"m_Materials": ["Tint"]}},
    {"class": "Animation", "fields": {"m_Animation": "Swing", "m_Animations": ["Swing"], "m_WrapMode": 2,
                                      "m_PlayAutomatically": true}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]},
 WRAPPED_OBJECTS
 {"class": "RenderSettings"}
]})";

// The clip without a wrap mode of its own, on components of each other wrap mode.
struct WrappedSlide
{
    const char* name;
    int wrapMode;
    // The clip time the wrap mode gives at a game time.
    double (*clipTime)(double time);
};
const WrappedSlide kWrappedSlides[] = {
    // A clip that runs out stops and leaves its last pose.
    {"Once", 1, [](double t) { return std::min(t, 1.0); }},
    {"PingPong", 4,
     [](double t)
     {
         const double m = std::fmod(t, 2.0);
         return m <= 1.0 ? m : 2.0 - m;
     }},
    {"ClampForever", 8, [](double t) { return std::min(t, 1.0); }},
};

std::string Scene()
{
    std::string objects;
    for (const WrappedSlide& slide : kWrappedSlides)
        objects += std::string(R"({"class": "GameObject", "fields": {"m_Name": ")") + slide.name +
                   R"(", "m_IsActive": true},
  "components": [{"class": "Transform"},
    {"class": "Animation", "fields": {"m_Animation": "Slide", "m_Animations": ["Slide"], "m_WrapMode": )" +
                   std::to_string(slide.wrapMode) + R"(}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]},
)";
    std::string scene = kScene;
    scene.replace(scene.find("WRAPPED_OBJECTS"), 15, objects);
    return scene;
}

struct FrameSample
{
    double time;
    double position[3], rotation[4], scale[3], red;
};

// The frames logged by the object of that name.
std::vector<FrameSample> FrameSamples(const std::string& output, const std::string& name)
{
    std::vector<FrameSample> samples;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        FrameSample s{};
        const std::string prefix = "AnimationCheck: " + name + " at ";
        if (line.compare(0, prefix.size(), prefix) == 0 &&
            std::sscanf(line.c_str() + prefix.size(),
                        "%lf position %lf %lf %lf rotation %lf %lf %lf %lf scale %lf %lf %lf red %lf", &s.time,
                        &s.position[0], &s.position[1], &s.position[2], &s.rotation[0], &s.rotation[1], &s.rotation[2],
                        &s.rotation[3], &s.scale[0], &s.scale[1], &s.scale[2], &s.red) == 12)
            samples.push_back(s);
    }
    return samples;
}

// Game times of the "event <text> at <t>" lines, by text.
std::map<std::string, std::vector<double>> EventTimes(const std::string& output)
{
    std::map<std::string, std::vector<double>> events;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        char text[64];
        double time = 0.0;
        if (std::sscanf(line.c_str(), "AnimationCheck: event %63s at %lf", text, &time) == 2)
            events[text].push_back(time);
    }
    return events;
}

// The clip at time u of its loop: linear position, scale and red (slopes equal to the
// steps), and the rotation keys' components blended by the flat-tangent Hermite weight,
// then normalised.
FrameSample Expected(double time)
{
    const double u = time - std::floor(time);
    const double h = 3.0 * u * u - 2.0 * u * u * u;
    const double z = h * kHalfSqrt2;
    const double w = (1.0 - h) + h * kHalfSqrt2;
    const double length = std::sqrt(z * z + w * w);
    return FrameSample{time, {u, 2.0 * u, 0.0}, {0.0, 0.0, z / length, w / length}, {1.0 + u, 1.0, 1.0}, u};
}
} // namespace

TEST(PlayerAnimationTest, AClipFromTheDataMovesTheTransformAndMaterialFiresItsEventsOncePerLoopAndWrapsByMode)
{
    const std::string sources = CopyDataSources("player-animation-sources");
    WriteFile(sources + "/scenes/Main.json", Scene());
    WriteFile(sources + "/assets/Swing.json", kAssets);
    const std::string data = MakeTestTempDir("player-animation-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(build.status, 0) << build.output;
    const std::string out = MakeTestTempDir("player-animation-run");
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -frames " + std::to_string(kFrames) + " -datafolder '" + data +
                                          "' -savefolder '" + out + "/save'");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::vector<FrameSample> samples = FrameSamples(run.output, "Swinger");
    ASSERT_EQ(samples.size(), size_t(kFrames)) << run.output;
    const double lastTime = samples.back().time;
    ASSERT_GT(lastTime, 2.0) << "the run must cover more than two loops";
    for (const FrameSample& got : samples)
    {
        const FrameSample want = Expected(got.time);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(got.position[i], want.position[i], 1e-4) << "position " << i << " at " << got.time;
            EXPECT_NEAR(got.scale[i], want.scale[i], 1e-4) << "scale " << i << " at " << got.time;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got.rotation[i], want.rotation[i], 1e-4) << "rotation " << i << " at " << got.time;
        EXPECT_NEAR(got.red, want.red, 1e-4) << "material red at " << got.time;
    }

    // Each event once per loop, in the frame whose step crosses its time.
    const auto events = EventTimes(run.output);
    for (size_t e = 0; e < std::size(kEventTimes); ++e)
    {
        std::vector<double> want;
        for (double t = kEventTimes[e]; t <= lastTime; t += 1.0)
            want.push_back(t);
        const auto found = events.find(kEventTexts[e]);
        const std::vector<double> got = found != events.end() ? found->second : std::vector<double>();
        ASSERT_EQ(got.size(), want.size()) << kEventTexts[e] << "\n" << run.output;
        for (size_t i = 0; i < want.size(); ++i)
        {
            EXPECT_GE(got[i], want[i] - 1e-6) << kEventTexts[e] << " fired early";
            EXPECT_LT(got[i], want[i] + kFrameSeconds + 1e-6) << kEventTexts[e] << " fired late";
        }
    }
    EXPECT_EQ(events.size(), std::size(kEventTexts)) << "events with texts the clip does not hold";

    for (const WrappedSlide& slide : kWrappedSlides)
    {
        const std::vector<FrameSample> slid = FrameSamples(run.output, slide.name);
        ASSERT_EQ(slid.size(), size_t(kFrames)) << slide.name;
        for (const FrameSample& got : slid)
        {
            const double u = slide.clipTime(got.time);
            EXPECT_NEAR(got.position[0], u, 1e-4) << slide.name << " at " << got.time;
            EXPECT_NEAR(got.position[1], 2.0 * u, 1e-4) << slide.name << " at " << got.time;
        }
    }
}
