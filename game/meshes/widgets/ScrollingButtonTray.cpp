/*
 * Lays buttons out in one or more rows, scrolls them sideways and passes their presses, drags and
 * drops on to its own listener. Paging, dragging and coasting change one shared scroll value in
 * Update, Layout turns it into button positions, and RefreshArrows clamps it and decides which
 * arrows show. Arrow width, visible width and column count feed the scroll bounds, so Start
 * measures the arrow before using them. An arrow has two separate states: active while the tray
 * overflows, and shown while there is more to reach on its side.
 */
#include "game/meshes/widgets/ScrollingButtonTray.h"

#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/meshes/sprites/InterfaceCameraFit.h"
#include "game/meshes/sprites/InterfaceMeshes.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

#include <cmath>
#include <limits>

namespace
{
ZozezEngine::Transform* TrayHitBox(ZozezEngine::GameObject* arrow)
{
    if (!ZozezEngine::IsAlive(arrow))
        return nullptr;
    ZozezEngine::Transform* hitBox = arrow->get_transform()->Find(Managed::NewString(ScrollingButtonTray::kHitBoxName));
    return ZozezEngine::IsAlive(hitBox) ? hitBox : nullptr;
}

ZozezEngine::Bounds TrayHitBoxBounds(ZozezEngine::GameObject* arrow)
{
    ZozezEngine::Transform* hitBox = TrayHitBox(arrow);
    if (hitBox == nullptr)
        return ZozezEngine::Bounds{};
    auto* collider = static_cast<ZozezEngine::Collider*>(hitBox->get_gameObject()->get_collider());
    return ZozezEngine::IsAlive(collider) ? collider->get_bounds() : ZozezEngine::Bounds{};
}

void TraySetLocalX(ZozezEngine::GameObject* object, float x)
{
    if (!ZozezEngine::IsAlive(object))
        return;
    ZozezEngine::Transform* transform = object->get_transform();
    ZozezEngine::Vector3 p = transform->get_localPosition();
    p.x = x;
    transform->set_localPosition(p);
}

DragButton* TrayButtonOf(ZozezEngine::GameObject* object)
{
    if (!ZozezEngine::IsAlive(object))
        return nullptr;
    DragButton* button = object->GetComponent<DragButton>();
    return ZozezEngine::IsAlive(button) ? button : nullptr;
}

ZozezEngine::Vector2 TrayItemSize(ZozezEngine::GameObject* itemTemplate)
{
    if (!ZozezEngine::IsAlive(itemTemplate))
        Managed::RaiseNullReference("ScrollingButtonTray: itemTemplate is not set; the tray cannot lay out");
    SpriteQuad* quad = itemTemplate->GetComponent<SpriteQuad>();
    if (!ZozezEngine::IsAlive(quad))
        Managed::RaiseNullReference("ScrollingButtonTray: itemTemplate has no SpriteQuad");
    return quad->GetWorldSize();
}
} // namespace

void ScrollingButtonTray::Ctor()
{
    InputReceiver::Ctor();
    columns = 10;
    spacing = ZozezEngine::Vector2(10.0F, 10.0F);
    previewCount = 20;
    rowsWanted = 1;
    fitToScreen = true;
    items = ItemList::New();
    samples = SampleList::New();
    scrollable = true;
    rows = 1;
    itemScale = 1.0F;
    // A value not above zero means not yet measured; get_VisibleWidth then reads the arrows'
    // bounds.
    cachedVisibleWidth = -1.0F;
}

ScrollingButtonTray::ItemList* ScrollingButtonTray::Items()
{
    if (items == nullptr)
        items = ItemList::New();
    return items;
}

// The button's own scale is multiplied once, here, so itemScale has to be set before buttons are
// added. The button joins the list before Layout, which takes the column count from it.
void ScrollingButtonTray::AddButton(DragButton* button)
{
    if (button == nullptr)
        Managed::RaiseNullReference();
    ZozezEngine::Transform* transform = button->get_transform();
    transform->set_localScale(transform->get_localScale() * itemScale);
    RunSetListener(button, this);
    Items()->Add(button->get_gameObject());
    Layout(false);
}

void ScrollingButtonTray::RemoveButton(DragButton* button)
{
    if (button == nullptr)
        Managed::RaiseNullReference();
    RunSetListener(button, nullptr);
    ZozezEngine::GameObject* object = button->get_gameObject();
    Items()->Remove(object);
    ZozezEngine::Object::Destroy(object);
    Layout(false);
}

void ScrollingButtonTray::Clear()
{
    ItemList* list = Items();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        ZozezEngine::Object::Destroy(list->get_Item(i));
    list->Clear();
    selected = nullptr;
}

ZozezEngine::GameObject* ScrollingButtonTray::FindButtonObject(int32_t tag)
{
    ItemList* list = Items();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        DragButton* button = TrayButtonOf(list->get_Item(i));
        if (button != nullptr && button->tag == tag)
            return list->get_Item(i);
    }
    return nullptr;
}

// Takes the same path as a real press, so the listener hears of it, then sets the look that
// OnButtonPressed leaves alone. If two buttons share the tag, both are reported and the later one
// stays selected.
void ScrollingButtonTray::SelectByTag(int32_t tag)
{
    ItemList* list = Items();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        DragButton* button = TrayButtonOf(list->get_Item(i));
        if (button == nullptr || button->tag != tag)
            continue;
        OnButtonPressed(button, tag);
        button->ShowSelected();
    }
}

void ScrollingButtonTray::DeselectAll()
{
    selected = nullptr;
    ItemList* list = Items();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        if (DragButton* button = TrayButtonOf(list->get_Item(i)))
            button->ShowDeselected();
    }
}

void ScrollingButtonTray::ShowSelection()
{
    ItemList* list = Items();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        if (DragButton* button = TrayButtonOf(list->get_Item(i)))
            button->ShowLook(button == selected && ZozezEngine::IsAlive(selected));
    }
}

// The listener is called last, so it finds the new selection in place and the other buttons
// already deselected.
void ScrollingButtonTray::OnButtonPressed(InputReceiver* button, int32_t tag)
{
    selected = Managed::As<DragButton>(button);
    ItemList* list = Items();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        DragButton* other = TrayButtonOf(list->get_Item(i));
        if (other != nullptr && other != button)
            other->ShowDeselected();
    }
    DragListenerCalls::ButtonPressed(listener, button, tag);
}

void ScrollingButtonTray::OnDragStarted(InputReceiver* button, int32_t tag)
{
    DragListenerCalls::DragStarted(listener, button, tag);
}

void ScrollingButtonTray::OnDragCancelled(InputReceiver* button, int32_t tag)
{
    DragListenerCalls::DragCancelled(listener, button, tag);
}

void ScrollingButtonTray::OnDropped(InputReceiver* button, ZozezEngine::Vector3 position, int32_t tag)
{
    DragListenerCalls::Dropped(listener, button, position, tag);
}

float ScrollingButtonTray::ViewHalfWidth()
{
    // The interface camera keeps the design's 4:3 width on narrower screens (more height).
    const float width = float(ZozezEngine::Screen::get_width());
    const float height = float(ZozezEngine::Screen::get_height());
    if (!(width > 0.0F) || !(height > 0.0F))
        return std::numeric_limits<float>::infinity();
    return InterfaceCameraFit::FittedHalfHeight(InterfaceCameraFit::kDesignHalfHeight, InterfaceCameraFit::kDesignAspect,
                                                width, height) *
           width / height;
}

// With fitToScreen the width is worked out on every call and so follows the screen. Otherwise it
// is the span between the hit boxes' outer edges, kept until ResetArrows clears it; a span of 0 is
// measured again next time.
float ScrollingButtonTray::get_VisibleWidth()
{
    if (fitToScreen)
        return 2.0F * ViewHalfWidth() - margin;
    if (cachedVisibleWidth > 0.0F)
        return cachedVisibleWidth;
    const ZozezEngine::Bounds left = TrayHitBoxBounds(leftArrow);
    const ZozezEngine::Bounds right = TrayHitBoxBounds(rightArrow);
    cachedVisibleWidth = std::fabs(left.get_min().x - right.get_max().x);
    return cachedVisibleWidth;
}

// The scroll at which the first column's left edge meets the left arrow's inner edge. With 10
// columns at 10, a visible width of 60 and arrows 5 wide this is 30 - 5 - 50 = -25; Layout then
// puts that edge at 25 - 50 = -25 from the tray's x, which is -30 plus the arrow.
float ScrollingButtonTray::get_StartBound()
{
    const float halfSpan = float(columns) * spacing.x * 0.5F;
    return get_VisibleWidth() / 2.0F - arrowWidth - halfSpan;
}

// The start bound negated, 25 for the same numbers. If the columns are narrower than the room
// between the arrows the two cross, start above end, so clamping suits only a tray that overflows.
float ScrollingButtonTray::get_EndBound()
{
    const float halfSpan = float(columns) * spacing.x * 0.5F;
    return halfSpan - get_VisibleWidth() / 2.0F + arrowWidth;
}

void ScrollingButtonTray::SetItemScale(float s)
{
    itemScale = s;
    spacing = spacing * s;
}

// Goes down through all children and switches colliders along with renderers, so a hidden arrow's
// hit box is off too. The objects stay active, which keeps this state apart from the SetActive
// calls in RefreshArrows.
void ScrollingButtonTray::SetVisible(ZozezEngine::GameObject* object, bool on)
{
    if (!ZozezEngine::IsAlive(object))
        return;
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(on);
    auto* collider = static_cast<ZozezEngine::Collider*>(object->get_collider());
    if (ZozezEngine::IsAlive(collider))
        collider->set_enabled(on);
    ZozezEngine::Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetVisible(transform->GetChild(i)->get_gameObject(), on);
}

void ScrollingButtonTray::ShowArrow(bool left, bool shown)
{
    bool& flag = left ? leftArrowShown : rightArrowShown;
    flag = shown;
    SetVisible(left ? leftArrow : rightArrow, shown);
}

void ScrollingButtonTray::SetLeftArrowShown(bool shown)
{
    if (shown != leftArrowShown)
        ShowArrow(true, shown);
}

void ScrollingButtonTray::SetRightArrowShown(bool shown)
{
    if (shown != rightArrowShown)
        ShowArrow(false, shown);
}

float ScrollingButtonTray::MeasureArrowWidth()
{
    ZozezEngine::Transform* hitBox = TrayHitBox(leftArrow);
    if (hitBox == nullptr)
        return 0.0F;
    SpriteQuad* quad = hitBox->get_gameObject()->GetComponent<SpriteQuad>();
    if (!ZozezEngine::IsAlive(quad))
        return 0.0F;
    const ZozezEngine::Vector2 size = quad->GetWorldSize();
    // Turning the size first gives a rotated arrow's extent along x: a 2 by 6 quad turned 90
    // degrees about z becomes (-6, 2), hence the fabs and a width of 6.
    const ZozezEngine::Vector3 rotated = hitBox->get_rotation() * ZozezEngine::Vector3(size.x, size.y, 0.0F);
    return std::fabs(rotated.x);
}

void ScrollingButtonTray::PositionArrows()
{
    if (ZozezEngine::IsAlive(content))
    {
        ZozezEngine::Transform* transform = content->get_transform();
        ZozezEngine::Vector3 p = transform->get_localPosition();
        // Lifts the content by half the height the extra rows add: two rows at 10 apart give 5.
        p.y = rows >= 2 ? spacing.y * float(rows - 1) * 0.5F : 0.0F;
        transform->set_localPosition(p);
    }
    const float visible = get_VisibleWidth();
    TraySetLocalX(leftArrow, arrowWidth / 2.0F - visible / 2.0F);
    TraySetLocalX(rightArrow, visible / 2.0F - arrowWidth / 2.0F);
}

// Turns scroll, columns and rows into world positions. The preview uses the current columns and
// rows, while the real pass works them out again from the list, so the list must be changed first.
void ScrollingButtonTray::Layout(bool preview)
{
    ItemList* list = Items();
    if (!preview)
    {
        columns = list->get_Count();
        pageWidth = get_VisibleWidth() - 2.5F * arrowWidth;
        const int32_t step = int32_t(spacing.x);
        if (step == 0)
            Managed::RaiseStandard(Managed::StandardException::DivideByZero, nullptr);
        const int32_t maxColumns = int32_t(pageWidth) / step;
        // Wraps before the page is full. With pageWidth 47.5 and spacing 10, maxColumns is 4, so
        // two buttons already wrap when rowsWanted is above 0. The division rounds up: 11 buttons
        // in 2 rows take 6 columns.
        if (columns > maxColumns - 3 && rowsWanted > 0)
        {
            rows = rowsWanted;
            columns = (list->get_Count() + rowsWanted - 1) / rowsWanted;
        }
        else
        {
            rows = 1;
        }
        PositionArrows();
    }
    const ZozezEngine::Vector2 size = TrayItemSize(itemTemplate);
    const ZozezEngine::Vector3 own = get_transform()->get_position();
    const float x0 = own.x - (scroll + spacing.x * float(columns - 1) * 0.5F);
    float x = x0;
    // The first row starts high enough for the last one to lie at own.y - size.y / 2, whatever the
    // row count.
    float y = own.y - size.y * 0.5F + spacing.y * float(rows - 1);
    const int32_t count = preview ? previewCount : list->get_Count();
    int32_t row = 0;
    int32_t inRow = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Cells past the last row are parked. In the real pass columns times rows covers the whole
        // list, so this happens only to preview cells: 20 of them in 10 columns and 1 row park the
        // last ten.
        const ZozezEngine::Vector3 point =
            row < rows ? ZozezEngine::Vector3(x, y, own.z) : ZozezEngine::Vector3(kParkedX, 0.0F, 0.0F);
        if (preview)
            ZozezEngine::Gizmos::DrawWireCube(point, ZozezEngine::Vector3(size.x, size.y, 0.0F));
        else if (ZozezEngine::GameObject* item = list->get_Item(i); ZozezEngine::IsAlive(item))
            item->get_transform()->set_position(point);
        x += spacing.x;
        if (++inRow >= columns)
        {
            inRow = 0;
            x = x0;
            y -= spacing.y;
            ++row;
        }
    }
}

// Works in two steps: first switch between fitting and overflowing, then, if scrollable, clamp
// scroll to its bounds. The switch acts only on a change, read from the arrows' active state or,
// without arrows, from scrollable.
void ScrollingButtonTray::RefreshArrows()
{
    const float visible = get_VisibleWidth();
    const float halfSpan = float(columns) * spacing.x * 0.5F;
    const bool leftActive = ZozezEngine::IsAlive(leftArrow) && leftArrow->get_activeSelf();
    const bool rightActive = ZozezEngine::IsAlive(rightArrow) && rightArrow->get_activeSelf();
    // Whether it fits decides scrolling even without arrows: a fitting tray whose arrows are
    // missing would otherwise stay scrollable between crossed bounds and sit off centre.
    const bool hasArrows = ZozezEngine::IsAlive(leftArrow) || ZozezEngine::IsAlive(rightArrow);
    if (halfSpan < visible / 2.0F)
    {
        if (leftActive || rightActive || (!hasArrows && scrollable))
        {
            if (scroll != 0.0F || velocity != 0.0F)
            {
                scroll = 0.0F;
                velocity = 0.0F;
                Layout(false);
            }
            if (ZozezEngine::IsAlive(leftArrow))
                leftArrow->SetActive(false);
            if (ZozezEngine::IsAlive(rightArrow))
                rightArrow->SetActive(false);
            scrollable = false;
        }
    }
    else if (!(leftActive && rightActive) && (hasArrows || !scrollable))
    {
        // Without arrows a tray that outgrows the view starts again at its first item.
        if (!hasArrows)
            scroll = get_StartBound() - 0.01F;
        if (ZozezEngine::IsAlive(leftArrow))
            leftArrow->SetActive(true);
        if (ZozezEngine::IsAlive(rightArrow))
            rightArrow->SetActive(true);
        if (!leftArrowShown)
            ShowArrow(true, true);
        if (!rightArrowShown)
            ShowArrow(false, true);
        scrollable = true;
    }
    if (!scrollable)
    {
        scroll = 0.0F;
        return;
    }
    const float start = get_StartBound();
    const float end = get_EndBound();
    // Stops at the bound and sets atStart, which keeps the left arrow hidden once scroll equals
    // start and this test no longer holds. Dragging, coasting or paging right clears the flag. The
    // tolerance keeps a scroll resting on the bound from being clamped each frame, while one set
    // 0.01 below it still comes through here.
    if (scroll < start - 0.001F)
    {
        scroll = start;
        velocity = 0.0F;
        if (leftArrowShown)
            ShowArrow(true, false);
        atStart = true;
        Layout(false);
    }
    else if (!atStart && !leftArrowShown)
    {
        ShowArrow(true, true);
    }
    if (scroll > end + 0.001F)
    {
        scroll = end;
        velocity = 0.0F;
        if (rightArrowShown)
            ShowArrow(false, false);
        atEnd = true;
        Layout(false);
    }
    else if (!atEnd && !rightArrowShown)
    {
        ShowArrow(false, true);
    }
}

void ScrollingButtonTray::ResetArrows()
{
    // The width is measured again before the arrows are hidden, because it can come from the hit
    // boxes' colliders, which hiding switches off.
    cachedVisibleWidth = -1.0F;
    get_VisibleWidth();
    ShowArrow(true, false);
    ShowArrow(false, false);
    RefreshArrows();
}

// Plans a move of half a page, which Update carries out. A target less than 3 short of the bound
// goes 3 further, so that RefreshArrows clamps it there: with start -25 and pageWidth 47.5, scroll
// 0 gives -23.75, then -26.75, and ends at -25. From -10 the move reaches -33.75, past the bound,
// and the target becomes -25.01.
void ScrollingButtonTray::PageLeft()
{
    const float start = get_StartBound();
    const float unmoved = scroll - pageWidth / 2.0F;
    float target = unmoved;
    atEnd = false;
    relayoutPending = true;
    if (std::fabs(start - target) < 3.0F)
        target -= 3.0F;
    if (unmoved < start)
        target = start - 0.01F;
    scrollTarget = target;
    scrollFrom = scroll;
    animating = true;
    animStartTime = ZozezEngine::Time::get_time();
}

void ScrollingButtonTray::PageRight()
{
    const float end = get_EndBound();
    const float unmoved = scroll + pageWidth / 2.0F;
    float target = unmoved;
    // Lets RefreshArrows show the left arrow again once scroll has left the start.
    atStart = false;
    relayoutPending = true;
    if (std::fabs(end - target) < 3.0F)
        target += 3.0F;
    if (unmoved > end)
        target = end + 0.01F;
    scrollTarget = target;
    scrollFrom = scroll;
    animating = true;
    animStartTime = ZozezEngine::Time::get_time();
}

ZozezEngine::Vector3 ScrollingButtonTray::PointerWorldPoint(ZozezEngine::Vector3 screenPoint)
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        Managed::RaiseNullReference("ScrollingButtonTray: no interface camera");
    return camera->ScreenToWorldPoint(screenPoint);
}

// Only notes where the touch began; Update decides whether it becomes a scroll.
void ScrollingButtonTray::OnPointerEvent(int32_t kind)
{
    if (kind != InputEventKind::kPressed || !scrollable)
        return;
    touching = true;
    touchStart = PointerWorldPoint(InputLock::GetInput().position);
    scrollAtTouch = scroll;
    dragStarted = false;
    horizontalDrag = false;
}

void ScrollingButtonTray::Start()
{
    if (!ZozezEngine::IsAlive(itemTemplate))
        Managed::RaiseNullReference("ScrollingButtonTray: itemTemplate is not set; the tray cannot lay out");
    arrowWidth = MeasureArrowWidth();
    // The visible width leaves margin free on the left only, so an overflowing tray moves right by
    // half of it. With a half width of 13.33 and margin 2, the area is 24.67 wide and, centred on
    // 1, runs from -11.33 to 13.33.
    if (fitToScreen &&
        float(columns) * spacing.x * 0.5F > ViewHalfWidth() - margin)
    {
        ZozezEngine::Transform* own = get_transform();
        ZozezEngine::Vector3 p = own->get_localPosition();
        p.x += margin * 0.5F;
        own->set_localPosition(p);
        if (ZozezEngine::IsAlive(content))
        {
            ZozezEngine::Transform* inner = content->get_transform();
            ZozezEngine::Vector3 q = inner->get_localPosition();
            q.x += margin * 0.5F;
            inner->set_localPosition(q);
        }
    }
    pageWidth = get_VisibleWidth() - 2.5F * arrowWidth;
    // Just below the bound, so that for a scrollable tray RefreshArrows clamps it, hides the left
    // arrow and lays out.
    scroll = get_StartBound() - 0.01F;
    RefreshArrows();
}

// The order matters: paging, dragging and coasting move scroll, RefreshArrows then clamps the
// result, and a pending layout comes last to use the clamped value.
void ScrollingButtonTray::Update()
{
    const float now = ZozezEngine::Time::get_time();
    if (animating)
    {
        // The move lasts d / 4 on the clock: 0.25 for half a page, less for a shorter way. The
        // floor of 0.1 keeps the next line from dividing by 0 when there is no distance to go.
        const float d = std::max(0.1F, std::fabs(scrollFrom - scrollTarget) / (pageWidth * 0.5F));
        float t = 4.0F * (now - animStartTime) / d;
        if (t > 1.0F)
        {
            t = 1.0F;
            animating = false;
        }
        scroll = ZozezEngine::Mathf::Lerp(scrollFrom, scrollTarget, t);
        Layout(false);
    }
    if (touching)
    {
        const InputRecord input = InputLock::GetInput();
        const ZozezEngine::Vector3 p = PointerWorldPoint(input.position);
        if (dragStarted && horizontalDrag)
        {
            // Moving the pointer left gives a positive d and a larger scroll, so the buttons
            // follow the pointer.
            const float d = touchStart.x - p.x;
            if (d != 0.0F)
                atStart = atEnd = false;
            scroll = scrollAtTouch + d;
            // Old samples go first, so velocity is the average since the oldest one in the window:
            // scroll 2 at time 1.0 and 5 at 1.1 give 30. The time check below avoids dividing by 0
            // when the clock has not moved.
            while (samples->get_Count() > 0 && samples->get_Item(0).time < now - kSampleWindow)
                samples->RemoveAt(0);
            if (samples->get_Count() > 0 && now > samples->get_Item(0).time)
                velocity = (scroll - samples->get_Item(0).scroll) / (now - samples->get_Item(0).time);
            ScrollSample sample{};
            sample.time = now;
            sample.scroll = scroll;
            samples->Add(sample);
            Layout(false);
        }
        else if (!dragStarted)
        {
            const float dx = touchStart.x - p.x;
            const float dy = p.y - touchStart.y;
            if (std::sqrt(dx * dx + dy * dy) > kDragThreshold)
            {
                dragStarted = true;
                // dy is positive upwards: 2 across and 1 up gives up the touch (2 < 2.5), while 3
                // across and 1 up scrolls. A downward move makes dy negative and counts as
                // horizontal.
                if (std::fabs(dx) < 2.5F * dy)
                    touching = false;
                else
                    horizontalDrag = true;
            }
        }
        if (input.released || (dragStarted && !horizontalDrag))
            touching = false;
    }
    // Can run in the very frame of the release, as touching was just cleared, so the last drag
    // velocity carries on without a pause.
    if (!touching && std::fabs(velocity) > kCoastStop)
    {
        const float dt = ZozezEngine::Time::get_deltaTime();
        const float step = velocity * dt;
        scroll += step;
        if (step != 0.0F)
            atStart = atEnd = false;
        // The exponent ties slowing to elapsed time, not frame count: two frames of half a
        // kCoastStep together multiply by one kCoastDecay.
        velocity *= std::pow(kCoastDecay, dt / kCoastStep);
        Layout(false);
    }
    RefreshArrows();
    if (relayoutPending)
    {
        Layout(false);
        relayoutPending = false;
    }
}

void ScrollingButtonTray::OnDrawGizmos()
{
    if (ZozezEngine::IsAlive(itemTemplate))
        Layout(true);
    if (!InterfaceMeshes::IsEditMode() || !fitToScreen)
        return;
    // The visible area of a 4:3 screen, from the margin to the right edge.
    const float halfWidth = 40.0F / 3.0F;
    float height = 1.0F;
    if (ZozezEngine::IsAlive(leftArrow))
        height = TrayHitBoxBounds(leftArrow).get_size().y;
    const ZozezEngine::Vector3 own = get_transform()->get_position();
    // With margin 2 the frame runs from -11.33 to 13.33. Its x is measured from the world's
    // origin, while y and z follow the tray.
    const float left = margin - halfWidth;
    ZozezEngine::Gizmos::DrawWireCube(ZozezEngine::Vector3((left + halfWidth) * 0.5F, own.y, own.z),
                                      ZozezEngine::Vector3(halfWidth - left, height, 0.0F));
}
