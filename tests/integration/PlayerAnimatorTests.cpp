// A generic rig in the real player: the test writes a looping clip moving the child "Bone"
// (its muscle clip as dense samples bound to the child's position), a controller of one
// layer playing it and a rig whose root holds the animator, builds the Data folder with
// zozez-data and runs the headless player. The child's AnimationCheck logs its transform
// after the frame's animation, so every logged position must be the clip at that time.
#include "Runtime/Utilities/CRC32.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kFrames = 50;
// The animator advances by every frame's step, the first frame's nominal step at game time 0
// included, so its state time runs this far ahead of the game time.
constexpr double kFirstFrameStep = 0.02;

std::string Hash(const char* text)
{
    return std::to_string(ComputeCRC32(text, std::strlen(text)));
}

std::string Assets()
{
    return R"({"objects": [
 {"class": "MonoScript", "id": "AnimationCheck",
  "fields": {"m_Name": "AnimationCheck", "m_ClassName": "AnimationCheck", "m_Namespace": "",
             "m_AssemblyName": "Assembly-CSharp.dll"}},
 {"class": "AnimationClip", "id": "Walk",
  "fields": {"m_Name": "Walk", "m_AnimationType": 2, "m_MuscleClipSize": 1,
   "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": 1, "m_LoopTime": true,
     "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": 2, "m_CurveCount": 3, "m_SampleRate": 1,
                                         "m_SampleArray": [0, 1, 0, 10, 1, 0]}}},
     "m_ValueArrayDelta": [{"m_Start": 0, "m_Stop": 10}, {"m_Start": 1, "m_Stop": 1}, {"m_Start": 0, "m_Stop": 0}]},
   "m_ClipBindingConstant": {"genericBindings": [{"path": )" +
           Hash("Bone") + R"(, "attribute": 1, "classID": 4}]}}},
 {"class": "AnimatorController", "id": "Moves", "fields": {"m_Name": "Moves", "m_AnimationClips": ["Walk"],
  "m_Controller": {
  "m_LayerArray": [{"data": {"m_DefaultWeight": 1}}],
  "m_StateMachineArray": [{"data": {"m_MotionSetCount": 1, "m_StateConstantArray": [{"data": {
    "m_NameID": 11, "m_Speed": 1, "m_Loop": true,
    "m_BlendTreeConstantIndexArray": [0],
    "m_LeafInfoArray": [{"m_IDArray": [1], "m_IndexOffset": 0}],
    "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_ClipID": 1, "m_Duration": 1}}]}}]}}]}}]}}}
]})";
}

const char* const kScene = R"({"objects": [
 {"class": "GameObject", "fields": {"m_Name": "Rig", "m_IsActive": true},
  "components": [{"class": "Transform"},
    {"class": "Animator", "fields": {"m_Controller": "Moves"}}],
  "children": [
   {"class": "GameObject", "fields": {"m_Name": "Bone", "m_IsActive": true},
    "components": [{"class": "Transform"},
      {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]}]},
 {"class": "RenderSettings"}
]})";

struct Sample
{
    double time, x, y, z;
};

std::vector<Sample> Samples(const std::string& output, const std::string& name)
{
    std::vector<Sample> samples;
    std::istringstream lines(output);
    std::string line;
    const std::string prefix = "AnimationCheck: " + name + " at ";
    while (std::getline(lines, line))
    {
        Sample s{};
        if (line.compare(0, prefix.size(), prefix) == 0 &&
            std::sscanf(line.c_str() + prefix.size(), "%lf position %lf %lf %lf", &s.time, &s.x, &s.y, &s.z) == 4)
            samples.push_back(s);
    }
    return samples;
}
} // namespace

TEST(PlayerAnimatorTest, AGenericRigFromTheDataMovesItsChildByTheLoopingClip)
{
    const std::string sources = CopyDataSources("player-animator-sources");
    WriteFile(sources + "/scenes/Main.json", kScene);
    WriteFile(sources + "/assets/Rig.json", Assets());
    const std::string data = MakeTestTempDir("player-animator-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(build.status, 0) << build.output;
    const std::string out = MakeTestTempDir("player-animator-run");
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -frames " + std::to_string(kFrames) +
                                                             " -datafolder '" + data + "' -savefolder '" + out +
                                                             "/save'");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::vector<Sample> samples = Samples(run.output, "Bone");
    ASSERT_EQ(samples.size(), size_t(kFrames)) << run.output;
    ASSERT_GT(samples.back().time, 1.2) << "the run must cover a loop";
    // Near a loop's end the wrapped x jumps; skip the frames within rounding of it.
    for (const Sample& got : samples)
    {
        const double t = got.time + kFirstFrameStep;
        const double u = t - std::floor(t);
        if (u > 1.0 - 1e-4 || u < 1e-4)
            continue;
        EXPECT_NEAR(got.x, 10.0 * u, 1e-3) << "at " << got.time << "\n" << run.output;
        EXPECT_NEAR(got.y, 1.0, 1e-4) << "at " << got.time;
        EXPECT_NEAR(got.z, 0.0, 1e-4) << "at " << got.time;
    }
}
