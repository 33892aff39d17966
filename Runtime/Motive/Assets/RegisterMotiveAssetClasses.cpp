#include "Runtime/Motive/Assets/RegisterMotiveAssetClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Motive/Assets/AnimatorController.h"
#include "Runtime/Motive/Assets/AnimatorOverrideController.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Motive/Evaluation/HumanoidTables.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"

namespace
{
void InitializeMotiveAssets()
{
    if (GetAllowNameConversionTable() != nullptr)
    {
        RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
        RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
        RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
        RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
        RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
    }
    motive::InitializeHumanoidCurveNames();
    AnimatorController::InitializeClass();
}
} // namespace

void RegisterMotiveAssetClasses()
{
    RegisterClassCallbacks(Avatar::kClassID, &Avatar::RegisterClass);
    RegisterClassCallbacks(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClass);
    RegisterClassCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClass, &InitializeMotiveAssets);
    RegisterClassCallbacks(AnimatorOverrideController::kClassID, &AnimatorOverrideController::RegisterClass);
}
