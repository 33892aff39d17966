#include "Runtime/BaseClasses/PlayerSettings.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/SettingsHooks.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS_WITH_FACTORY(PlayerSettings)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

PlayerSettings::PlayerSettings(MemoryLabel label) : GlobalGameManager(label)
{
}

PlayerSettings& GetPlayerSettings()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    ZZ_ASSERT(settings != nullptr);
    return *settings;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerFromContext(ManagerContext::kPlayerSettings));
}

namespace
{
bool LoadedPlayerSettingsColorSpace(int* outColorSpace)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return false;
    *outColorSpace = settings->m_ActiveColorSpace;
    return true;
}
} // namespace

void PlayerSettings::InitializeClass()
{
    SetPlayerSettingsColorSpaceFunc(&LoadedPlayerSettingsColorSpace);
    if (GetAllowNameConversionTable() != nullptr)
    {
        RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
        RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    }
}

void PlayerSettings::CleanupClass()
{
    SetPlayerSettingsColorSpaceFunc(nullptr);
}

void PlayerSettings::PostInitializeClass()
{
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->ApplyDefaultCursor();
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode != 1 && mode != 2)
        return;
    const SettingsHooks& hooks = GetSettingsHooks();
    if (hooks.graphicsDeviceExists && hooks.graphicsDeviceExists())
        ApplyDefaultCursor();
}

void PlayerSettings::ApplyDefaultCursor() const
{
    // Only an existing texture replaces the cursor.
    Object* texture = PPtrToObject(defaultCursor);
    if (texture == nullptr || !texture->IsDerivedFromClass(kClassIDTexture2D))
        return;
    const SettingsHooks& hooks = GetSettingsHooks();
    if (hooks.setDefaultCursor)
        hooks.setDefaultCursor(texture->GetInstanceID(), cursorHotspot);
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        LogFormatted(kLogError, __LINE__, 0, "orientation out of range");
        return false;
    }
}

int PlayerSettings::GetDesiredColorSpace() const
{
    return DesiredColorSpace(m_ActiveColorSpace);
}
