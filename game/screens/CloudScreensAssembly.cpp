/*
 * Registers the managed classes of the cloud-fed screens, with the handler types PanelStateHandler
 * and VideoChannelScreen::ClosedHandler, in the image passed in. Registration goes class by class,
 * so a class added to this group needs its own call here.
 */
#include "game/screens/CloudScreensAssembly.h"

#include "game/screens/AdOverlayController.h"
#include "game/screens/ChannelPlacement.h"
#include "game/screens/PanelWidget.h"
#include "game/screens/PersistentScreen.h"
#include "game/screens/SceneSignal.h"
#include "game/screens/ServiceConnectPanel.h"
#include "game/screens/VideoChannelScreen.h"

void RegisterCloudScreenClasses(Managed::Image* image)
{
    Managed::RegisterClass<SceneSignal>(image);
    Managed::RegisterClass<PanelStateHandler>(image);
    Managed::RegisterClass<PersistentScreen>(image);
    Managed::RegisterClass<VideoChannelScreen>(image);
    Managed::RegisterClass<VideoChannelScreen::ClosedHandler>(image);
    Managed::RegisterClass<ChannelPlacement>(image);
    Managed::RegisterClass<AdOverlayController>(image);
    Managed::RegisterClass<PanelWidget>(image);
    Managed::RegisterClass<ServiceConnectPanel>(image);
}
