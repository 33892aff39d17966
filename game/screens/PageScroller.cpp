/*
 * Turns touches into page changes and moves the content to match. Update follows the finger while
 * it is held, chooses a page on release and, with no touch, glides the content towards
 * PagePosition of the current page. Page changes go through ChangePage, which tells the listeners
 * before it stores the new page. Awake or Start must have found the camera before Update does
 * anything.
 */
#include "game/screens/PageScroller.h"

#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Time.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Vector3;

namespace
{
// The page a release leaves: one on past a drag longer than screenWidth / 16 (integer
// division), a leftward drag forwards, clamped to 0 .. count - 1.
int32_t PageAfterRelease(int32_t current, int32_t count, float startX, float lastX, int32_t screenWidth)
{
    // On a screen 1080 wide the limit is 67 pixels: a drag of 67 keeps the page and one of 68
    // turns it.
    if (std::fabs(lastX - startX) <= float(screenWidth / 16))
        return current;
    const int32_t page = lastX < startX ? current + 1 : current - 1;
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds
    // in order.
    return std::clamp(page, 0, std::max(count - 1, 0));
}
} // namespace

void PageScroller::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    pageCount = 1;
}

void PageScroller::add_PageChanged(PageChangedHandler* h)
{
    PageChanged = Managed::Cast<PageChangedHandler>(Managed::CombineDelegates(PageChanged, h));
}

void PageScroller::remove_PageChanged(PageChangedHandler* h)
{
    PageChanged = Managed::Cast<PageChangedHandler>(Managed::RemoveDelegate(PageChanged, h));
}

PageChangedHandler* PageScroller::MakeHandler(System::Object* target, const char* method)
{
    if (target == nullptr)
        Managed::RaiseNullReference();
    return ScreenUtil::MethodDelegate<PageChangedHandler>(target, method, 2);
}

void PageScroller::set_PageCount(int32_t n)
{
    if (n <= 0)
        Managed::RaiseArgumentOutOfRange("value");
    pageCount = n;
    // The new count is stored first, so the last page passes SelectPage's range check: with page 4
    // current and n = 3, page 2 is selected.
    if (currentPage >= n)
        SelectPage(n - 1);
}

void PageScroller::ChangePage(int32_t page)
{
    const int32_t old = currentPage;
    // Handlers run while currentPage still holds the old page, so one that reads get_CurrentPage
    // sees the page being left.
    if (PageChanged != nullptr)
    {
        int32_t a = old;
        int32_t b = page;
        void* args[] = {&a, &b};
        Managed::InvokeDelegate(PageChanged, args);
    }
    currentPage = page;
}

void PageScroller::SelectPage(int32_t page)
{
    if (page >= 0 && page < pageCount && page != currentPage)
        ChangePage(page);
}

void PageScroller::GoToPage(int32_t page)
{
    SelectPage(page);
    if (ZozezEngine::IsAlive(content) && ZozezEngine::IsAlive(viewCamera))
        content->set_localPosition(PagePosition(currentPage));
}

Vector3 PageScroller::PagePosition(int32_t page)
{
    if (!ZozezEngine::IsAlive(viewCamera) || !ZozezEngine::IsAlive(content))
        Managed::RaiseNullReference("PageScroller: no camera or content");
    const int32_t width = ZozezEngine::Screen::get_width();
    // The middle of the page in screen pixels, with page 0 filling the screen: at width 1000, page
    // 2 gives 2500. The content then has to move left by that point's distance from the camera.
    const int32_t screenX = page * width + width / 2;
    const Vector3 world = viewCamera->ScreenToWorldPoint(Vector3(float(screenX), 0.0F, 0.0F));
    const Vector3 local = content->get_localPosition();
    return Vector3(viewCamera->get_transform()->get_position().x - world.x, local.y, local.z);
}

void PageScroller::Awake()
{
    viewCamera = CameraUtil::FindTaggedCamera();
}

void PageScroller::Start()
{
    viewCamera = CameraUtil::FindTaggedCamera();
}

void PageScroller::Update()
{
    if (!ZozezEngine::IsAlive(content) || !ZozezEngine::IsAlive(viewCamera))
        return;
    const InputRecord input = InputLock::GetInput();
    if (input.down)
    {
        lastTouch = input.position;
        startTouch = input.position;
    }
    else if (input.held && (input.position.x != lastTouch.x || input.position.y != lastTouch.y))
    {
        const float from = viewCamera->ScreenToWorldPoint(lastTouch).x;
        const float to = viewCamera->ScreenToWorldPoint(input.position).x;
        Vector3 local = content->get_localPosition();
        local.x += to - from;
        content->set_localPosition(local);
        lastTouch = input.position;
        // Measured from where the press began, so a slow drag made of small steps also counts.
        if (std::fabs(to - viewCamera->ScreenToWorldPoint(startTouch).x) > kDragWorldDistance)
            InputLock::NotifyDrag();
    }
    if (input.released)
    {
        const int32_t page =
            PageAfterRelease(currentPage, pageCount, startTouch.x, lastTouch.x, ZozezEngine::Screen::get_width());
        if (page != currentPage)
            ChangePage(page);
    }
    if (!input.down && !input.held)
    {
        const Vector3 target = PagePosition(currentPage);
        const Vector3 local = content->get_localPosition();
        const Vector3 rest = target - local;
        // Each frame covers deltaTime * 4 of the remaining way, a fifteenth at 60 frames per
        // second, so the glide slows as it nears; within about 0.003 units it stops.
        if (rest.x * rest.x + rest.y * rest.y + rest.z * rest.z > kRestDistanceSquared)
            content->set_localPosition(local + rest * (ZozezEngine::Time::get_deltaTime() * kGlideRate));
    }
}
