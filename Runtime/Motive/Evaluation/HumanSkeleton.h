#pragma once
// The human body between muscle space and skeleton poses: axis values of a joint to its
// local rotation and back, muscles to bone and finger rotations, the centre of mass and
// body orientation, the human pose placed as a skeleton pose, humanoid IK (look-at, limb
// goals with stretch, end rotations with the twist moved onto the middle bone), twist
// shared along the limbs, and the humanoid steps of the animator's second pass. Caller's
// poses, no allocation; one animator per thread, constants shared read-only.

#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/Evaluation/AnimatorRuntime.h"
#include "Runtime/Motive/MuscleClip.h"

#include <cstdint>

namespace motive
{
// Axis values (x twist, y, z; limit-normalised) of a node to its local rotation and back.
void AxesValuesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node);
float4 RotationToAxesValues(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);

void HumanFoldMissingMuscles(const Human& human, HumanPose& pose);
void HumanSetBoneRotation(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone);
void HumanSetBoneRotations(const Human& human, const HumanPose& pose, SkeletonPose& local);
void HandSetPhalanxRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);
float4 NodeRotationToAxisFrame(const Human& human, int32_t node, const float4& rotation);
float4 NodeRotationFromAxisFrame(const Human& human, int32_t node, const float4& rotation);

// Over a global pose in avatar space.
float4 HumanBoneCentre(const Human& human, const SkeletonPose& global, int bone);
float4 HumanCentreOfMass(const Human& human, const SkeletonPose& global);
float4 HumanBodyRotation(const Human& human, const SkeletonPose& global);

// Where the limb's end bone goes for goal x: a foot goal stands a foot's length ahead of the
// ankle along its own x axis (scaled by x.s), a hand goal is the hand.
float4 GoalEndPosition(const Human& human, int goal, const xform& x);

// Pose A gives body, goals and muscles, the optional pose B goals and final muscles;
// X places the result. global is scratch and ends as the default-rooted global pose.
void BuildSkeletonFromHumanPose(const Human& human, const HumanPose& a, const HumanPose* b, const xform& x,
                                HumanPose& out, SkeletonPose& local, SkeletonPose& global);

void DistributeBoneTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int child,
                         float factor);
void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middle, int end);
void SetGoalEndRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& local,
                        const SkeletonPose& global, SkeletonPose& scratch);
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch);

// The humanoid steps of the second pass. A foot goal gets full weights and the human's feet
// spacing; with the input's stabilise-feet flag (never set by the engine) and after the
// first evaluation, a foot that moves slowly first keeps to where it stood last frame.
void SetupFootGoal(bool left, const AvatarConstant& avatar, const AvatarInput& input, const AvatarMemory& memory,
                   const AvatarWorkspace& workspace, AvatarOutput& output);
void EvaluateAvatarStep(const AvatarConstant& avatar, const AvatarInput& input, const AvatarMemory& memory,
                        AvatarWorkspace& workspace, AvatarOutput& output, uint32_t layerCount);
void RunHumanIKStep(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                    AvatarWorkspace& workspace, bool controllerPresent);
void TransferHumanSkeleton(const AvatarConstant& avatar, AvatarOutput& output, const AvatarMemory& memory,
                           AvatarWorkspace& workspace);
} // namespace motive
