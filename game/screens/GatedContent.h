#pragma once
// GatedContent: content behind a gate that the player opens once. OpenAndReload stores the
// gate flag true in the local progress, reloads the current scene by its build index and
// raises the class-wide Reloaded notification (before the new scene has loaded: the load
// happens at the end of the frame). Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/ManagedBase.h"

class GatedContent : public System::Object
{
    ZZ_CLASS_EX(GatedContent, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr const char* kGateFlagKey = "GatedContentOpen";

    ZZ_STATIC_FIELD(PanelCallback*, Reloaded);

    static void add_Reloaded(PanelCallback* h) { HudEvents::Add(Reloaded, h); }
    ZZ_METHOD(add_Reloaded);
    static void remove_Reloaded(PanelCallback* h) { HudEvents::Remove(Reloaded, h); }
    ZZ_METHOD(remove_Reloaded);
    static bool get_IsOpen();
    ZZ_METHOD(get_IsOpen);
    static void OpenAndReload();
    ZZ_METHOD(OpenAndReload);
};
