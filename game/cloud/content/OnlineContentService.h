#pragma once
// OnlineContentService: the registry of the game's six ad placements. Started by the cloud
// services' start-up, it registers the placements with the SDK's ads service, keeps the last
// reported state of each, counts and logs showings, and offers per-placement operations
// (ready, load, show, hide, click). DownloadedImage draws one placement's picture content
// as a texture. Every member reads the ads service anew and without it does nothing. Static;
// main thread only.

#include "bindings/BmlProxies.h"
#include "platform/runtime/Dictionary.h"

namespace ZozezEngine
{
class Texture2D;
}

// The picture of the game-rendered placement.
class DownloadedImage : public System::Object
{
    ZZ_CLASS(DownloadedImage, System::Object);

public:
    ZZ_FIELD(System::String*, placement);
    ZZ_FIELD(ZozezEngine::Texture2D*, texture);

    static DownloadedImage* New(System::String* placement);
    // The ads' renderer: true when it took picture content of its placement, decoded into a
    // new texture; bytes that do not decode leave the previous picture.
    bool OnContent(System::String* placement, System::String* contentType, Bml::ByteList* bytes);
    ZZ_METHOD(OnContent);
};

class OnlineContentService : public System::Object
{
    ZZ_CLASS_EX(OnlineContentService, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    using StateTable = System::Collections::Generic::Dictionary<System::String*, int32_t>;
    // The SDK's placement states: 0 hidden (a shown view closed), 1 shown, 2 expanded, 3 ready,
    // 4 not ready.
    static constexpr int32_t kStateHidden = 0;
    static constexpr int32_t kStateShown = 1;
    static constexpr int32_t kStateExpanded = 2;
    static constexpr int32_t kStateReady = 3;
    static constexpr int32_t kStateNotReady = 4;

    ZZ_STATIC_FIELD(DownloadedImage*, image);
    ZZ_STATIC_FIELD(System::String*, placement1);
    ZZ_STATIC_FIELD(System::String*, placement2);
    ZZ_STATIC_FIELD(System::String*, placement3);
    ZZ_STATIC_FIELD(System::String*, placement4);
    ZZ_STATIC_FIELD(System::String*, placement5);
    ZZ_STATIC_FIELD(System::String*, placement6);
    ZZ_STATIC_FIELD(bool, initialized);
    ZZ_STATIC_FIELD(bool, lastShowResult);
    ZZ_STATIC_FIELD(StateTable*, placementStates);

    // Once, from the cloud services' start-up.
    static void Initialize();
    ZZ_METHOD(Initialize);

    // Placement n (1 to 6).
    static System::String* Placement(int32_t n);
    static System::String* get_Placement1() { return Placement(1); }
    ZZ_METHOD(get_Placement1);
    static System::String* get_Placement2() { return Placement(2); }
    ZZ_METHOD(get_Placement2);
    static System::String* get_Placement6() { return Placement(6); }
    ZZ_METHOD(get_Placement6);
    static ZozezEngine::Texture2D* get_Image();
    ZZ_METHOD(get_Image);
    static bool get_LastShowResult() { return lastShowResult; }
    ZZ_METHOD(get_LastShowResult);

    static bool IsPlacementReady(System::String* name);
    ZZ_METHOD(IsPlacementReady);
    static bool IsPlacement1Ready() { return IsPlacementReady(Placement(1)); }
    ZZ_METHOD(IsPlacement1Ready);
    static bool IsPlacement2Ready() { return IsPlacementReady(Placement(2)); }
    ZZ_METHOD(IsPlacement2Ready);
    static bool IsPlacement3Ready() { return IsPlacementReady(Placement(3)); }
    ZZ_METHOD(IsPlacement3Ready);
    static bool IsPlacement4Ready() { return IsPlacementReady(Placement(4)); }
    ZZ_METHOD(IsPlacement4Ready);
    // For one of the six names only.
    static void Load(System::String* name);
    ZZ_METHOD(Load);
    static bool Show(System::String* name);
    ZZ_METHOD(Show);
    static void Hide(System::String* name);
    ZZ_METHOD(Hide);
    // Load, show and hide of the first three placements, without the test of the name.
    static void LoadPlacement1() { LoadPlacementNumber(1); }
    ZZ_METHOD(LoadPlacement1);
    static void LoadPlacement2() { LoadPlacementNumber(2); }
    ZZ_METHOD(LoadPlacement2);
    static void LoadPlacement3() { LoadPlacementNumber(3); }
    ZZ_METHOD(LoadPlacement3);
    static bool ShowPlacement1() { return ShowPlacementNumber(1); }
    ZZ_METHOD(ShowPlacement1);
    static bool ShowPlacement2() { return ShowPlacementNumber(2); }
    ZZ_METHOD(ShowPlacement2);
    static bool ShowPlacement3() { return ShowPlacementNumber(3); }
    ZZ_METHOD(ShowPlacement3);
    static void HidePlacement1() { HidePlacementNumber(1); }
    ZZ_METHOD(HidePlacement1);
    static void HidePlacement2() { HidePlacementNumber(2); }
    ZZ_METHOD(HidePlacement2);
    static void HidePlacement3() { HidePlacementNumber(3); }
    ZZ_METHOD(HidePlacement3);
    static void ReloadPlacement4();
    ZZ_METHOD(ReloadPlacement4);
    static void ClickPlacement4();
    ZZ_METHOD(ClickPlacement4);
    static bool TrackPlacement4();
    ZZ_METHOD(TrackPlacement4);

    // CloudServices.StateChanged.
    static void OnAdStateChanged(System::String* name, int32_t state);
    ZZ_METHOD(OnAdStateChanged);
    // Registers the classes and makes the cloud services start the placements.
    static void RegisterClasses(Managed::Image* image);

private:
    static void LoadPlacementNumber(int32_t n);
    static bool ShowPlacementNumber(int32_t n);
    static void HidePlacementNumber(int32_t n);
};
