// Animators in the real player: the test writes clips (muscle clips of dense samples bound
// to children's positions), controllers and rigs whose roots hold the animators, builds the
// Data folder with zozez-data and runs the headless player. The children's AnimationCheck
// logs their transforms after the frame's animation, so every logged position must be the
// layers' result at that time; a skinned mesh from the data bound to an animated bone is
// checked in a rendered frame, and a humanoid's hand against the IK goal a script sets (the
// scripted test player, whose test scripts set the goal and log the humanoid's pose).
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Motive/Evaluation/ClipExtraction.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "Runtime/Utilities/CRC32.h"
#include "tests/Runtime/Motive/Evaluation/HumanFixture.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kFrames = 50;
// The animator advances by every frame's step, the first frame's nominal step at game time 0
// included, so its state time runs this far ahead of the game time.
constexpr double kFirstFrameStep = 0.02;
// Entries of a muscle clip's index array.
constexpr int kMuscleIndexCount = 134;

std::string Hash(const char* text)
{
    return std::to_string(ComputeCRC32(text, std::strlen(text)));
}

// A float property curve: the object's path, the component's class and the property; for a
// script field the script's id, for the animator's own curves (muscles) custom type 8.
struct FloatCurve
{
    const char* path;
    int classID;
    const char* property;
    const char* script = nullptr;
    int customType = 0;
};

// A one-second clip of dense samples (start row, the middle rows evenly between, end row)
// bound to the positions of the named children, three curves each, then to the float
// properties, one curve each.
std::string Clip(const char* name, const std::vector<const char*>& children, const std::vector<float>& start,
                 const std::vector<float>& end, bool loop, const std::vector<float>& constants = {},
                 const std::string& extra = "", const std::vector<FloatCurve>& floats = {},
                 const std::vector<std::vector<float>>& middle = {})
{
    std::string samples, deltas, bindings, constant;
    for (float v : start)
        samples += (samples.empty() ? "" : ", ") + std::to_string(v);
    for (const std::vector<float>& row : middle)
        for (float v : row)
            samples += ", " + std::to_string(v);
    for (size_t i = 0; i < end.size(); ++i)
    {
        samples += ", " + std::to_string(end[i]);
        deltas += std::string(i == 0 ? "" : ", ") + "{\"m_Start\": " + std::to_string(start[i]) +
                  ", \"m_Stop\": " + std::to_string(end[i]) + "}";
    }
    for (float v : constants)
    {
        constant += (constant.empty() ? "" : ", ") + std::to_string(v);
        deltas += ", {\"m_Start\": " + std::to_string(v) + ", \"m_Stop\": " + std::to_string(v) + "}";
    }
    for (const char* child : children)
        bindings += std::string(bindings.empty() ? "" : ", ") + "{\"path\": " + Hash(child) +
                    ", \"attribute\": 1, \"classID\": 4}";
    for (const FloatCurve& curve : floats)
        bindings += std::string(bindings.empty() ? "" : ", ") + "{\"path\": " + Hash(curve.path) +
                    ", \"attribute\": " + Hash(curve.property) + ", \"classID\": " + std::to_string(curve.classID) +
                    (curve.script != nullptr ? std::string(", \"script\": \"") + curve.script + "\"" : "") +
                    ", \"customType\": " + std::to_string(curve.customType) + "}";
    return std::string(R"( {"class": "AnimationClip", "id": ")") + name + R"(",
  "fields": {"m_Name": ")" +
           name + R"(", "m_AnimationType": 2, "m_MuscleClipSize": 1,
   "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": 1, "m_LoopTime": )" +
           (loop ? "true" : "false") + R"(,
     "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": )" +
           std::to_string(2 + middle.size()) + R"(, "m_CurveCount": )" + std::to_string(start.size()) +
           R"(, "m_SampleRate": )" + std::to_string(1 + middle.size()) + R"(, "m_SampleArray": [)" + samples + R"(]},
                         "m_ConstantClip": {"data": [)" +
           constant + R"(]}}},
     "m_ValueArrayDelta": [)" +
           deltas + "]" + extra + R"(},
   "m_ClipBindingConstant": {"genericBindings": [)" +
           bindings + R"(]}}},
)";
}

// A looping state playing clip-table entry `entry`, with its transitions.
std::string State(int entry, const std::string& transitions = "")
{
    return R"({"data": {"m_NameID": )" + std::to_string(11 + entry) + R"(, "m_Speed": 1, "m_Loop": true,
    "m_BlendTreeConstantIndexArray": [0],
    "m_LeafInfoArray": [{"m_IDArray": [1], "m_IndexOffset": )" +
           std::to_string(entry) + R"(}],
    "m_TransitionConstantArray": [)" + transitions + R"(],
    "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [{"data": {"m_ClipID": 1, "m_Duration": 1}}]}}]}})";
}

// A state machine of one looping state playing clip-table entry `entry`.
std::string Machine(int entry)
{
    return R"({"data": {"m_MotionSetCount": 1, "m_StateConstantArray": [)" + State(entry) + "]}}";
}

// An immediate transition to `destination` when the trigger `name` is set.
std::string OnTrigger(const char* name, int destination)
{
    return R"({"data": {"m_DestinationState": )" + std::to_string(destination) +
           R"(, "m_Atomic": true, "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 1, "m_EventID": )" +
           Hash(name) + "}}]}}";
}

const char* const kIdentity = R"({"t": {"x": 0, "y": 0, "z": 0, "w": 0}, "q": {"x": 0, "y": 0, "z": 0, "w": 1},
 "s": {"x": 1, "y": 1, "z": 1, "w": 1}})";

// Walk moves Bone along x and switches Flag off for the last third of each loop (its float
// curve on the game object's active flag holds 1, falls to 0 by two thirds, holds 0);
// Lift, on an additive layer at half weight, raises Bone; Hold, on a layer masked to Tail,
// would pin both children but reaches only Tail.
std::string Assets()
{
    return R"({"objects": [
 {"class": "MonoScript", "id": "AnimationCheck",
  "fields": {"m_Name": "AnimationCheck", "m_ClassName": "AnimationCheck", "m_Namespace": "",
             "m_AssemblyName": "Assembly-CSharp.dll"}},
)" +
           Clip("Walk", {"Bone"}, {0, 1, 0, 1}, {10, 1, 0, 0}, true, {}, "", {{"Flag", 1, "m_IsActive"}},
                {{10.0F / 3, 1, 0, 1}, {20.0F / 3, 1, 0, 0}}) +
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
      {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]},
   {"class": "GameObject", "fields": {"m_Name": "Flag", "m_IsActive": true},
    "components": [{"class": "Transform"},
      {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]}]},
 {"class": "RenderSettings"}
]})";

// Stride moves the avatar's root-motion bone "Hips" and its motion curves forward by a metre a
// second; Sweep, Rest and Back move "Lever" and are the states of a machine that leaves Sweep
// for Back on the trigger "Stop" (checked first) and for Rest on "Go".
std::string MotionAssets()
{
    std::string indices = "3, 4, 5, 6, 7, 8, 9";
    for (int i = 7; i < kMuscleIndexCount; ++i)
        indices += ", -1";
    const std::string skeleton = R"({"data": {"m_Node": [{"m_ParentId": -1, "m_AxesId": -1}, {"m_ParentId": 0, "m_AxesId": -1}],
                                "m_ID": [0, )" + Hash("Hips") + "]}}";
    const std::string pose = std::string(R"({"data": {"m_X": [)") + kIdentity + ", " + kIdentity + "]}}";
    return R"({"objects": [
 {"class": "MonoScript", "id": "AnimationCheck",
  "fields": {"m_Name": "AnimationCheck", "m_ClassName": "AnimationCheck", "m_Namespace": "",
             "m_AssemblyName": "Assembly-CSharp.dll"}},
 {"class": "MonoScript", "id": "AnimatorCheck",
  "fields": {"m_Name": "AnimatorCheck", "m_ClassName": "AnimatorCheck", "m_Namespace": "",
             "m_AssemblyName": "Assembly-CSharp.dll"}},
)" + Clip("Stride", {"Hips"}, {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1}, false, {0, 0, 0, 1},
                   R"(, "m_IndexArray": [)" + indices + "]") +
           Clip("Sweep", {"Lever"}, {0, 0, 0}, {10, 0, 0}, true) + Clip("Rest", {"Lever"}, {100, 0, 0}, {100, 0, 0}, true) +
           Clip("Back", {"Lever"}, {-100, 0, 0}, {-100, 0, 0}, true) +
           R"( {"class": "Avatar", "id": "Strider", "fields": {"m_Name": "Strider", "m_Avatar": {
  "m_AvatarSkeleton": )" + skeleton + R"(, "m_AvatarSkeletonPose": )" + pose + R"(, "m_DefaultPose": )" + pose + R"(,
  "m_SkeletonNameIDArray": [0, )" + Hash("Hips") + R"(], "m_RootMotionBoneIndex": 1,
  "m_RootMotionSkeleton": )" + skeleton + R"(, "m_RootMotionSkeletonPose": )" + pose + R"(,
  "m_RootMotionSkeletonIndexArray": [0, 1]}}},
 {"class": "AnimatorController", "id": "Strides", "fields": {"m_Name": "Strides", "m_AnimationClips": ["Stride"],
  "m_Controller": {"m_LayerArray": [{"data": {"m_DefaultWeight": 1}}], "m_StateMachineArray": [)" +
           Machine(0) + R"(]}}},
 {"class": "AnimatorController", "id": "Switches", "fields": {"m_Name": "Switches",
  "m_AnimationClips": ["Sweep", "Rest", "Back"],
  "m_Controller": {"m_LayerArray": [{"data": {"m_DefaultWeight": 1}}],
   "m_StateMachineArray": [{"data": {"m_MotionSetCount": 1, "m_StateConstantArray": [)" +
           State(0, OnTrigger("Stop", 2) + ", " + OnTrigger("Go", 1)) + ", " + State(1) + ", " + State(2) + R"(]}}],
   "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + Hash("Go") + R"(, "m_Type": 9, "m_Index": 0},
                                          {"m_ID": )" + Hash("Stop") + R"(, "m_Type": 9, "m_Index": 1}]}},
   "m_DefaultValues": {"data": {"m_BoolValues": [false, false]}}}}}
]})";
}

// Walker moves by the root motion; Carried too, but as a dynamic rigid body without gravity
// moved through the physics step; Guided has the same animator but its AnimatorCheck takes
// the motion over; Switch's AnimatorCheck pulls the triggers at 0.3 s.
const char* const kMotionScene = R"({"objects": [
 {"class": "GameObject", "fields": {"m_Name": "Carried", "m_IsActive": true},
  "components": [{"class": "Transform", "fields": {"m_LocalPosition": [4, 0, 0]}},
    {"class": "SphereCollider", "fields": {"m_Radius": 0.5}},
    {"class": "Rigidbody", "fields": {"m_UseGravity": false}},
    {"class": "Animator", "fields": {"m_Avatar": "Strider", "m_Controller": "Strides", "m_ApplyRootMotion": true}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}],
  "children": [{"class": "GameObject", "id": "CarriedHips", "fields": {"m_Name": "Hips", "m_IsActive": true},
    "components": [{"class": "Transform"}]}]},
 {"class": "GameObject", "fields": {"m_Name": "Walker", "m_IsActive": true},
  "components": [{"class": "Transform"},
    {"class": "Animator", "fields": {"m_Avatar": "Strider", "m_Controller": "Strides", "m_ApplyRootMotion": true}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}],
  "children": [{"class": "GameObject", "fields": {"m_Name": "Hips", "m_IsActive": true},
    "components": [{"class": "Transform"},
      {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]}]},
 {"class": "GameObject", "fields": {"m_Name": "Guided", "m_IsActive": true},
  "components": [{"class": "Transform"},
    {"class": "Animator", "fields": {"m_Avatar": "Strider", "m_Controller": "Strides", "m_ApplyRootMotion": true}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimatorCheck", "m_Step": 0.5}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}],
  "children": [{"class": "GameObject", "id": "GuidedHips", "fields": {"m_Name": "Hips", "m_IsActive": true},
    "components": [{"class": "Transform"}]}]},
 {"class": "GameObject", "fields": {"m_Name": "Switch", "m_IsActive": true},
  "components": [{"class": "Transform"},
    {"class": "Animator", "fields": {"m_Controller": "Switches"}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimatorCheck", "m_TriggerTime": 0.3}}],
  "children": [{"class": "GameObject", "fields": {"m_Name": "Lever", "m_IsActive": true},
    "components": [{"class": "Transform"},
      {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "AnimationCheck"}}]}]},
 {"class": "RenderSettings"}
]})";

struct Sample
{
    double time, x, y, z;
};

// Builds the sources' Data folder and runs the headless player over it for `frames` frames
// (with `extra` options).
ProgramRun BuildAndRun(const std::string& name, const std::string& scene, const std::string& assets, int frames,
                       const std::string& extra = "", bool scripted = false)
{
    const std::string sources = CopyDataSources((name + "-sources").c_str());
    WriteFile(sources + "/scenes/Main.json", scene);
    WriteFile(sources + "/assets/Rig.json", assets);
    if (scripted)
        WriteFile(sources + "/managers/MonoManager.json", R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": [],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll", "PlayerScriptTests.dll"]}}]})");
    const std::string data = MakeTestTempDir((name + "-data").c_str()) + "/Data";
    // The scripted test player builds and runs with its test scripts known.
    const ProgramRun build =
        scripted ? RunProgram(ZZ_SCRIPTED_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'")
                 : RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    if (build.status != 0)
        return build;
    const std::string out = MakeTestTempDir((name + "-run").c_str());
    return RunProgram(scripted ? ZZ_SCRIPTED_PLAYER_PROGRAM : ZZ_PLAYER_PROGRAM,
                      "-batchmode -frames " + std::to_string(frames) + " -datafolder '" + data + "' -savefolder '" +
                          out + "/save' " + extra);
}

// The bytes of a value as the data's byte lists take them ("12, 0, 255").
template <class T> std::string ByteList(const T* values, size_t count)
{
    std::string list;
    const auto* bytes = reinterpret_cast<const uint8_t*>(values);
    for (size_t i = 0; i < count * sizeof(T); ++i)
        list += (i == 0 ? "" : ", ") + std::to_string(bytes[i]);
    return list;
}

// A mesh source: the square of side 2 around the origin, positions only, every vertex
// weighted fully to bone 0 with the identity bind pose.
std::string SkinQuadMesh()
{
    const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    std::string channels = R"({"stream": 0, "offset": 0, "format": 0, "dimension": 3})";
    for (int i = 1; i < 6; ++i)
        channels += R"(, {"stream": 0, "offset": 0, "format": 0, "dimension": 0})";
    std::string streams = R"({"channelMask": 1, "offset": 0, "stride": 12, "dividerOp": 0, "frequency": 0})";
    for (int i = 1; i < 4; ++i)
        streams += R"(, {"channelMask": 0, "offset": 0, "stride": 0, "dividerOp": 0, "frequency": 0})";
    std::string skin;
    for (int i = 0; i < 4; ++i)
        skin += std::string(i == 0 ? "" : ", ") +
                R"({"weight[0]": 1, "weight[1]": 0, "weight[2]": 0, "weight[3]": 0, "boneIndex[0]": 0,
                    "boneIndex[1]": 0, "boneIndex[2]": 0, "boneIndex[3]": 0})";
    const char* const box = R"({"m_Center": [0, 0, 0], "m_Extent": [1, 1, 0]})";
    return std::string(R"( {"class": "Mesh", "id": "SkinQuad", "fields": {"m_Name": "SkinQuad",
  "m_SubMeshes": [{"firstByte": 0, "indexCount": 6, "topology": 0, "firstVertex": 0, "vertexCount": 4,
                   "localAABB": )") +
           box + R"(}],
  "m_BindPose": [{"e00": 1, "e11": 1, "e22": 1, "e33": 1}],
  "m_IndexBuffer": [)" +
           ByteList(indices, 6) + R"(],
  "m_Skin": [)" + skin +
           R"(],
  "m_VertexData": {"m_CurrentChannels": 1, "m_VertexCount": 4, "m_Channels": [)" +
           channels + R"(], "m_Streams": [)" + streams + R"(],
                   "m_DataSize": [)" +
           ByteList(positions, 12) + R"(]},
  "m_LocalAABB": )" + box +
           R"(}},
)";
}

// A magenta material, the skinned square and a clip holding "Bone" at (3, 1, 0).
std::string SkinAssets()
{
    return R"({"objects": [
 {"class": "Material", "id": "Magenta", "fields": {"m_Name": "Magenta", "m_Shader": "Internal-ErrorShader.shader"}},
)" + SkinQuadMesh() +
           Clip("Hold", {"Bone"}, {3, 1, 0}, {3, 1, 0}, true) +
           R"( {"class": "AnimatorController", "id": "Holds", "fields": {"m_Name": "Holds", "m_AnimationClips": ["Hold"],
  "m_Controller": {"m_LayerArray": [{"data": {"m_DefaultWeight": 1}}], "m_StateMachineArray": [)" +
           Machine(0) + R"(]}}}
]})";
}

// The square skinned to the rig's bone (at the rig's origin unanimated).
const char* const kSkinScene = R"({"objects": [
 {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
  "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
    {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                   "orthographic": true, "orthographic size": 5}}]},
 {"class": "GameObject", "fields": {"m_Name": "Rig", "m_IsActive": true},
  "components": [{"class": "Transform"}, {"class": "Animator", "fields": {"m_Controller": "Holds"}}],
  "children": [
   {"class": "GameObject", "fields": {"m_Name": "Bone", "m_IsActive": true},
    "components": [{"class": "Transform", "id": "BoneTransform"}]},
   {"class": "GameObject", "fields": {"m_Name": "Skin", "m_IsActive": true},
    "components": [{"class": "Transform"},
      {"class": "SkinnedMeshRenderer", "fields": {"m_Materials": ["Magenta"], "m_Mesh": "SkinQuad",
                                                  "m_Bones": ["BoneTransform"], "m_UpdateWhenOffscreen": true}}]}]},
 {"class": "RenderSettings"}
]})";

// The unit tests' humanoid (twenty nodes "b0".."b19", one axes record per bone) as a
// stored avatar constant. Twist sharing is off (factor 1): the fixture's joint axes do not
// lie along its bones, so sharing would turn the forearm off an IK goal.
std::string HumanAvatar()
{
    using namespace motive::testing;
    auto f4 = [](float x, float y, float z, float w)
    {
        return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"z\": " + std::to_string(z) +
               ", \"w\": " + std::to_string(w) + "}";
    };
    std::string nodes, ids, axes, pose, names, indices, bones;
    for (int n = 0; n < kHumanFixtureNodes; ++n)
    {
        const char* comma = n == 0 ? "" : ", ";
        const int p = kFixtureParent[n];
        nodes += std::string(comma) + "{\"m_ParentId\": " + std::to_string(p) +
                 ", \"m_AxesId\": " + std::to_string(n - 1) + "}";
        ids += comma + std::to_string(FixturePathHash(n));
        if (n > 0)
            axes += std::string(n == 1 ? "" : ", ") + "{\"m_PreQ\": " + f4(0, 0, 0, 1) +
                    ", \"m_PostQ\": " + f4(0, 0, 0, 1) + ", \"m_Sgn\": " + f4(1, 1, 1, 1) +
                    ", \"m_Limit\": {\"m_Min\": " + f4(-1, -1, -1, 0) + ", \"m_Max\": " + f4(1, 1, 1, 0) +
                    "}, \"m_Length\": 0.1, \"m_Type\": 1}";
        float t[3];
        for (int i = 0; i < 3; ++i)
            t[i] = kFixturePosition[n][i] - (p >= 0 ? kFixturePosition[p][i] : 0.0F);
        pose += std::string(comma) + "{\"t\": " + f4(t[0], t[1], t[2], 0) + ", \"q\": " + f4(0, 0, 0, 1) +
                ", \"s\": " + f4(1, 1, 1, 1) + "}";
        names += comma + Hash(FixtureNodeName(n).c_str());
        indices += comma + std::to_string(n);
    }
    for (int b = 0; b < 24; ++b)
        bones += std::string(b == 0 ? "" : ", ") + std::to_string(kFixtureBoneNode[b]);
    const std::string skeleton =
        "{\"data\": {\"m_Node\": [" + nodes + "], \"m_ID\": [" + ids + "], \"m_AxesArray\": [" + axes + "]}}";
    const std::string skeletonPose = "{\"data\": {\"m_X\": [" + pose + "]}}";
    return R"({"class": "Avatar", "id": "HumanAvatar", "fields": {"m_Name": "HumanAvatar", "m_Avatar": {
  "m_AvatarSkeleton": )" +
           skeleton + R"(, "m_AvatarSkeletonPose": )" + skeletonPose + R"(, "m_DefaultPose": )" + skeletonPose +
           R"(, "m_SkeletonNameIDArray": [)" + names + R"(],
  "m_Human": {"data": {"m_RootX": {"t": )" +
           f4(0, 0, 0, 0) + R"(, "q": )" + f4(0, 0, 0, 1) + R"(, "s": )" + f4(1, 1, 1, 1) + R"(}, "m_Skeleton": )" +
           skeleton + R"(, "m_SkeletonPose": )" + skeletonPose + R"(, "m_HumanBoneIndex": [)" + bones +
           R"(], "m_Scale": 1, "m_ArmTwist": 1, "m_ForeArmTwist": 1, "m_UpperLegTwist": 0.5, "m_LegTwist": 0.5,
   "m_ArmStretch": 0.05, "m_LegStretch": 0.05}},
  "m_HumanSkeletonIndexArray": [)" +
           indices + R"(], "m_HumanSkeletonReverseIndexArray": [)" + indices + R"(],
  "m_RootMotionBoneIndex": -1}}},
)";
}

// A humanoid layer: its machine, weight, blending (1 additive), body mask words and IK pass.
std::string HumanLayer(int machine, float weight, int blending, uint32_t word0, uint32_t word1, bool ik = false)
{
    return R"({"data": {"m_StateMachineIndex": )" + std::to_string(machine) + R"(, "m_DefaultWeight": )" +
           std::to_string(weight) + R"(, "(int&)m_LayerBlendingMode": )" + std::to_string(blending) +
           R"(, "m_IKPass": )" + (ik ? "true" : "false") + R"(, "m_BodyMask": {"word0": )" + std::to_string(word0) +
           R"(, "word1": )" + std::to_string(word1) + "}}}";
}

// A controller of Still (clip entry 0) and Raise (entry 1): machine k plays entry k.
std::string HumanController(const char* name, const std::vector<std::string>& layers)
{
    std::string list;
    for (const std::string& layer : layers)
        list += (list.empty() ? "" : ", ") + layer;
    return std::string(R"( {"class": "AnimatorController", "id": ")") + name + R"(", "fields": {"m_Name": ")" + name +
           R"(", "m_AnimationClips": ["Still", "Raise"],
  "m_Controller": {"m_LayerArray": [)" +
           list + R"(], "m_StateMachineArray": [)" + Machine(0) + ", " + Machine(1) + "]}}},\n";
}

// The left upper arm's z muscle (arm down-up); its bit in a body mask is 1 + the muscle.
int32_t ArmMuscle()
{
    return motive::HumanBoneAxisMuscle(13, 2);
}

// Raise's curves: the arm muscle (the animator's own curve, taking no value slot) and the
// rig's PoseLogger weight.
const std::vector<FloatCurve> kRaiseCurves = {{"", 95, "LeftArmDownUp", nullptr, 8},
                                              {"", 114, "m_Weight", "PoseLogger"}};

// Still has no curves; Raise drives the arm muscle from 0 to 1 and the rig's PoseLogger
// weight from 0 to 2 over its second. Poses:
// the base with an IK pass and an additive layer masked to the root without one. Raised:
// Raise alone; Doubled: Raise with Raise added; Kept: Raise under Still in an override layer
// masked to all but the arm muscle; Hidden: the same unmasked; Rested: Still alone.
std::string HumanAssets()
{
    constexpr uint32_t kFull0 = 0xFFFFFFFFu, kFull1 = 0x07FFFFFFu;
    const uint32_t bit = uint32_t(1 + ArmMuscle());
    const uint32_t kept0 = bit < 32 ? kFull0 & ~(1u << bit) : kFull0;
    const uint32_t kept1 = bit >= 32 ? kFull1 & ~(1u << (bit - 32)) : kFull1;
    std::string indices;
    for (int slot = 0; slot < kMuscleIndexCount; ++slot)
        indices += std::string(slot == 0 ? "" : ", ") + (slot == motive::kMuscleSlot + ArmMuscle() ? "0" : "-1");
    const std::string raised = HumanLayer(1, 1, 0, kFull0, kFull1);
    return "{\"objects\": [\n" + HumanAvatar() + Clip("Still", {}, {}, {}, true) +
           Clip("Raise", {}, {0, 0}, {1, 2}, true, {}, R"(, "m_IndexArray": [)" + indices + "]", kRaiseCurves) +
           HumanController("Poses", {HumanLayer(0, 1, 0, kFull0, kFull1, true), HumanLayer(0, 1, 1, 1, 0)}) +
           HumanController("RaisedController", {raised}) +
           HumanController("DoubledController", {raised, HumanLayer(1, 1, 1, kFull0, kFull1)}) +
           HumanController("KeptController", {raised, HumanLayer(0, 1, 0, kept0, kept1)}) +
           HumanController("HiddenController", {raised, HumanLayer(0, 1, 0, kFull0, kFull1)}) +
           HumanController("RestedController", {HumanLayer(0, 1, 0, kFull0, kFull1)}) +
           R"( {"class": "MonoScript", "id": "IKShowcase", "fields": {"m_Name": "IKShowcase", "m_ClassName": "IKShowcase",
  "m_Namespace": "", "m_AssemblyName": "PlayerScriptTests.dll"}},
 {"class": "MonoScript", "id": "PoseLogger", "fields": {"m_Name": "PoseLogger", "m_ClassName": "PoseLogger",
  "m_Namespace": "", "m_AssemblyName": "PlayerScriptTests.dll"}},
 {"class": "AnimationClip", "id": "Weigh", "fields": {"m_Name": "Weigh",
   "m_FloatCurves": [{"path": "", "attribute": "m_Weight", "classID": 114, "script": "PoseLogger", "curve": {"m_Curve": [
      {"time": 0, "value": 0, "inSlope": 3, "outSlope": 3},
      {"time": 1, "value": 3, "inSlope": 3, "outSlope": 3}], "m_PreInfinity": 2, "m_PostInfinity": 2}}]}}
]})";
}

// The humanoid's node n with its children, placed as in the avatar's pose; the upper arm's
// and the hand's transforms take the ids "<rig>Shoulder" and "<rig>Hand".
std::string HumanNode(int n, const std::string& rig)
{
    using namespace motive::testing;
    const int p = kFixtureParent[n];
    std::string children;
    for (int c = n + 1; c < kHumanFixtureNodes; ++c)
        if (kFixtureParent[c] == n)
            children += (children.empty() ? "" : ", ") + HumanNode(c, rig);
    const std::string id = n == 13   ? R"(, "id": ")" + rig + R"(Shoulder")"
                           : n == 15 ? R"(, "id": ")" + rig + R"(Hand")"
                                     : "";
    return R"({"class": "GameObject", "id": ")" + rig + "/" + FixtureNodeName(n) + R"(", "fields": {"m_Name": ")" +
           FixtureNodeName(n) + R"(", "m_IsActive": true},
  "components": [{"class": "Transform")" +
           id + R"(, "fields": {"m_LocalPosition": [)" +
           std::to_string(kFixturePosition[n][0] - kFixturePosition[p][0]) + ", " +
           std::to_string(kFixturePosition[n][1] - kFixturePosition[p][1]) + ", " +
           std::to_string(kFixturePosition[n][2] - kFixturePosition[p][2]) + R"(]}}], "children": [)" + children + "]}";
}

// A humanoid rig named rig playing the controller, with the script component given.
std::string HumanRig(const std::string& rig, const char* controller, const std::string& script, float x)
{
    return R"( {"class": "GameObject", "fields": {"m_Name": ")" + rig + R"(", "m_IsActive": true},
  "components": [{"class": "Transform", "fields": {"m_LocalPosition": [)" +
           std::to_string(x) + R"(, 0, 0]}},
    {"class": "Animator", "fields": {"m_Avatar": "HumanAvatar", "m_Controller": ")" +
           controller +
           R"(", "m_ApplyRootMotion": false}},
    )" + script +
           R"(],
  "children": [)" +
           HumanNode(1, rig) + "]},\n";
}

std::string HumanScene()
{
    return R"({"objects": [
)" +
           HumanRig("Human", "Poses",
                    R"({"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "IKShowcase",
     "m_Shoulder": "HumanShoulder", "m_Hand": "HumanHand", "m_Direction": [-0.2, -0.3, 0.25], "m_Reach": 0.45}})",
                    0) +
           R"( {"class": "RenderSettings"}
]})";
}

// Five rigs, one per muscle controller, each logging its upper arm's local rotation.
std::string MuscleScene()
{
    std::string rigs;
    float x = 0;
    for (const char* rig : {"Raised", "Doubled", "Kept", "Hidden", "Rested"})
    {
        rigs += HumanRig(
            rig, (std::string(rig) + "Controller").c_str(),
            std::string(
                R"({"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "PoseLogger", "m_Weight": -1,
     "m_Bone": ")") + rig + R"(Shoulder"}})",
            x);
        x += 3;
    }
    // A legacy clip curving the same field of a script (on a plain object, no animator).
    rigs += R"( {"class": "GameObject", "fields": {"m_Name": "Swung", "m_IsActive": true},
  "components": [{"class": "Transform", "id": "SwungTransform"},
    {"class": "Animation", "fields": {"m_Animation": "Weigh", "m_Animations": ["Weigh"], "m_WrapMode": 2}},
    {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "PoseLogger", "m_Weight": -1,
     "m_Bone": "SwungTransform"}}]},
)";
    return "{\"objects\": [\n" + rigs + " {\"class\": \"RenderSettings\"}\n]}";
}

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

TEST(PlayerAnimatorTest, AGenericRigFromTheDataPlaysItsBaseAdditiveAndMaskedLayersIntoItsChildrenAndProperties)
{
    const ProgramRun run = BuildAndRun("player-animator", kScene, Assets(), kFrames);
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
    // Flag's script runs only while the curve holds Flag active: up to where the curve falls
    // below 0.001, at 2/3 - 0.001/3 of the loop.
    const double off = 2.0 / 3.0 - 0.001 / 3.0;
    auto loopTime = [](double time)
    {
        const double t = time + kFirstFrameStep;
        return t - std::floor(t);
    };
    size_t active = 0;
    for (const Sample& got : samples)
        active += loopTime(got.time) < off ? 1 : 0;
    const std::vector<Sample> flag = Samples(run.output, "Flag");
    ASSERT_GT(active, size_t(10));
    ASSERT_LT(active, size_t(kFrames) - 5);
    EXPECT_EQ(flag.size(), active) << run.output;
    for (const Sample& got : flag)
        EXPECT_LT(loopTime(got.time), off) << "active at " << got.time;
}

TEST(PlayerAnimatorTest, RootMotionMovesTheRigUnlessAScriptTakesItOverAndScriptTriggersDriveTransitions)
{
    constexpr int kMotionFrames = 25; // within the one-second stride
    const ProgramRun run = BuildAndRun("player-animator-motion", kMotionScene, MotionAssets(), kMotionFrames);
    ASSERT_EQ(run.status, 0) << run.output;

    const std::vector<Sample> walker = Samples(run.output, "Walker");
    const std::vector<Sample> hips = Samples(run.output, "Hips");
    ASSERT_EQ(walker.size(), size_t(kMotionFrames)) << run.output;
    ASSERT_EQ(hips.size(), walker.size());
    for (size_t i = 0; i < walker.size(); ++i)
    {
        EXPECT_NEAR(walker[i].z, walker[i].time + kFirstFrameStep, 1e-3) << "at " << walker[i].time << "\n" << run.output;
        EXPECT_NEAR(walker[i].x, 0.0, 1e-4) << "at " << walker[i].time;
        EXPECT_NEAR(hips[i].z, 0.0, 1e-3) << "the motion is taken out of the bone at " << hips[i].time;
    }

    // The rigid body takes the motion as a velocity (1 m/s) that the physics step applies: it
    // moves by whole fixed steps of 0.02 s and trails the animation by up to a frame.
    const std::vector<Sample> carried = Samples(run.output, "Carried");
    ASSERT_EQ(carried.size(), size_t(kMotionFrames));
    for (const Sample& got : carried)
    {
        const double steps = got.z / 0.02;
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << "whole physics steps at " << got.time;
        EXPECT_LE(got.z, got.time + 1e-4) << "at " << got.time;
        EXPECT_GT(got.z, got.time - 0.05) << "at " << got.time;
        EXPECT_NEAR(got.x, 4.0, 1e-4) << "at " << got.time;
    }
    EXPECT_GT(carried.back().z, 0.5) << "moved by the motion";

    // One OnAnimatorMove a frame moves Guided instead of the root motion.
    const std::vector<Sample> guided = Samples(run.output, "Guided");
    ASSERT_EQ(guided.size(), size_t(kMotionFrames));
    for (size_t i = 0; i < guided.size(); ++i)
    {
        EXPECT_NEAR(guided[i].x, 0.5 * double(i + 1), 1e-4) << "at " << guided[i].time;
        EXPECT_NEAR(guided[i].z, 0.0, 1e-4) << "at " << guided[i].time;
    }

    double triggered = -1.0;
    long long hash = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (std::sscanf(line.c_str(), "AnimatorCheck: Switch triggered at %lf hash %lld", &triggered, &hash) == 2)
            break;
    ASSERT_GE(triggered, 0.3) << run.output;
    EXPECT_EQ(std::to_string(uint32_t(int32_t(hash))), Hash("Go")) << "a script's hash is the controller's";
    const std::vector<Sample> lever = Samples(run.output, "Lever");
    ASSERT_EQ(lever.size(), size_t(kMotionFrames));
    for (const Sample& got : lever)
    {
        // The trigger set in a frame's update moves the state on in that frame; the reset
        // "Stop" never does.
        const double want = got.time < triggered ? 10.0 * (got.time + kFirstFrameStep) : 100.0;
        EXPECT_NEAR(got.x, want, 1e-3) << "at " << got.time;
    }
}

TEST(PlayerAnimatorTest, ASkinnedMeshFollowsItsAnimatedBoneInTheRenderedFrame)
{
    const std::string shots = MakeTestTempDir("player-animator-skin-shots");
    const ProgramRun run = BuildAndRun("player-animator-skin", kSkinScene, SkinAssets(), 3,
                                       "-screenshot '" + shots + "' -screenshot-frames 2");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("could not be loaded"), std::string::npos) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + "/frame-0002.png", image)) << run.output;
    const int width = image.GetWidth(), height = image.GetHeight();
    ASSERT_GE(height, 100);
    // The bone holds the square at x 2..4, y 0..2; unanimated it would cover -1..1 both ways.
    // Pixels within 1.5 pixels of the square's edges are left out.
    const float unitsPerPixel = 10.0F / float(height);
    const float margin = 1.5F * unitsPerPixel;
    int inside = 0, magentaInside = 0, magentaOutside = 0;
    for (int y = 0; y < height; ++y) // row 0 is the bottom
        for (int x = 0; x < width; ++x)
        {
            const float wx = (float(x) + 0.5F - float(width) * 0.5F) * unitsPerPixel;
            const float wy = (float(y) + 0.5F - float(height) * 0.5F) * unitsPerPixel;
            const uint8_t* p = image.GetRowPtr(y) + x * 4; // ARGB32
            const bool magenta = p[1] > 240 && p[2] < 15 && p[3] > 240;
            if (wx > 2 + margin && wx < 4 - margin && wy > margin && wy < 2 - margin)
            {
                ++inside;
                magentaInside += magenta ? 1 : 0;
            }
            else if (wx < 2 - margin || wx > 4 + margin || wy < -margin || wy > 2 + margin)
                magentaOutside += magenta ? 1 : 0;
        }
    ASSERT_GT(inside, 100) << "the screen must show the square's place";
    EXPECT_EQ(magentaInside, inside) << run.output;
    EXPECT_EQ(magentaOutside, 0);
}

TEST(PlayerAnimatorTest, AHumanoidFromTheDataReachesTheGoalItsOnAnimatorIKSets)
{
    constexpr int kHumanFrames = 10;
    const ProgramRun run = BuildAndRun("player-animator-human", HumanScene(), HumanAssets(), kHumanFrames, "", true);
    ASSERT_EQ(run.status, 0) << run.output;
    int frames = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        double time = 0;
        int layers = 0;
        double target[3], hand[3];
        const size_t at = line.find("IKShowcase: at ");
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, "IKShowcase: at %lf layers %d target %lf %lf %lf hand %lf %lf %lf", &time,
                        &layers, &target[0], &target[1], &target[2], &hand[0], &hand[1], &hand[2]) != 8)
            continue;
        ++frames;
        EXPECT_EQ(layers, 1) << "only the base layer has an IK pass, at " << time;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(hand[i], target[i], 1e-3) << "axis " << i << " at " << time << "\n" << line;
    }
    EXPECT_EQ(frames, kHumanFrames) << run.output;
}

TEST(PlayerAnimatorTest, AHumanoidsLayersAddOverrideAndMaskItsMusclesIntoItsBonesAndCurveItsScriptField)
{
    constexpr int kMuscleFrames = 12;
    const ProgramRun run =
        BuildAndRun("player-animator-muscles", MuscleScene(), HumanAssets(), kMuscleFrames, "", true);
    ASSERT_EQ(run.status, 0) << run.output;
    // rig -> time, the upper arm's local rotation and the logger's weight per frame
    std::map<std::string, std::vector<std::array<double, 6>>> rotations;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        char rig[32] = {};
        std::array<double, 6> r{};
        const size_t at = line.find("PoseLogger: ");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "PoseLogger: %31s at %lf rotation %lf %lf %lf %lf weight %lf", rig, &r[0],
                        &r[1], &r[2], &r[3], &r[4], &r[5]) == 7)
            rotations[rig].push_back(r);
    }
    for (const char* rig : {"Raised", "Doubled", "Kept", "Hidden", "Rested", "Swung"})
        ASSERT_EQ(rotations[rig].size(), size_t(kMuscleFrames)) << rig << "\n" << run.output;
    // The fixture's arm axis turns about z by the muscle value in radians (limits of 1):
    // Raise's muscle is the loop time u, Doubled's 2u.
    for (int f = 0; f < kMuscleFrames; ++f)
    {
        const auto& raised = rotations["Raised"][size_t(f)];
        const double u = raised[0] + kFirstFrameStep;
        const double want[2][4] = {{0, 0, std::sin(u / 2), std::cos(u / 2)}, {0, 0, std::sin(u), std::cos(u)}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(raised[size_t(i + 1)], want[0][i], 1e-5) << "raised, frame " << f;
            EXPECT_NEAR(rotations["Doubled"][size_t(f)][size_t(i + 1)], want[1][i], 1e-5) << "added, frame " << f;
            EXPECT_NEAR(rotations["Kept"][size_t(f)][size_t(i + 1)], want[0][i], 1e-5)
                << "the masked override leaves the arm, frame " << f;
            EXPECT_NEAR(rotations["Hidden"][size_t(f)][size_t(i + 1)], i == 3 ? 1.0 : 0.0, 1e-6)
                << "the unmasked override rests it, frame " << f;
            EXPECT_NEAR(rotations["Rested"][size_t(f)][size_t(i + 1)], i == 3 ? 1.0 : 0.0, 1e-6) << "frame " << f;
        }
        // The script field: Raise's curve 2u, added once more by the additive layer; a
        // controller whose clips never play the curve keeps the scene's value.
        EXPECT_NEAR(raised[5], 2.0 * u, 1e-4) << "the curved field, frame " << f;
        EXPECT_NEAR(rotations["Doubled"][size_t(f)][5], 4.0 * u, 1e-4) << "the added field, frame " << f;
        EXPECT_NEAR(rotations["Rested"][size_t(f)][5], -1.0, 1e-6) << "the resting field, frame " << f;
        // The legacy clip writes the script's field at its time (the animation step runs at
        // the frame's time, before LateUpdate): 3t.
        const double t = rotations["Swung"][size_t(f)][0];
        EXPECT_NEAR(rotations["Swung"][size_t(f)][5], 3.0 * (t - std::floor(t)), 1e-4) << "legacy field, frame " << f;
    }
}
