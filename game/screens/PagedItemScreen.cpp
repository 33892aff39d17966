/*
 * Lays items out in one row or in pages a screen wide, and scrolls a container between the pages.
 * PagedLayout::Compute works out spacing and positions from plain numbers; Layout applies them and
 * keeps the page count and scroll limits. NextPage and PrevPage change the page number without
 * moving anything; Update glides the container there, follows drags and saves the page on arrival.
 * Start must find the camera before Layout, since the view width comes from it.
 */
#include "game/screens/PagedItemScreen.h"

#include "game/flow/FlowNames.h"
#include "game/flow/GameFlow.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

// Three cases by s, the spacing that would fill the view: too tight splits the row into pages, too
// wide keeps the largest spacing, and in between s itself is used. A positive maxPerPage forces
// the paged case.
PagedLayout PagedLayout::Compute(float viewWidth, int32_t count, const Params& p)
{
    PagedLayout out;
    out.sideMargin = p.sideMargin;
    out.perPage = p.perPage;
    out.pageCount = p.pageCount;
    if (count == 1 && p.maxPerPage <= 0)
    {
        // One item: centred (the row's spacing would divide by zero).
        out.perPage = 1;
        out.pageCount = 1;
        out.x.push_back(0.0F);
        return out;
    }
    float margin = p.edgeMargin + p.sideMargin + p.itemWidth * 0.5F;
    const float s = (viewWidth - 2.0F * margin) / float(count - 1);
    float rowStart = -viewWidth / 2.0F + margin;
    if (s < p.minSpacing || p.maxPerPage > 0)
    {
        out.sideMargin = 2.5F;
        margin = p.edgeMargin + p.itemWidth * 0.5F + 2.5F;
        // k is the number of whole gaps that fit, so k + 1 items do. With a view of 20, four
        // items, the constructor's values and no maxPerPage, s is 5.57 and below 6; the margin
        // becomes 3.5, k = 13 / 6 = 2, and 3 items a page make 2 pages.
        const int32_t k = int32_t((viewWidth - 2.0F * margin) / p.minSpacing);
        out.perPage = p.maxPerPage >= 1 && k >= p.maxPerPage ? p.maxPerPage : k + 1;
        // A very narrow view makes k negative; at least one item a page keeps the division below
        // valid.
        out.perPage = std::max(out.perPage, 1);
        out.pageCount = (count + out.perPage - 1) / out.perPage;
        out.spacing = p.minSpacing;
    }
    else if (s > p.maxSpacing)
    {
        out.pageCount = 1;
        out.spacing = p.maxSpacing;
        // Half of the unused width is added on the left, which centres the row: with the
        // constructor's values, two items in a view of 20 stand at -3 and 3.
        rowStart += float(count - 1) * (s - p.maxSpacing) * 0.5F;
    }
    else
    {
        out.spacing = s;
    }
    // With perPage at 0 the paging loop below would never advance, so that case is laid out as one
    // row too.
    if (out.pageCount == 1 || out.perPage <= 0)
    {
        for (int32_t i = 0; i < count; ++i)
            out.x.push_back(rowStart + out.spacing * float(i));
        return out;
    }
    for (int32_t first = 0, pageIndex = 0; first < count; first += out.perPage, ++pageIndex)
    {
        const int32_t u = std::min(out.perPage, count - first);
        // Page centres lie one view width apart and each page centres its own items: for the four
        // items in a view of 20, page 0 gets -6, 0 and 6, and the single item of page 1 gets 20.
        for (int32_t j = 0; j < u; ++j)
            out.x.push_back(viewWidth * float(pageIndex) - p.minSpacing * float(u - 1) * 0.5F + out.spacing * float(j));
    }
    return out;
}

void PagedItemScreen::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    items = ItemList::New();
    minSpacing = 6.0F;
    maxSpacing = 6.0F;
    sideMargin = 0.65F;
    edgeMargin = 0.5F;
    itemWidth = 1.0F;
    spawnStoredPrefab = true;
    indicators = ToggleList::New();
}

System::String* PagedItemScreen::PageKey()
{
    // The page is saved per level, so without a game flow there is no key and the call raises.
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow))
        Managed::RaiseNullReference("PagedItemScreen: no game flow to name the saved page");
    return Managed::ConcatStrings(flow->get_CurrentLevelName(), Managed::NewString(FlowNames::kLevelPageSuffix));
}

float PagedItemScreen::ViewWidth()
{
    // The orthographic size is half the view's height: size 5 on 1920 by 1080 gives a width of
    // 17.8. A height of 0 counts as 1 to avoid dividing by zero.
    const float h = float(std::max(ZozezEngine::Screen::get_height(), 1));
    return viewCamera->get_orthographicSize() * 2.0F * float(ZozezEngine::Screen::get_width()) / h;
}

float PagedItemScreen::WorldX(float screenX)
{
    return viewCamera->ScreenToWorldPoint(Vector3(screenX, 0.0F, 0.0F)).x;
}

Vector3 PagedItemScreen::WorldPoint(ZozezEngine::Vector2 screen)
{
    return viewCamera->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0.0F));
}

int32_t PagedItemScreen::ClampPage(int32_t n)
{
    // The max comes last so that a page count of 0, as for an empty item list, still gives page 0.
    return std::max(0, std::min(n, pageCount - 1));
}

PagedLayout::Params PagedItemScreen::LayoutParams()
{
    PagedLayout::Params p;
    p.minSpacing = minSpacing;
    p.maxSpacing = maxSpacing;
    p.sideMargin = sideMargin;
    p.edgeMargin = edgeMargin;
    p.itemWidth = itemWidth;
    p.maxPerPage = maxPerPage;
    p.perPage = perPage;
    p.pageCount = pageCount;
    return p;
}

void PagedItemScreen::Start()
{
    // The game flow adds the player's saved decoration.
    if (spawnStoredPrefab)
        GameFlow::SpawnSavedPrefab();
    viewCamera = CameraUtil::FindTaggedCamera();
    if (Transform* child = ScreenUtil::Child(get_gameObject(), kContainerName))
        container = child->get_gameObject();
    screenWidth = ZozezEngine::Screen::get_width();
    screenHeight = ZozezEngine::Screen::get_height();
    if (!ZozezEngine::IsAlive(viewCamera))
        return;
    Layout();
    if (pageCount > 1)
        BuildIndicators();
    // The saved page may lie past the end of a layout that now has fewer pages; GoToPage clamps
    // it.
    GoToPage(SettingsStore::GetInt(PageKey(), 0));
}

void PagedItemScreen::OnEnable()
{
    // OnDisable makes new handlers from the same target and method names, so the names must stay
    // alike in both methods for the removal to match.
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
    SharedEvents::add_Third(HudEvents::Make<SwipeHandler>(this, "OnSwipe"));
}

void PagedItemScreen::OnDisable()
{
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
    SharedEvents::remove_Third(HudEvents::Make<SwipeHandler>(this, "OnSwipe"));
}

void PagedItemScreen::SetArrows(bool prev, bool next)
{
    ScreenUtil::SetActive(prevArrow, prev);
    ScreenUtil::SetActive(nextArrow, next);
}

void PagedItemScreen::Layout()
{
    const int32_t n = items->get_Count();
    const PagedLayout layout = PagedLayout::Compute(ViewWidth(), n, LayoutParams());
    sideMargin = layout.sideMargin;
    perPage = layout.perPage;
    pageCount = layout.pageCount;
    for (int32_t i = 0; i < n && i < int32_t(layout.x.size()); ++i)
    {
        GameObject* item = items->get_Item(i);
        if (ZozezEngine::IsAlive(item))
            item->get_transform()->set_position(Vector3(layout.x[size_t(i)], 0.0F, 0.0F));
    }
    const float w = float(ZozezEngine::Screen::get_width());
    // The limits let a drag go about half a screen past the first and the last page: with a view
    // of 20, two pages and the camera at 0, the container rests at 0 and -20 and may move between
    // about 10 and -30.
    scrollMin = -WorldX(w * float(pageCount) - sideMargin);
    scrollMax = -WorldX(sideMargin);
    if (DeviceCheck::IsDevice() || pageCount <= 1)
        SetArrows(false, false);
}

void PagedItemScreen::BuildIndicators()
{
    const std::string holderName = LevelSelectScreen::kIndicatorHolder;
    GameObject* holder = GameObject::New(holderName.c_str());
    holder->get_transform()->set_position(Vector3(0.0F, -viewCamera->get_orthographicSize() / 1.25F, 0.0F));
    holder->get_transform()->set_rotation(ZozezEngine::Quaternion::get_identity());
    holder->get_transform()->set_parent(get_transform());
    indicators->Clear();
    if (!ZozezEngine::IsAlive(indicatorPrefab))
        return;
    for (int32_t i = 0; i < pageCount; ++i)
    {
        auto* copy = ZozezEngine::Object::Instantiate(indicatorPrefab);
        copy->get_transform()->set_parent(holder->get_transform());
        copy->get_transform()->set_localPosition(
            Vector3(-float(pageCount) * 0.5F * kIndicatorStep + float(i) * kIndicatorStep, 0.0F, kIndicatorZ));
        copy->set_name(Managed::NewString((std::string(LevelSelectScreen::kIndicatorPrefix) + std::to_string(i)).c_str()));
        TwoStateToggle* toggle = copy->GetComponent<TwoStateToggle>();
        if (ZozezEngine::IsAlive(toggle))
            indicators->Add(toggle);
    }
    ShowIndicators();
}

void PagedItemScreen::ShowIndicators()
{
    TwoStateToggle::ShowCurrent(indicators, page);
}

int32_t PagedItemScreen::GetPageFromPosition()
{
    if (!ZozezEngine::IsAlive(container))
        return 0;
    const float width = -WorldX(float(ZozezEngine::Screen::get_width()));
    const float ratio = width != 0.0F ? container->get_transform()->get_localPosition().x / width : 0.0F;
    return ClampPage(int32_t(std::nearbyint(ratio)));
}

int32_t PagedItemScreen::GetPageOfItem(GameObject* item)
{
    const int32_t index = items->IndexOf(item);
    if (index < 0 || !ZozezEngine::IsAlive(viewCamera))
        return 0;
    const PagedLayout layout = PagedLayout::Compute(ViewWidth(), items->get_Count(), LayoutParams());
    return layout.perPage > 0 && layout.pageCount > 1 ? index / layout.perPage : 0;
}

bool PagedItemScreen::IsInTouchBand(float y)
{
    const float h = float(ZozezEngine::Screen::get_height());
    return 0.1F * h < y && y < 0.8F * h;
}

void PagedItemScreen::NextPage()
{
    page = ClampPage(page + 1);
    ShowIndicators();
}

void PagedItemScreen::PrevPage()
{
    page = ClampPage(page - 1);
    ShowIndicators();
}

void PagedItemScreen::GoToPage(int32_t n)
{
    page = ClampPage(n);
    if (ZozezEngine::IsAlive(container) && ZozezEngine::IsAlive(viewCamera))
    {
        const int32_t w = ZozezEngine::Screen::get_width();
        const Vector3 local = container->get_transform()->get_localPosition();
        container->get_transform()->set_position(Vector3(-WorldX(float(w * page + w / 2)), local.y, local.z));
    }
    ShowIndicators();
}

void PagedItemScreen::OnKey(int32_t code)
{
    if (BuildVariant::get_Current() == 1)
        return;
    // A hidden arrow turns its key off too, so no key leads past an end whose arrow Update has
    // hidden.
    if (code == 275 && ZozezEngine::IsAlive(nextArrow) && nextArrow->get_activeInHierarchy())
        NextPage();
    else if (code == 276 && ZozezEngine::IsAlive(prevArrow) && prevArrow->get_activeInHierarchy())
        PrevPage();
}

void PagedItemScreen::OnSwipe(float dx)
{
    if (swipeDisabled)
        return;
    // The same arrow rule as in OnKey. On a device Layout hides both arrows, and the page is then
    // turned by the drag in Update.
    if (dx < 0.0F && ZozezEngine::IsAlive(nextArrow) && nextArrow->get_activeInHierarchy())
        NextPage();
    else if (dx > 0.0F && ZozezEngine::IsAlive(prevArrow) && prevArrow->get_activeInHierarchy())
        PrevPage();
}

void PagedItemScreen::Update()
{
    if (!ZozezEngine::IsAlive(viewCamera) || !ZozezEngine::IsAlive(container))
        return;
    const bool editor = !DeviceCheck::IsDevice();
    if (ZozezEngine::Screen::get_width() != screenWidth || ZozezEngine::Screen::get_height() != screenHeight)
    {
        screenWidth = ZozezEngine::Screen::get_width();
        screenHeight = ZozezEngine::Screen::get_height();
        // Layout gives the items world positions with page 0 in mid-view, so the container goes
        // back to page 0 first.
        GoToPage(0);
        Layout();
        // Found by name among the active objects: a holder hidden by a one-page layout is
        // not found again, so a later layout of more pages builds a visible one.
        GameObject* found = GameObject::Find(Managed::NewString(LevelSelectScreen::kIndicatorHolder));
        Transform* holder = ZozezEngine::IsAlive(found) ? found->get_transform() : nullptr;
        const int32_t c = holder != nullptr ? holder->get_childCount() : 0;
        if (pageCount > 1 && holder != nullptr && c > 1)
            ShowIndicators();
        else if (pageCount <= 1 && c > 1)
            holder->get_gameObject()->SetActive(false);
        else
            BuildIndicators();
    }
    if (pageCount < 2)
        return;
    Transform* moved = container->get_transform();
    if (!dragging)
    {
        const int32_t w = ZozezEngine::Screen::get_width();
        const Vector3 local = moved->get_localPosition();
        const Vector3 target(-WorldX(float(w * page + w / 2)), local.y, local.z);
        const Vector3 position = moved->get_position();
        moved->set_position(position + (target - position) * (ZozezEngine::Time::get_deltaTime() * 4.0F));
        const Vector3 rest = target - moved->get_position();
        if (std::sqrt(rest.x * rest.x + rest.y * rest.y + rest.z * rest.z) < 1.0F)
        {
            // The default of -1 is no page, so page 0 is also written on a first visit; comparing
            // first avoids a write in each frame at rest.
            if (SettingsStore::GetInt(PageKey(), -1) != page)
                SettingsStore::SetInt(PageKey(), page);
            if (editor)
                SetArrows(true, true);
        }
        else if (editor)
        {
            SetArrows(false, false);
        }
        if (editor)
        {
            // Both arrows may just have been shown; the one that leads nowhere is hidden again.
            if (GetPageFromPosition() == 0)
                ScreenUtil::SetActive(prevArrow, false);
            if (page == pageCount - 1 || pageCount == 1)
                ScreenUtil::SetActive(nextArrow, false);
        }
    }
    // Tested after the glide, so a blocked screen still settles on its page.
    if (inputBlocked)
        return;
    const InputRecord input = InputLock::GetInput();
    const ZozezEngine::Vector2 pointer(input.position.x, input.position.y);
    // The IsAlive test comes first because a touch on no widget would otherwise equal an arrow
    // that is not set.
    auto isArrow = [this](GameObject* widget)
    { return ZozezEngine::IsAlive(widget) && (widget == prevArrow || widget == nextArrow); };
    if (input.down && !isArrow(input.widget))
    {
        pressPosition = pointer;
        lastPosition = pointer;
        dragging = true;
    }
    else if (input.held && dragging)
    {
        Vector3 local = moved->get_localPosition();
        local.x = ZozezEngine::Mathf::Clamp(local.x + WorldX(pointer.x) - WorldX(lastPosition.x), scrollMin, scrollMax);
        moved->set_localPosition(local);
        lastPosition = pointer;
        const Vector3 from = WorldPoint(pressPosition);
        const Vector3 to = WorldPoint(pointer);
        const float fromPress = std::hypot(to.x - from.x, to.y - from.y);
        // While the arrows are hidden, OnKey and OnSwipe turn no page, which leaves the turn to
        // the release below.
        if (fromPress > 0.2F && editor)
            SetArrows(false, false);
        if (fromPress > 1.0F)
            InputLock::CancelTouches();
    }
    if (input.released && dragging)
    {
        const float swept = lastPosition.x - pressPosition.x;
        // At a width of 1920 the limit is 120 pixels: a sweep of 120 keeps the page, and 121 to
        // the left turns to the next.
        const float threshold = float(ZozezEngine::Screen::get_width() / 16);
        if (swept < -threshold)
            NextPage();
        else if (swept > threshold)
            PrevPage();
        // The glide starts again in the next frame, towards the page just chosen.
        dragging = false;
    }
}
