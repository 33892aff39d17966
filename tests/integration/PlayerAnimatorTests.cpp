// Animators in the real player: the test writes clips (muscle clips of dense samples bound
// to children's positions), controllers and rigs whose roots hold the animators, builds the
// Data folder with zozez-data and runs the headless player. The children's AnimationCheck
// logs their transforms after the frame's animation, so every logged position must be the
// layers' result at that time.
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

// A one-second clip of dense samples (start row, end row) bound to the positions of the
// named children, three curves each.
std::string Clip(const char* name, const std::vector<const char*>& children, const std::vector<float>& start,
                 const std::vector<float>& end, bool loop)
{
    std::string samples, deltas, bindings;
    for (float v : start)
        samples += (samples.empty() ? "" : ", ") + std::to_string(v);
    for (size_t i = 0; i < end.size(); ++i)
    {
        samples += ", " + std::to_string(end[i]);
        deltas += std::string(i == 0 ? "" : ", ") + "{\"m_Start\": " + std::to_string(start[i]) +
                  ", \"m_Stop\": " + std::to_string(end[i]) + "}";
    }
    for (const char* child : children)
        bindings += std::string(bindings.empty() ? "" : ", ") + "{\"path\": " + Hash(child) +
                    ", \"attribute\": 1, \"classID\": 4}";
    return std::string(R"( {"class": "AnimationClip", "id": ")") + name + R"(",
  "fields": {"m_Name": ")" + name + R"(", "m_AnimationType": 2, "m_MuscleClipSize": 1,
   "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": 1, "m_LoopTime": )" + (loop ? "true" : "false") + R"(,
     "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": 2, "m_CurveCount": )" + std::to_string(start.size()) +
           R"(, "m_SampleRate": 1, "m_SampleArray": [)" + samples + R"(]}}},
     "m_ValueArrayDelta": [)" + deltas + R"(]},
   "m_ClipBindingConstant": {"genericBindings": [)" + bindings + R"(]}}},
)";
}

// A state machine of one looping state playing clip-table entry `entry`.
std::string Machine(int entry)
{
    return R"({"data": {"m_MotionSetCount": 1, "m_StateConstantArray": [{"data": {
    "m_NameID": 11, "m_Speed": 1, "m_Loop": true,
    "m_BlendTreeConstantIndexArray": [0],
    "m_LeafInfoArray": [{"m_IDArray": [1], "m_IndexOffset": )" +
           std::to_string(entry) + R"(}],
    "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_ClipID": 1, "m_Duration": 1}}]}}]}}]}})";
}

// Walk moves Bone along x; Lift, on an additive layer at half weight, raises it; Hold, on a
// layer masked to Tail, would pin both children but reaches only Tail.
std::string Assets()
{
    return R"({"objects": [
 {"class": "MonoScript", "id": "AnimationCheck",
  "fields": {"m_Name": "AnimationCheck", "m_ClassName": "AnimationCheck", "m_Namespace": "",
             "m_AssemblyName": "Assembly-CSharp.dll"}},
)" + Clip("Walk", {"Bone"}, {0, 1, 0}, {10, 1, 0}, true) +
           Clip("Lift", {"Bone"}, {0, 0, 0}, {0, 2, 0}, true) +
           Clip("Hold", {"Bone", "Tail"}, {20, 0, 0, 5, 0, 0}, {20, 0, 0, 5, 0, 0}, true) +
           R"( {"class": "AnimatorController", "id": "Moves", "fields": {"m_Name": "Moves",
  "m_AnimationClips": ["Walk", "Lift", "Hold"],
  "m_Controller": {
  "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_StateMachineIndex": 0}},
                   {"data": {"m_DefaultWeight": 0.5, "m_StateMachineIndex": 1, "(int&)m_LayerBlendingMode": 1}},
                   {"data": {"m_DefaultWeight": 1, "m_StateMachineIndex": 2,
                             "m_SkeletonMask": {"data": {"m_Data": [{"m_PathHash": )" +
           Hash("Tail") + R"(, "m_Weight": 1}]}}}}],
  "m_StateMachineArray": [)" +
           Machine(0) + ", " + Machine(1) + ", " + Machine(2) + R"(]}}}
]})";
}

const char* const kScene = R"({"objects": [
 {"class": "GameObject", "fields": {"m_Name": "Rig", "m_IsActive": true},
  "components": [{"class": "Transform"},
    {"class": "Animator", "fields": {"m_Controller": "Moves"}}],
  "children": [
   {"class": "GameObject", "fields": {"m_Name": "Bone", "m_IsActive": true},
    "components": [{"class": "Transform"},
      {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]},
   {"class": "GameObject", "fields": {"m_Name": "Tail", "m_IsActive": true},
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

TEST(PlayerAnimatorTest, AGenericRigFromTheDataPlaysItsBaseAdditiveAndMaskedLayersIntoItsChildren)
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
        EXPECT_NEAR(got.y, 1.0 + u, 1e-3) << "at " << got.time;
        EXPECT_NEAR(got.z, 0.0, 1e-4) << "at " << got.time;
    }
    const std::vector<Sample> tail = Samples(run.output, "Tail");
    ASSERT_EQ(tail.size(), size_t(kFrames));
    for (const Sample& got : tail)
    {
        EXPECT_NEAR(got.x, 5.0, 1e-4) << "at " << got.time;
        EXPECT_NEAR(got.y, 0.0, 1e-4) << "at " << got.time;
    }
}
