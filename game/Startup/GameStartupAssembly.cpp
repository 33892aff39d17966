/*
 * Builds the managed image that holds the game's script classes and hands the same pointer to
 * later callers. The start-up checks are registered one by one, and the save data, core, screen,
 * level and other libraries add their classes to that image through register functions of their
 * own. The work runs under a once flag, so repeated calls cost little more than a flag test. A
 * script class that is in none of these lists is not added to the image here.
 */
#include "game/Startup/GameStartupAssembly.h"

#include "game/Startup/AnimationCheck.h"
#include "game/Startup/AnimatorCheck.h"
#include "game/Startup/BuildModeCheck.h"
#include "game/Startup/CipherFileCheck.h"
#include "game/Startup/ChannelSoundCheck.h"
#include "game/Startup/ConfigCheck.h"
#include "game/Startup/PurchaseCheck.h"
#include "game/Startup/NewsCheck.h"
#include "game/Startup/ShopCheck.h"
#include "game/Startup/ContraptionCheck.h"
#include "game/Startup/DialogCheck.h"
#include "game/Startup/FrameLogger.h"
#include "game/Startup/HudCheck.h"
#include "game/Startup/LevelCheck.h"
#include "game/Startup/PlaceholderCheck.h"
#include "game/Startup/ProgressCheck.h"
#include "game/Startup/SaveDataCheck.h"
#include "game/Startup/ScreenFlowCheck.h"
#include "game/Startup/SoundCheck.h"
#include "game/Startup/WidgetCheck.h"
#include "game/buildmode/BuildModeAssembly.h"
#include "game/cloud/CloudAssembly.h"
#include "game/cloud/content/CloudContentAssembly.h"
#include "game/core/GameCoreAssembly.h"
#include "game/core/contraption/ContraptionAssembly.h"
#include "game/core/parts/PartsAssembly.h"
#include "game/flow/FlowAssembly.h"
#include "game/hud/HudAssembly.h"
#include "game/meshes/sprites/SpritesAssembly.h"
#include "game/meshes/widgets/WidgetsAssembly.h"
#include "game/screens/CloudScreensAssembly.h"
#include "game/screens/ScreensAssembly.h"
#include "game/meshes/ground/GroundAssembly.h"
#include "game/meshes/effects/EffectsAssembly.h"
#include "game/meshes/news/NewsAssembly.h"
#include "game/levels/LevelsAssembly.h"
#include "game/core/level/CoreLevelAssembly.h"
#include "game/savedata/SaveDataAssembly.h"
#include "game/services/ServicesAssembly.h"

#include <mutex>

// A caller that arrives while another is still registering waits inside call_once and then gets
// the finished image, so no caller sees a half-filled one through this function.
Managed::Image* RegisterGameStartupAssembly()
{
    // Both statics outlive the call. The lambda can write s_Image with an empty capture list
    // because a static local needs no capture.
    static Managed::Image* s_Image = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       Managed::Image* image = Managed::CreateImage(kGameAssemblyFileName);
                       Managed::RegisterClass<FrameLogger>(image);
                       Managed::RegisterClass<SoundCheck>(image);
                       Managed::RegisterClass<AnimationCheck>(image);
                       Managed::RegisterClass<AnimatorCheck>(image);
                       Managed::RegisterClass<CipherFileCheck>(image);
                       Managed::RegisterClass<SaveDataCheck>(image);
                       Managed::RegisterClass<ProgressCheck>(image);
                       Managed::RegisterClass<PlaceholderCheck>(image);
                       Managed::RegisterClass<ConfigCheck>(image);
                       Managed::RegisterClass<ChannelSoundCheck>(image);
                       Managed::RegisterClass<PurchaseCheck>(image);
                       Managed::RegisterClass<ShopCheck>(image);
                       Managed::RegisterClass<DialogCheck>(image);
                       Managed::RegisterClass<NewsCheck>(image);
                       Managed::RegisterClass<ContraptionCheck>(image);
                       Managed::RegisterClass<LevelCheck>(image);
                       Managed::RegisterClass<HudCheck>(image);
                       // From here the libraries fill the same image. A class belonging to one of
                       // them is added in its register function, while a new start-up check is
                       // added in this lambda beside the others.
                       RegisterSaveDataClasses(image);
                       RegisterGameCoreClasses(image);
                       RegisterHudClasses(image);
                       RegisterServicesClasses(image);
                       RegisterCloudClasses(image);
                       RegisterFlowClasses(image);
                       RegisterCloudContentClasses(image);
                       RegisterSpriteClasses(image);
                       RegisterWidgetClasses(image);
                       RegisterScreenClasses(image);
                       RegisterCloudScreenClasses(image);
                       Managed::RegisterClass<WidgetCheck>(image);
                       Managed::RegisterClass<ScreenFlowCheck>(image);
                       Managed::RegisterClass<BuildModeCheck>(image);
                       RegisterGroundClasses(image);
                       RegisterEffectClasses(image);
                       RegisterNewsClasses(image);
                       RegisterContraptionClasses(image);
                       RegisterPartClasses(image);
                       RegisterBuildModeClasses(image);
                       RegisterLevelClasses(image);
                       RegisterCoreLevelClasses(image);
                       // Stored last, after the whole list is through. If a registration throws,
                       // call_once leaves its flag unset and s_Image stays null, so the next call
                       // runs the lambda again from the top with a new image.
                       s_Image = image;
                   });
    // No lock is needed for this read: the return from call_once comes after the write in the
    // lambda, on whichever thread that ran.
    return s_Image;
}
