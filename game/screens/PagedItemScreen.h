#pragma once
// PagedItemScreen: lays a list of items out across the interface camera's view, as one
// evenly spaced row when they fit, else in pages one screen wide that the player swipes
// through (drag, arrow buttons, arrow keys, the shared swipe), with an indicator per
// page. The settled page is stored per scene under the same suffix as the level
// selection. One item is centred. Main thread.

#include "game/screens/TwoStateToggle.h"
#include "managed/engine/Camera.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/List.h"

#include <vector>

// The layout of n items over a view V units wide.
struct PagedLayout
{
    int32_t perPage = 0;
    int32_t pageCount = 0;
    float spacing = 0.0F;
    float sideMargin = 0.0F;
    // World x of each item.
    std::vector<float> x;

    struct Params
    {
        float minSpacing = 6.0F;
        float maxSpacing = 6.0F;
        float sideMargin = 0.65F;
        float edgeMargin = 0.5F;
        float itemWidth = 1.0F;
        int32_t maxPerPage = 0;
        // Kept when the spacing lies between the two limits.
        int32_t perPage = 0;
        int32_t pageCount = 0;
    };
    static PagedLayout Compute(float viewWidth, int32_t count, const Params& params);
};

class PagedItemScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PagedItemScreen, ZozezEngine::MonoBehaviour);

public:
    using ItemList = System::Collections::Generic::List<ZozezEngine::GameObject*>;
    using ToggleList = System::Collections::Generic::List<TwoStateToggle*>;

    static constexpr const char* kContainerName = "Pages";
    static constexpr float kPagedSideMargin = 2.5F;
    static constexpr float kIndicatorStep = 1.2F;
    static constexpr float kIndicatorZ = -95.0F;

    ZZ_FIELD(ItemList*, items);
    ZZ_FIELD(float, minSpacing);
    ZZ_FIELD(float, maxSpacing);
    ZZ_FIELD(float, sideMargin);
    ZZ_FIELD(ZozezEngine::GameObject*, indicatorPrefab);
    ZZ_FIELD(ZozezEngine::GameObject*, prevArrow);
    ZZ_FIELD(ZozezEngine::GameObject*, nextArrow);
    ZZ_FIELD(float, edgeMargin);
    ZZ_FIELD(float, itemWidth);
    ZZ_FIELD(bool, spawnStoredPrefab);
    ZZ_FIELD(int32_t, maxPerPage);
    ZZ_FIELD(int32_t, screenWidth);
    ZZ_FIELD(int32_t, screenHeight);
    ZZ_FIELD(ZozezEngine::Camera*, viewCamera);
    ZZ_FIELD(int32_t, perPage);
    ZZ_FIELD(int32_t, pageCount);
    ZZ_FIELD(int32_t, page);
    ZZ_FIELD(ToggleList*, indicators);
    ZZ_FIELD(bool, swipeDisabled);
    ZZ_FIELD(bool, dragging);
    ZZ_FIELD(ZozezEngine::Vector2, pressPosition);
    ZZ_FIELD(ZozezEngine::Vector2, lastPosition);
    ZZ_FIELD(float, scrollMin);
    ZZ_FIELD(float, scrollMax);
    ZZ_FIELD(ZozezEngine::GameObject*, container);
    ZZ_FIELD(bool, inputBlocked);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ItemList* get_Items() { return items; }
    ZZ_METHOD(get_Items);
    bool get_InputBlocked() { return inputBlocked; }
    ZZ_METHOD(get_InputBlocked);
    void set_InputBlocked(bool value) { inputBlocked = value; }
    ZZ_METHOD(set_InputBlocked);

    void Start();
    ZZ_METHOD(Start);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Update();
    ZZ_METHOD(Update);

    void Layout();
    ZZ_METHOD(Layout);
    void BuildIndicators();
    ZZ_METHOD(BuildIndicators);
    int32_t GetPageFromPosition();
    ZZ_METHOD(GetPageFromPosition);
    int32_t GetPageOfItem(ZozezEngine::GameObject* item);
    ZZ_METHOD(GetPageOfItem);
    static bool IsInTouchBand(float y);
    ZZ_METHOD(IsInTouchBand);
    void NextPage();
    ZZ_METHOD(NextPage);
    void PrevPage();
    ZZ_METHOD(PrevPage);
    void GoToPage(int32_t n);
    ZZ_METHOD(GoToPage);
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);
    void OnSwipe(float dx);
    ZZ_METHOD(OnSwipe);

    // The stored page's key: the game flow's current level name (the scene's name outside a
    // level) + the level selection's page suffix.
    static System::String* PageKey();

private:
    float ViewWidth();
    float WorldX(float screenX);
    // The world point of a screen position.
    ZozezEngine::Vector3 WorldPoint(ZozezEngine::Vector2 screen);
    int32_t ClampPage(int32_t n);
    PagedLayout::Params LayoutParams();
    void ShowIndicators();
    void SetArrows(bool prev, bool next);
};
