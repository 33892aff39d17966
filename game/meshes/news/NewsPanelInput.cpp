/*
 * Turns touches into panel drags, page scrolling and item taps. HandleInput converts the pointer
 * with the matrices of the last placed frame, decides on press what was grabbed, collects samples
 * while held, and on release picks a tap, a page change or a panel state. The tab and background
 * are tested in panel coordinates, items in page coordinates. Offsets grow more negative as the
 * panel opens or the pages advance, so openOffset is expected to be negative.
 */
#include "game/meshes/news/NewsNames.h"

#include "game/meshes/news/NewsText.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/news/NewsRules.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Input.h"
#include "managed/engine/Time.h"
#include "platform/uikit/URLOpener.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using NewsText::Str;
using NewsText::Utf8;
using ZozezEngine::Input;
using ZozezEngine::Matrix4x4;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
// Page travel in panel units below which a release still counts as a tap.
constexpr float kDragThreshold = 16.0F;
// How close the pages must be to their target, in panel units, for a press to darken an item.
constexpr float kSettledDistance = 8.0F;
constexpr int32_t kMaxSamples = 10;
} // namespace

Vector2 NewsPanel::PointerPosition()
{
    if (Input::get_touchCount() > 0)
        return Input::GetTouch(0).get_position();
    // Without a touch the last position is repeated, so the next delta is zero.
    return lastPointer;
}

void NewsPanel::TrackPointer()
{
    const Vector2 p = PointerPosition();
    // A position at the origin stands for no previous touch. The first position is then stored
    // with a zero delta, so the content does not jump to a new finger.
    if (lastPointer.x * lastPointer.x + lastPointer.y * lastPointer.y < 1e-10F)
    {
        lastPointer = p;
        pointerDelta = 0.0F;
        return;
    }
    pointerDelta = (p.x - lastPointer.x) / unitScale;
    lastPointer = p;
}

void NewsPanel::AddPointerSample(float x, float y)
{
    PointerSample sample{};
    sample.x = x;
    sample.y = y;
    sample.time = ZozezEngine::Time::get_time();
    // The newest sample is at index 0 and the oldest falls off the end, so a velocity covers at
    // most the last ten samples.
    pointerSamples->Insert(0, sample);
    while (pointerSamples->get_Count() > kMaxSamples)
        pointerSamples->RemoveAt(pointerSamples->get_Count() - 1);
}

bool NewsPanel::ImageContains(System::String* name, float x, float y)
{
    NewsImage* image = FindImage(name);
    if (image == nullptr)
        Managed::RaiseStandard(Managed::StandardException::KeyNotFound, nullptr);
    return image->Contains(x, y);
}

System::String* NewsPanel::ItemImageName(NewsItem* item)
{
    switch (item->installState)
    {
    case 0:
        return item->data->notInstalledImage;
    case 2:
        return item->data->installedImage;
    default:
        return item->data->olderImage;
    }
}

// Takes page coordinates. Where images overlap, the first item in list order wins; an item whose
// image is missing raises through ImageContains.
NewsItem* NewsPanel::ItemAt(float x, float y)
{
    if (items == nullptr)
        return nullptr;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        NewsItem* item = items->Get(i);
        if (ImageContains(ItemImageName(item), x, y))
            return item;
    }
    return nullptr;
}

// Rounds the logical page offset to the nearest page. With openOffset -300 and pageOffset -480, p
// is 1.6 and the result is page 2; an exact half stays on the lower page. Offsets pulled past
// either end clamp to the first or last page.
int32_t NewsPanel::CurrentPage()
{
    if (openOffset == 0.0F)
        return 0;
    const float p = pageOffset / openOffset;
    const int32_t i = std::max(0, std::min(lastPage, static_cast<int32_t>(p)));
    return p - static_cast<float>(i) > 0.5F ? std::min(lastPage, i + 1) : i;
}

void NewsPanel::ScrollPages()
{
    if (pageDragging)
    {
        float d = pointerDelta;
        // Past the first or last page the content follows at a fifth of the finger's movement: 10
        // units become 2.
        if (pageOffset > 0.0F || pageOffset < static_cast<float>(lastPage) * openOffset)
            d *= 0.2F;
        pageOffset += d;
        // Adds up absolute movement, so dragging away and back does not turn into a tap.
        pageDragDistance += std::fabs(d);
        return;
    }
    const float spring = config != nullptr ? config->pageSpringRate : 0.0F;
    pageOffset += (targetPageOffset - pageOffset) * ZozezEngine::Time::get_deltaTime() * spring;
    pageDragDistance = 0.0F;
}

// Returns -1.5 times the speed in units per second between the oldest and newest samples, so
// leftward movement is positive. Going from x 0 to -100 in 0.2 s gives -100 / -200 * 1500 = 750.
float NewsPanel::FlingVelocity()
{
    const int32_t n = pointerSamples->get_Count();
    if (n == 0)
        return 0.0F;
    const PointerSample a = pointerSamples->Get(0);
    const PointerSample b = pointerSamples->Get(n - 1);
    return (a.x - b.x) / ((b.time - a.time) * 1000.0F) * 1500.0F;
}

// The mesh's hide flags carry the pressed state to DrawMeshGroupsClipped, which tints a marked
// mesh grey.
void NewsPanel::SetPressMark(NewsImage* image, bool marked)
{
    if (image != nullptr && ZozezEngine::IsAlive(image->mesh))
        image->mesh->set_hideFlags(static_cast<ZozezEngine::HideFlags>(marked ? 4 : 0));
}

// Needs config and the tab and background images in place, since a press reads their names
// directly and ImageContains raises for a name without an image.
void NewsPanel::HandleInput()
{
    TrackPointer();
    const Vector2 p = PointerPosition();
    const float screenH = static_cast<float>(ZozezEngine::Screen::get_height());
    // Touch y grows upwards while panel y grows downwards, hence the flip before the panel matrix
    // is undone.
    const Vector3 panelPoint = Matrix4x4::Inverse(panelMatrix)
                                   .MultiplyPoint(Vector3(p.x / unitScale, screenH / unitScale - p.y / unitScale, 0.0F));
    const Vector3 pagePoint = Matrix4x4::Inverse(pageMatrix).MultiplyPoint(panelPoint);

    if (Input::GetKeyDown(ZozezEngine::KeyCode::Escape) && state != kInitial && state != kClosed &&
        state != kSlidingIn)
        SetState(kClosing);

    if (Input::GetMouseButtonDown(0))
    {
        pointerSamples->Clear();
        AddPointerSample(panelPoint.x, panelPoint.y);
        // The tab is tested before the background, so grabbing it moves the panel and never starts
        // a page drag.
        if (ImageContains(config->tabImage, panelPoint.x, panelPoint.y))
        {
            if (state != kDragging)
                SetState(kDragging);
            return;
        }
        if (ImageContains(config->backgroundImage, panelPoint.x, panelPoint.y) && state != kClosing && state != kSlidingIn)
        {
            if (!pageDragging && state == kOpen)
            {
                pageDragging = true;
                // Remembered so that a fling moves at most one page from where the drag began.
                startPage = CurrentPage();
            }
            if (pressedImage == nullptr)
                if (NewsItem* item = ItemAt(pagePoint.x, pagePoint.y))
                {
                    pressedImage = FindImage(ItemImageName(item));
                    // A press that catches moving pages is recorded without the darkening; only
                    // the mark depends on the pages having settled.
                    SetPressMark(pressedImage, std::fabs(targetPageOffset - pageOffset) < kSettledDistance);
                }
        }
        return;
    }
    if (Input::GetMouseButton(0))
    {
        AddPointerSample(panelPoint.x, panelPoint.y);
        // Only the mark goes once the finger has travelled too far; pressedImage stays until
        // release.
        if (pressedImage != nullptr && pageDragDistance > kDragThreshold)
            SetPressMark(pressedImage, false);
        return;
    }
    if (!Input::GetMouseButtonUp(0))
        return;
    // A release without a page drag while the panel is open, such as after a press beside the
    // panel, closes it instead.
    if (pageDragging)
    {
        targetPage = CurrentPage();
        const float v = FlingVelocity();
        // A velocity that is not a number (one sample) counts as slow.
        if (!(std::fabs(v) >= panelWidth))
        {
            if (pressedImage != nullptr)
            {
                SetPressMark(pressedImage, false);
                // pageDragDistance is still that of this drag here, as ScrollPages clears it only
                // after pageDragging is false.
                if (pageDragDistance < kDragThreshold)
                    ActivateItem(pagePoint.x, pagePoint.y);
            }
            pressedImage = nullptr;
        }
        else
            targetPage = v > 0.0F ? std::min(startPage + 1, lastPage) : std::max(startPage - 1, 0);
        SetPressMark(pressedImage, false);
        pressedImage = nullptr;
        pageDragging = false;
        // Back to the no-touch position, so the next touch starts with a zero delta.
        lastPointer = Vector2(0.0F, 0.0F);
        // ScrollPages eases towards this from now on: page 2 with openOffset -300 gives -600.
        targetPageOffset = static_cast<float>(targetPage) * openOffset;
    }
    else if (state == kOpen)
        SetState(kClosing);
    // With openOffset -600, a tap toggles: at -600 it closes, at 0 it opens. A longer slow drag
    // settles on the nearer side, so -400 opens and -200 closes. A fast one follows the sign of
    // the velocity.
    if (state == kDragging)
    {
        const float v = FlingVelocity();
        const bool fast = std::fabs(v) >= panelWidth;
        const bool slow = !fast;
        if (slow && panelDragDistance < tapSlop)
            SetState(panelOffset < openOffset / 2.0F ? kClosing : kOpening);
        else if (slow)
        {
            if (panelOffset < openOffset / 2.0F)
                SetState(kOpening);
            else if (panelOffset > openOffset / 2.0F)
                SetState(kClosing);
        }
        else if (fast)
            SetState(v > 0.0F ? kOpening : kClosing);
    }
}

bool NewsPanel::ActivateItem(float x, float y)
{
    // The item is looked up again at the release point; pressedImage only decides whether this is
    // called.
    NewsItem* item = ItemAt(x, y);
    if (item == nullptr)
        return false;
    NewsItemData* data = item->data;
    if (item->installState == 2)
    {
        // The report and the event go out before the address is opened, which may send this app to
        // the background.
        ReportAd(1, data->appScheme != nullptr ? data->appScheme : Managed::NewString(""));
        LogPanelEvent(NewsNames::kEventOpenApp, NewsNames::kParamScheme, data->appScheme);
        return OpenAppScheme(data->appScheme);
    }
    if (item->installState == 0 || item->installState == 1)
    {
        ReportAd(1, data->clickId != nullptr ? data->clickId : Managed::NewString(""));
        LogPanelEvent(item->installState == 0 ? NewsNames::kEventGetApp : NewsNames::kEventUpdateApp,
                      NewsNames::kParamStoreId, data->storeId);
        return OpenAppStorePage(data->storeId);
    }
    return false;
}

// Returns whether the page was opened; an empty address from NewsRules means the opener is not
// called.
bool NewsPanel::OpenAppStorePage(System::String* storeId)
{
    const std::string address = NewsRules::StorePageAddress(Utf8(storeId));
    return !address.empty() && UIKit::GetURLOpener()->OpenURL(address);
}

bool NewsPanel::OpenAppScheme(System::String* scheme)
{
    const std::string address = NewsRules::AppAddress(Utf8(scheme), "");
    return !address.empty() && UIKit::GetURLOpener()->OpenURL(address);
}
