#pragma once
// NewsPanel: the promotion panel docked at the screen's right edge. Its document arrives as the
// content of the news ads placement; the panel caches it and its resources (NewsCache), loads
// the atlases and font it names, lays out meshes in panel units, draws itself after the scene
// with immediate draws, reads touches itself and opens the promoted app or its store page on a
// tap. A host adds it, sets the ads service before the first frame and grants or withdraws its
// permission to show. States: 0 empty, 1 initial, 2 dragging, 3 closing, 4 closed, 5 opening,
// 6 open, 7 sliding in. Main thread.

#include "bindings/BmlProxies.h"
#include "game/meshes/news/NewsCache.h"
#include "game/meshes/news/NewsRecords.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

#include <string>

namespace JsonKit
{
struct Value;
}

struct PointerSample
{
    ZZ_STRUCT(PointerSample);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(float, time);
};

class NewsPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NewsPanel, ZozezEngine::MonoBehaviour);

public:
    // void (int state): raised with every state change.
    class StateHandler : public System::MulticastDelegate
    {
        ZZ_CLASS_EX(StateHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
    };
    using ItemList = System::Collections::Generic::List<NewsItem*>;
    using ImageMap = System::Collections::Generic::Dictionary<System::String*, NewsImage*>;
    using UseMap = System::Collections::Generic::Dictionary<System::String*, int32_t>;
    using AtlasList = System::Collections::Generic::List<NewsAtlas*>;
    // Quads by the material of their image, so that each material is set once per group.
    using MeshList = System::Collections::Generic::List<ZozezEngine::Mesh*>;
    using GroupMap = System::Collections::Generic::Dictionary<ZozezEngine::Material*, MeshList*>;
    using SampleList = System::Collections::Generic::List<PointerSample>;

    enum State : int32_t
    {
        kEmpty = 0,
        kInitial = 1,
        kDragging = 2,
        kClosing = 3,
        kClosed = 4,
        kOpening = 5,
        kOpen = 6,
        kSlidingIn = 7,
    };

    // States and interface.
    ZZ_FIELD(int32_t, state);
    ZZ_FIELD(bool, showAllowed);
    ZZ_FIELD(bool, shownLastFrame);
    ZZ_FIELD(float, panelOffset);
    ZZ_FIELD(float, panelDragDistance);
    ZZ_FIELD(Bml::ServiceAds*, adsService);
    ZZ_FIELD(bool, autoFlag);
    ZZ_FIELD(StateHandler*, StateChanged);
    // Loading.
    ZZ_FIELD(System::String*, lastContent);
    ZZ_FIELD(bool, contentPending);
    ZZ_FIELD(bool, loading);
    ZZ_FIELD(bool, dataFailed);
    ZZ_FIELD(bool, downloadFailed);
    ZZ_FIELD(bool, contentReady);
    ZZ_FIELD(bool, layoutPending);
    ZZ_FIELD(NewsConfig*, config);
    ZZ_FIELD(ItemList*, items);
    ZZ_FIELD(ImageMap*, images);
    ZZ_FIELD(UseMap*, imageNameUses);
    ZZ_FIELD(AtlasList*, activeAtlases);
    ZZ_FIELD(AtlasList*, incomingAtlases);
    ZZ_FIELD(NewsFont*, activeFont);
    ZZ_FIELD(NewsFont*, incomingFont);
    ZZ_FIELD(NewsCache*, cache);
    // The two files of the resource fetched last (FetchResource).
    ZZ_FIELD(System::ByteArray*, fetchedDescription);
    ZZ_FIELD(ZozezEngine::Texture2D*, fetchedPicture);
    // Layout.
    ZZ_FIELD(NewsImage*, backgroundImg);
    ZZ_FIELD(NewsImage*, tabImg);
    ZZ_FIELD(NewsImage*, badgeImg);
    ZZ_FIELD(NewsImage*, dotImg);
    ZZ_FIELD(NewsImage*, currentDotImg);
    ZZ_FIELD(float, openOffset);
    ZZ_FIELD(float, panelWidth);
    ZZ_FIELD(ZozezEngine::Vector2, panelPivot);
    ZZ_FIELD(float, unitScale);
    ZZ_FIELD(float, topMargin);
    ZZ_FIELD(float, tabWidth);
    ZZ_FIELD(float, tapSlop);
    ZZ_FIELD(float, dotSpacing);
    ZZ_FIELD(int32_t, lastPage);
    ZZ_FIELD(int32_t, pendingCount);
    ZZ_FIELD(ZozezEngine::Mesh*, fullScreenMesh);
    ZZ_FIELD(ZozezEngine::Mesh*, badgeTextMesh);
    ZZ_FIELD(GroupMap*, decorGroups);
    ZZ_FIELD(GroupMap*, itemGroups);
    ZZ_FIELD(GroupMap*, overlayGroups);
    // Drawing.
    ZZ_FIELD(ZozezEngine::Matrix4x4, projection);
    ZZ_FIELD(ZozezEngine::Matrix4x4, panelMatrix);
    ZZ_FIELD(ZozezEngine::Matrix4x4, panelView);
    ZZ_FIELD(ZozezEngine::Matrix4x4, pageMatrix);
    ZZ_FIELD(float, shownPanelOffset);
    ZZ_FIELD(float, shownPageOffset);
    ZZ_FIELD(ZozezEngine::Material*, dimMaterial);
    // Input.
    ZZ_FIELD(SampleList*, pointerSamples);
    ZZ_FIELD(ZozezEngine::Vector2, lastPointer);
    ZZ_FIELD(float, pointerDelta);
    ZZ_FIELD(bool, pageDragging);
    ZZ_FIELD(int32_t, startPage);
    ZZ_FIELD(int32_t, targetPage);
    ZZ_FIELD(float, pageOffset);
    ZZ_FIELD(float, targetPageOffset);
    ZZ_FIELD(float, pageDragDistance);
    ZZ_FIELD(NewsImage*, pressedImage);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Interface.
    void set_AdsService(Bml::ServiceAds* value) { adsService = value; }
    ZZ_METHOD(set_AdsService);
    Bml::ServiceAds* get_AdsService() { return adsService; }
    ZZ_METHOD(get_AdsService);
    void set_AutoFlag(bool value) { autoFlag = value; }
    ZZ_METHOD(set_AutoFlag);
    bool get_AutoFlag() { return autoFlag; }
    ZZ_METHOD(get_AutoFlag);
    void set_ShowAllowed(bool value);
    ZZ_METHOD(set_ShowAllowed);
    bool get_ShowAllowed() { return showAllowed; }
    ZZ_METHOD(get_ShowAllowed);
    int32_t get_State() { return state; }
    ZZ_METHOD(get_State);
    void set_State(int32_t value) { state = value; }
    ZZ_METHOD(set_State);
    bool get_HasFailed() { return dataFailed || downloadFailed; }
    ZZ_METHOD(get_HasFailed);
    bool get_IsBusy() { return contentPending || loading; }
    ZZ_METHOD(get_IsBusy);
    void add_StateChanged(StateHandler* handler);
    ZZ_METHOD(add_StateChanged);
    void remove_StateChanged(StateHandler* handler);
    ZZ_METHOD(remove_StateChanged);
    void SetState(int32_t next);
    ZZ_METHOD(SetState);

    // Engine messages.
    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void Update();
    ZZ_METHOD(Update);
    void OnRenderObject();
    ZZ_METHOD(OnRenderObject);
    void OnApplicationPause(bool paused);
    ZZ_METHOD(OnApplicationPause);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // Loading.
    bool OnContent(System::String* placement, System::String* contentType, Bml::ByteList* content);
    ZZ_METHOD(OnContent);
    Managed::Enumerator LoadDocument(System::String* fresh);
    // The configuration object's twenty values; null, with the reason in error, when the
    // document has no configuration object. A missing number, one of the wrong JSON kind or
    // a colour group that is not decimal raises, which ends the load where it stands.
    NewsConfig* ParseConfig(const JsonKit::Value* configuration, std::string& error);
    // One item per element of the array, in order, through MakeUniqueImageName; an element
    // that is not an object raises InvalidCastException.
    ItemList* ParseItems(const JsonKit::Value& array);
    System::String* MakeUniqueImageName(System::String* name);
    ZZ_METHOD(MakeUniqueImageName);
    // "#" and four decimal pairs (r, g, b, a over 255); white otherwise. Letters in a pair
    // raise FormatException.
    static ZozezEngine::Color ParseColor(System::String* text);
    ZZ_METHOD(ParseColor);
    bool AllImagesPresent();
    ZZ_METHOD(AllImagesPresent);
    void ReportFailure();
    ZZ_METHOD(ReportFailure);
    void Clear();
    ZZ_METHOD(Clear);
    Managed::Enumerator LoadAtlases(ImageMap* target, AtlasList* atlases, const JsonKit::Value* entries);
    Managed::Enumerator LoadFonts(const JsonKit::Value* fonts);
    // Downloads a resource entry's description and picture into fetchedDescription and
    // fetchedPicture; sets downloadFailed (network) or dataFailed (refused or malformed).
    Managed::Enumerator FetchResource(const JsonKit::Value* entry, const char* what);
    static void DestroyAtlases(AtlasList* atlases);
    static void DestroyFont(NewsFont* font);

    // Layout.
    void ApplyContent();
    ZZ_METHOD(ApplyContent);
    void BuildItemGrid();
    ZZ_METHOD(BuildItemGrid);
    NewsImage* FindImage(System::String* name);
    ZZ_METHOD(FindImage);
    static ZozezEngine::Mesh* BuildImageQuad(ZozezEngine::Vector2 position, NewsImage* image, float z);
    void AddImageQuad(ZozezEngine::Vector2 position, NewsImage* image, float z, GroupMap* group);
    static void DestroyMeshGroups(GroupMap* group);
    void DestroyMeshes();
    ZZ_METHOD(DestroyMeshes);
    static int32_t GetInstallState(System::String* scheme, System::String* variant);
    ZZ_METHOD(GetInstallState);
    static bool CanOpenAppScheme(System::String* scheme, System::String* variant);
    ZZ_METHOD(CanOpenAppScheme);

    // Drawing.
    // Eases the drawn offsets towards the logical ones and places the panel and page matrices.
    void PlaceForFrame();
    void DrawBackground();
    ZozezEngine::Matrix4x4 ClipViewport(ZozezEngine::Rect pixels);
    void DrawMeshGroupsClipped(GroupMap* group, ZozezEngine::Matrix4x4 drawing, ZozezEngine::Matrix4x4 culling,
                               float leftEdge);
    void DrawPageDots();
    static void DrawMeshGroups(GroupMap* group, ZozezEngine::Matrix4x4 matrix);
    void DrawCountBadge();

    // States.
    void Animate();
    ZZ_METHOD(Animate);

    // Input and actions.
    void HandleInput();
    ZZ_METHOD(HandleInput);
    void TrackPointer();
    ZozezEngine::Vector2 PointerPosition();
    void AddPointerSample(float x, float y);
    // Whether the named image's placed rect holds the point (KeyNotFoundException for a name
    // without an image).
    bool ImageContains(System::String* name, float x, float y);
    NewsItem* ItemAt(float x, float y);
    static System::String* ItemImageName(NewsItem* item);
    int32_t CurrentPage();
    ZZ_METHOD(CurrentPage);
    void ScrollPages();
    float FlingVelocity();
    bool ActivateItem(float x, float y);
    static bool OpenAppStorePage(System::String* storeId);
    ZZ_METHOD(OpenAppStorePage);
    static bool OpenAppScheme(System::String* scheme);
    ZZ_METHOD(OpenAppScheme);

    // The panel's analytics events through the SDK's analytics, while the player allows them;
    // an error the SDK leaves pending reaches the caller.
    static void LogPanelEvent(const char* name, const char* key = nullptr, System::String* value = nullptr);

private:
    void SetPressMark(NewsImage* image, bool marked);
    void ReportAd(int32_t kind, System::String* identifier);
    bool CheckLoadFailed();
    void FinishFailedLoad();
};
