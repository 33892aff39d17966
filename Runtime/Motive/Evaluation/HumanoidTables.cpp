/*
 * Fixed tables that tie the humanoid's names, bones, muscles, limb goals and animation curves
 * together by index, with the lookups over them. One array of names feeds both the full name
 * lists, which add the fingers of each hand, and the curve names, whose CRC32 values become the
 * curve identifiers, so renaming or reordering an entry there changes identifiers or slots too.
 * The name lists and curve tables are plain globals, filled by an explicit call before use and
 * read without a lock. The predefined identifiers instead fill themselves on first use.
 */
#include "Runtime/Motive/Evaluation/HumanoidTables.h"

#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace motive
{
namespace
{
// Fingers at 0, phalanges at 5, finger muscles at 8, bones at 12, muscles at 36.
const char* const kHumanNames[] = {
    "Thumb",
    "Index",
    "Middle",
    "Ring",
    "Little",
    "Proximal",
    "Intermediate",
    "Distal",
    "1 Stretched",
    "Spread",
    "2 Stretched",
    "3 Stretched",
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "Spine Front-Back",
    "Spine Left-Right",
    "Spine Twist Left-Right",
    "Chest Front-Back",
    "Chest Left-Right",
    "Chest Twist Left-Right",
    "Neck Nod Down-Up",
    "Neck Tilt Left-Right",
    "Neck Turn Left-Right",
    "Head Nod Down-Up",
    "Head Tilt Left-Right",
    "Head Turn Left-Right",
    "Left Eye Down-Up",
    "Left Eye In-Out",
    "Right Eye Down-Up",
    "Right Eye In-Out",
    "Jaw Close",
    "Jaw Left-Right",
    "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down",
    "Left Foot Twist In-Out",
    "Left Toes Up-Down",
    "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down",
    "Right Foot Twist In-Out",
    "Right Toes Up-Down",
    "Left Shoulder Down-Up",
    "Left Shoulder Front-Back",
    "Left Arm Down-Up",
    "Left Arm Front-Back",
    "Left Arm Twist In-Out",
    "Left Forearm Stretch",
    "Left Forearm Twist In-Out",
    "Left Hand Down-Up",
    "Left Hand In-Out",
    "Right Shoulder Down-Up",
    "Right Shoulder Front-Back",
    "Right Arm Down-Up",
    "Right Arm Front-Back",
    "Right Arm Twist In-Out",
    "Right Forearm Stretch",
    "Right Forearm Twist In-Out",
    "Right Hand Down-Up",
    "Right Hand In-Out",
};
// 12 finger, phalange and finger muscle names, 24 bones and 52 muscles make 88. This catches an
// added or dropped name but not two swapped ones, which would silently relabel their indices.
static_assert(sizeof(kHumanNames) / sizeof(kHumanNames[0]) == 88);

// Per bone the muscles of the z, y and x axes.
const int32_t kBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1},
};
// Bit n is set when bone n has a muscle on that axis, so the masks repeat the -1 entries of the x
// and y columns above and must change with them. Bone 3, for instance, is set for x (muscle 22)
// and clear for y.
constexpr uint32_t kXAxisBones = 0x1E79E;
constexpr uint32_t kYAxisBones = 0xE67FE6;

// Per goal, in the order left foot, right foot, left hand, right hand: the goal's own bone, then
// the limb from upper to middle to end bone. The first and last columns are the same bone; the
// first also names the goal's curves.
const int32_t kGoalLimbs[kHumanGoalCount][4] = {{5, 1, 3, 5}, {6, 2, 4, 6}, {17, 13, 15, 17}, {18, 14, 16, 18}};

// Unit quaternions in the goal order of kGoalLimbs. The feet share one offset while the two hands
// differ.
const float4 kGoalRotationOffsets[kHumanGoalCount] = {
    {0.5F, -0.5F, 0.5F, 0.5F}, {0.5F, -0.5F, 0.5F, 0.5F}, {0.707107F, 0, 0.707107F, 0}, {0, 0.707107F, 0, 0.707107F}};

// The position in this list is the entry number callers pass, so a new name in the middle
// renumbers those after it. The list must fill the array: a missing name would be a null pointer
// handed to strlen.
const char* const kPredefinedNames[kPredefinedIdentifierCount] = {
    "T",
    "Q",
    "S",
    "A",
    "B",
    "C",
    "D",
    "E",
    "X",
    "Y",
    "Z",
    "W",
    "Result",
    "Min",
    "Max",
    "Value",
    "MinMin",
    "MinMax",
    "MaxMin",
    "MaxMax",
    "In",
    "Out",
    "RangeA",
    "RangeB",
    "RangeC",
    "RangeD",
    "RangeE",
    "WeightA",
    "WeightB",
    "WeightC",
    "WeightD",
    "WeightE",
    "OutA",
    "OutB",
    "OutC",
    "OutD",
    "OutE",
    "Num",
    "Den",
    "Rem",
    "DampTime",
    "DeltaTime",
    "PreviousValue",
    "GravityWeight",
    "SrcRefX",
    "DstRefX",
    "SrcPivotX",
    "DstPivotX",
    "RefWeight",
    "PivotWeight",
    "XI",
    "XO",
    "Condition",
    "StateTime",
    "StateSpeed",
    "StateExitTime",
    "DoTransition",
    "NextStateStartTime",
    "TransitionDuration",
    "TransitionOffset",
    "TransitionStartTime",
    "StateMachineWeight",
    "TransitionTime",
    "BlendWeight",
    "StateWeight",
    "StabilizeFeet",
    "RootX",
    "LeftFoot.WeightT",
    "LeftFoot.WeightR",
    "RightFoot.WeightT",
    "RightFoot.WeightR",
    "ComputeSource",
    "LookAt",
    "LeftFootX",
    "RightFootX",
    "LeftFootSpeedT",
    "LeftFootSpeedQ",
    "RightFootSpeedT",
    "RightFootSpeedQ",
    "LeftFootStableT",
    "LeftFootStableQ",
    "RightFootStableT",
    "RightFootStableQ",
    "RootSpeedT",
    "RootSpeedQ",
    "RootStableT",
    "RootStableQ",
    "LeftFootProjX",
    "RightFootProjX",
    "PlantFeet",
    "LeftFootSafeX",
    "RightFootSafeX",
    "PositionX",
    "PositionY",
    "PositionZ",
    "QuaternionX",
    "QuaternionY",
    "QuaternionZ",
    "QuaternionW",
    "ScaleX",
    "ScaleY",
    "ScaleZ",
    "DynamicCurve",
};

// Sorting by id loses the slot order, so each entry carries its slot along.
struct CurveIndexEntry
{
    int32_t slot;
    uint32_t id;
};

// Names and identifiers are indexed by slot; the third array holds the same identifiers in
// ascending order for the binary search.
char g_CurveNames[kHumanoidCurveCount][128];
uint32_t g_CurveIds[kHumanoidCurveCount];
CurveIndexEntry g_CurveIndex[kHumanoidCurveCount];

// Appends within the 128-character buffer; the text stays terminated.
void Append(char (&buffer)[128], const char* text)
{
    const size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, sizeof buffer - used, "%s", text);
}
} // namespace

const char* FingerName(int index)
{
    return kHumanNames[index];
}
const char* PhalangeName(int index)
{
    // The index is not checked in these name lookups, and one past a group lands in the next:
    // phalange 3 would give "1 Stretched".
    return kHumanNames[5 + index];
}
const char* FingerMuscleName(int index)
{
    return kHumanNames[8 + index];
}
const char* HumanBoneName(int index)
{
    return kHumanNames[12 + index];
}
const char* HumanMuscleName(int index)
{
    return kHumanNames[36 + index];
}

int32_t* ResetHandBoneIndices(int32_t* table)
{
    // Four 0xFF bytes make an int32_t of -1, the same mark for "none" that the muscle table uses.
    // The table must have room for kHandBoneCount entries.
    std::memset(table, 0xFF, sizeof(int32_t) * kHandBoneCount);
    return table;
}

int32_t HumanBoneAxisMuscle(int bone, int axis)
{
    // The range check has to come first, since the bone is used below as a shift count and as a
    // row index.
    if (bone < 0 || bone >= kHumanBoneCount || axis < 0 || axis > 2)
        return -1;
    // The z axis needs no mask because every bone but the hips, bone 0, has a z muscle.
    if ((axis == 0 && ((kXAxisBones >> bone) & 1u) == 0) || (axis == 1 && ((kYAxisBones >> bone) & 1u) == 0) ||
        (axis == 2 && bone == 0))
        return -1;
    // Rows are stored z, y, x while axis counts x, y, z, hence the reversal. For bone 3, with row
    // {21, -1, 22}, axis 0 reads column 2 and gives 22, and axis 2 reads column 0 and gives 21.
    return kBoneMuscles[bone][2 - axis];
}

const int32_t* HumanGoalLimb(int goal)
{
    return kGoalLimbs[goal];
}

float4 HumanGoalRotationOffset(int goal)
{
    return kGoalRotationOffsets[goal];
}

bool HumanPoseMaskHasBothLegs(const HumanPoseMask& mask)
{
    // Covers mask bits 19 to 26 and 27 to 34; a single clear bit among the sixteen makes the
    // answer false.
    for (uint32_t i = 0; i < 8; ++i)
        if (!mask.Test(19 + i) || !mask.Test(27 + i))
            return false;
    return true;
}

namespace
{
std::vector<std::string>* g_BoneNameList = nullptr;
std::vector<std::string>* g_MuscleNameList = nullptr;
} // namespace

void BuildHumanNameLists()
{
    // Frees earlier lists, so building twice does not leak, but pointers handed out from the old
    // lists become invalid.
    DestroyHumanNameLists();
    g_BoneNameList = new std::vector<std::string>();
    g_MuscleNameList = new std::vector<std::string>();
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        g_BoneNameList->push_back(HumanBoneName(bone));
    for (int muscle = 0; muscle < kHumanMuscleCount; ++muscle)
        g_MuscleNameList->push_back(HumanMuscleName(muscle));
    // Finger entries follow the body ones, left hand first. Bones take 3 per finger after the 24
    // body bones, so "Right Index Distal" is 24 + 15 + 3 + 2 = 44; muscles take 4 per finger after
    // the 52 body muscles.
    for (const char* side : {"Left ", "Right "})
        for (int finger = 0; finger < 5; ++finger)
        {
            for (int phalange = 0; phalange < 3; ++phalange)
                g_BoneNameList->push_back(std::string(side) + FingerName(finger) + " " + PhalangeName(phalange));
            for (int muscle = 0; muscle < 4; ++muscle)
                g_MuscleNameList->push_back(std::string(side) + FingerName(finger) + " " + FingerMuscleName(muscle));
        }
}

void DestroyHumanNameLists()
{
    delete g_BoneNameList;
    delete g_MuscleNameList;
    // Nulling the pointers makes a second destroy harmless and lets the entry lookups return null
    // until the next build.
    g_BoneNameList = g_MuscleNameList = nullptr;
}

const char* HumanBoneNameListEntry(int index)
{
    // The returned text belongs to the list and lasts until the lists are destroyed or rebuilt.
    return g_BoneNameList != nullptr && index >= 0 && index < int(g_BoneNameList->size())
               ? (*g_BoneNameList)[size_t(index)].c_str()
               : nullptr;
}

const char* HumanMuscleNameListEntry(int index)
{
    return g_MuscleNameList != nullptr && index >= 0 && index < int(g_MuscleNameList->size())
               ? (*g_MuscleNameList)[size_t(index)].c_str()
               : nullptr;
}

void InitializeHumanoidCurveNames()
{
    static const char* const kMotionRoot[] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y",
                                              "MotionQ.z", "MotionQ.w", "RootT.x",   "RootT.y",   "RootT.z",
                                              "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
    static const char* const kLanesT[] = {".x", ".y", ".z"};
    static const char* const kLanesQ[] = {".x", ".y", ".z", ".w"};
    // Append continues after whatever text a slot already holds, so without this clearing a second
    // call would tack the names onto the old ones.
    std::memset(g_CurveNames, 0, sizeof g_CurveNames);
    int slot = 0;
    for (const char* name : kMotionRoot)
        Append(g_CurveNames[slot++], name);
    // Seven curves per goal, three for T and four for Q, from slot 14 on. Goal 2 starts at 14 + 2
    // * 7 = 28 with "LeftHandT.x".
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const char* bone = HumanBoneName(kGoalLimbs[goal][0]);
        for (const char* lane : kLanesT)
        {
            Append(g_CurveNames[slot], bone);
            Append(g_CurveNames[slot], "T");
            Append(g_CurveNames[slot++], lane);
        }
        for (const char* lane : kLanesQ)
        {
            Append(g_CurveNames[slot], bone);
            Append(g_CurveNames[slot], "Q");
            Append(g_CurveNames[slot++], lane);
        }
    }
    // The body muscles follow the four goals, at slots 42 to 93.
    for (int muscle = 0; muscle < kHumanMuscleCount; ++muscle)
        Append(g_CurveNames[slot++], HumanMuscleName(muscle));
    // Finger curves start at slot 94, 20 per hand and 4 per finger: "RightHand.Index.Spread" is 94
    // + 20 + 4 + 1 = 119. The spelling differs from the muscle name list, which has "Right Index
    // Spread", so the two are not interchangeable as hash input.
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (int finger = 0; finger < 5; ++finger)
            for (int value = 0; value < 4; ++value)
            {
                Append(g_CurveNames[slot], hand);
                Append(g_CurveNames[slot], FingerName(finger));
                Append(g_CurveNames[slot], ".");
                Append(g_CurveNames[slot++], FingerMuscleName(value));
            }
    for (int s = 0; s < kHumanoidCurveCount; ++s)
    {
        g_CurveIds[s] = ComputeCRC32(g_CurveNames[s], std::strlen(g_CurveNames[s]));
        g_CurveIndex[s] = {s, g_CurveIds[s]};
    }
    // FindHumanoidCurveSlot searches by bisection and relies on this ascending order.
    std::sort(g_CurveIndex, g_CurveIndex + kHumanoidCurveCount,
              [](const CurveIndexEntry& a, const CurveIndexEntry& b) { return a.id < b.id; });
}

const char* HumanoidCurveName(int slot)
{
    return g_CurveNames[slot];
}
uint32_t HumanoidCurveIdentifier(int slot)
{
    return g_CurveIds[slot];
}

int32_t FindHumanoidCurveSlot(uint32_t identifier)
{
    const CurveIndexEntry* begin = g_CurveIndex;
    const CurveIndexEntry* end = begin + kHumanoidCurveCount;
    const CurveIndexEntry* found =
        std::lower_bound(begin, end, identifier, [](const CurveIndexEntry& e, uint32_t id) { return e.id < id; });
    // lower_bound gives the first entry not below the identifier, which may be the end or a larger
    // one, so equality is tested before the slot is used.
    return found != end && found->id == identifier ? found->slot : -1;
}

const PredefinedIdentifier* GetPredefinedIdentifierTable()
{
    static PredefinedIdentifier table[kPredefinedIdentifierCount];
    static std::once_flag once;
    // Threads arriving together wait until one has filled the table, so callers need no set-up
    // call. The entries point at string literals and stay valid for the whole run.
    std::call_once(
        once,
        []
        {
            for (int i = 0; i < kPredefinedIdentifierCount; ++i)
                table[i] = {ComputeCRC32(kPredefinedNames[i], std::strlen(kPredefinedNames[i])), kPredefinedNames[i]};
        });
    return table;
}

uint32_t GetPredefinedIdentifier(int entry)
{
    // The entry is not range-checked; it must be below kPredefinedIdentifierCount.
    return GetPredefinedIdentifierTable()[entry].id;
}
} // namespace motive
