/*
 * Incoming events are merged into a working table; once per frame AdvanceTouchFrame settles the
 * phases, copies that table to a published one and raises the frame counter. The touch queries
 * read only the published copy, so events queued afterwards stay unseen until the next step. Each
 * slot records the frame of its last change, which decides whether an event is the first of its
 * frame, when a finished slot is freed and which touches are visible. InitTouchInput has to run
 * before the first event.
 */
#include "Runtime/Player/TouchInput.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/MouseEmulation.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Player/SensorInput.h"

#include <algorithm>
#include <set>

namespace
{
struct TouchSlot
{
    Touch touch;
    // Null marks a free slot. The pointer is only compared, never dereferenced.
    const void* identity = nullptr;
    uint32_t lastChangeFrame = 0;
    float timestamp = 0.0F;
    // An end or cancel held back for the next frame; 0 means nothing is waiting, as only finished
    // phases are stored here.
    int32_t deferredPhase = 0;
};

struct TouchTables
{
    uint32_t frame = 0;
    TouchSlot working[kMaxTouchSlots];
    // One past the highest occupied slot, which bounds the scans; free slots may lie below it.
    uint32_t inUse = 0;
    TouchSlot published[kMaxTouchSlots];
    uint32_t publishedCount = 0;
    std::set<const void*> ignoredViews;
    std::set<const void*> gameViewCoordinateViews;
    void (*controllerPoll)() = nullptr;
};

TouchTables& Tables()
{
    static TouchTables tables;
    return tables;
}

bool IsFinished(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

bool IsVisible(const TouchSlot& slot, uint32_t frame)
{
    // The counter has already moved on when the snapshot is read: a slot changed in frame 7 is
    // visible while the counter is 8.
    return slot.identity != nullptr && slot.lastChangeFrame == frame - 1;
}

// A slot the touch may continue in this frame: one that has not finished for the frame.
bool SlotContinuesTouch(const TouchSlot& slot, uint32_t frame)
{
    if (slot.lastChangeFrame < frame)
        return !IsFinished(slot.deferredPhase);
    // An end already seen this frame closes the slot, so a platform identity reused within the
    // frame gets a different slot instead of overwriting that end.
    return !IsFinished(slot.touch.phase) && !IsFinished(slot.deferredPhase);
}

int FindSlot(const void* identity)
{
    TouchTables& t = Tables();
    for (uint32_t i = 0; i < t.inUse; ++i)
        if (t.working[i].identity == identity && SlotContinuesTouch(t.working[i], t.frame))
            return static_cast<int>(i);
    // Takes the lowest free slot, so finger identifiers are reused from the bottom up.
    for (int i = 0; i < kMaxTouchSlots; ++i)
    {
        if (t.working[i].identity == nullptr)
        {
            t.working[i].identity = identity;
            t.inUse = std::max(t.inUse, static_cast<uint32_t>(i) + 1);
            return i;
        }
    }
    return -1; // every slot taken: the touch is dropped
}

// Merges one event into the phase the frame will show. Within a frame, began then moved stays
// began, stationary then moved becomes moved, and moved then ended becomes ended. The caller must
// update lastChangeFrame only afterwards, since the old value tells whether this is the slot's
// first event of the frame.
void ApplyPhase(TouchSlot& slot, int32_t phase, uint32_t frame, double timestamp)
{
    Touch& touch = slot.touch;
    if (phase == kTouchBegan)
    {
        // Taking the begin's own stamp makes the time delta the caller adds next come out as 0.
        slot.timestamp = static_cast<float>(timestamp);
        touch.positionDelta[0] = touch.positionDelta[1] = 0.0F;
        touch.timeDelta = 0.0F;
        touch.tapCount = 0;
        touch.phase = kTouchBegan;
        slot.deferredPhase = 0;
    }
    else if (slot.lastChangeFrame < frame)
    {
        // First event of the frame for this touch: movement and time gathered for the previous
        // frame are dropped before new ones accumulate.
        touch.positionDelta[0] = touch.positionDelta[1] = 0.0F;
        touch.timeDelta = 0.0F;
        touch.tapCount = 0;
        touch.phase = phase;
        slot.deferredPhase = 0;
    }
    else if (IsFinished(phase))
    {
        // A begin stays visible for its frame; the end follows in the next.
        if (touch.phase == kTouchBegan)
            slot.deferredPhase = phase;
        else
            touch.phase = phase;
    }
    else if (phase == kTouchMoved && touch.phase == kTouchStationary)
        touch.phase = kTouchMoved;
}
} // namespace

void InitTouchInput()
{
    // Starts at 1 so that a fresh slot's lastChangeFrame of 0 counts as an earlier frame.
    Tables().frame = 1;
    ResetTouchTable();
    ClearAcceleration();
}

void ResetTouchTable()
{
    // The frame counter, the per-view modes and the controller poll survive a reset. Old published
    // entries stay in memory but are hidden by the zero count.
    TouchTables& t = Tables();
    t.inUse = 0;
    t.publishedCount = 0;
    for (int i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = t.working[i];
        slot = TouchSlot();
        // Event handling never rewrites this, so the identifier stays equal to the slot index.
        slot.touch.fingerId = i;
        slot.touch.phase = kTouchCancelled;
    }
}

void ResetPlatformInput()
{
    ResetTouchTable();
    ClearAcceleration();
    ResetMouseEmulation();
    if (auto end = GetPlayerServices().endDeviceOrientationNotifications)
        end();
}

void QueueTouchEvents(const PlatformTouchEvent* changed, size_t changedCount, const void* const* allTouches,
                      size_t allCount)
{
    TouchTables& t = Tables();
    const uint32_t frame = t.frame;

    // A slot finished in the current frame is kept, because its end still has to be published. One
    // that ended in frame 7 is freed by the first call in a later frame.
    for (uint32_t i = 0; i < t.inUse; ++i)
        if (t.working[i].lastChangeFrame < frame && IsFinished(t.working[i].touch.phase))
            t.working[i].identity = nullptr;
    // Only trailing free slots are trimmed; occupied ones cannot be moved down without changing
    // their finger identifiers.
    while (t.inUse > 0 && t.working[t.inUse - 1].identity == nullptr)
        --t.inUse;

    for (size_t e = 0; e < changedCount; ++e)
    {
        const PlatformTouchEvent& event = changed[e];
        // Tested before FindSlot, so a touch in an ignored view takes no slot.
        if (t.ignoredViews.count(event.view) != 0)
            continue;
        const int index = FindSlot(event.identity);
        if (index < 0)
            continue;
        TouchSlot& slot = t.working[index];
        ApplyPhase(slot, event.phase, frame, event.timestamp);

        // Location, previous location and size must all come from the same view, or the scaling
        // below would mix two coordinate systems.
        const bool inGameView = t.gameViewCoordinateViews.count(event.view) != 0;
        const float* location = inGameView ? event.gameViewLocation : event.location;
        const float* previous = inGameView ? event.gameViewPreviousLocation : event.previousLocation;
        const float* size = inGameView ? event.gameViewSize : event.viewSize;
        float position[2];
        float previousPosition[2];
        // Both points are converted before subtracting, so the delta is in screen pixels with y
        // upward. With a view 400 high on a screen 800 high, moving from y 100 to y 90 goes from
        // 600 to 620, a delta of +20.
        ViewPointToScreen(location[0], location[1], size[0], size[1], position);
        ViewPointToScreen(previous[0], previous[1], size[0], size[1], previousPosition);
        slot.touch.position[0] = position[0];
        slot.touch.position[1] = position[1];
        // The raw position stays in view points, neither scaled nor flipped.
        slot.touch.rawPosition[0] = location[0];
        slot.touch.rawPosition[1] = location[1];
        // Several events of one frame accumulate their movement.
        slot.touch.positionDelta[0] += position[0] - previousPosition[0];
        slot.touch.positionDelta[1] += position[1] - previousPosition[1];
        slot.touch.tapCount = event.tapCount;

        const float stamp = static_cast<float>(event.timestamp);
        // Uses the previous event's stamp, so it must precede the update of slot.timestamp. A
        // stamp that runs backwards adds 0.
        slot.touch.timeDelta += std::max(0.0F, stamp - slot.timestamp);
        slot.lastChangeFrame = frame;
        slot.touch.timeDelta = std::max(0.0F, slot.touch.timeDelta);
        slot.timestamp = std::max(0.0F, stamp);
    }

    for (uint32_t i = 0; i < t.inUse; ++i)
    {
        TouchSlot& slot = t.working[i];
        // A lifted touch may rightly be absent from allTouches, so slots with an applied or
        // waiting end are not treated as stale.
        if (slot.identity == nullptr || IsFinished(slot.touch.phase) || IsFinished(slot.deferredPhase))
            continue;
        if (std::find(allTouches, allTouches + allCount, slot.identity) != allTouches + allCount)
            continue;
        slot.touch.phase = kTouchCancelled;
        ZZ_LOG_ERROR("Stale touch detected!");
    }
}

void AdvanceTouchFrame()
{
    TouchTables& t = Tables();
    const uint32_t frame = t.frame;
    for (uint32_t i = 0; i < t.inUse; ++i)
    {
        TouchSlot& slot = t.working[i];
        // Applies ends held back from an earlier frame. A touch that begins and ends in frame 7
        // fails the first test then and is published as began; in frame 8 it is published as
        // ended.
        if (slot.lastChangeFrame < frame && slot.identity != nullptr && !IsFinished(slot.touch.phase) &&
            IsFinished(slot.deferredPhase))
        {
            slot.touch.phase = slot.deferredPhase;
            slot.deferredPhase = 0;
            slot.touch.positionDelta[0] = slot.touch.positionDelta[1] = 0.0F;
            slot.lastChangeFrame = frame;
        }
    }
    for (uint32_t i = 0; i < t.inUse; ++i)
    {
        TouchSlot& slot = t.working[i];
        // Touches without an event this frame become stationary. This loop must follow the one
        // above: run first, it would stamp the slot with the current frame and keep a waiting end
        // from being applied.
        if (slot.lastChangeFrame < frame && slot.identity != nullptr && !IsFinished(slot.touch.phase))
        {
            slot.touch.phase = kTouchStationary;
            slot.touch.positionDelta[0] = slot.touch.positionDelta[1] = 0.0F;
            // The stamp keeps a resting finger visible in the snapshot.
            slot.lastChangeFrame = frame;
        }
    }
    t.publishedCount = t.inUse;
    std::copy(t.working, t.working + t.inUse, t.published);
    // Raised before the calls below, so that touch queries made from them see the snapshot just
    // published.
    t.frame = frame + 1;

    EmulateMouseFromTouches();
    if (t.controllerPoll != nullptr)
        t.controllerPoll();
}

uint32_t GetTouchCount()
{
    const TouchTables& t = Tables();
    uint32_t count = 0;
    for (uint32_t i = 0; i < t.publishedCount; ++i)
        if (IsVisible(t.published[i], t.frame))
            ++count;
    return count;
}

bool GetTouch(int32_t index, Touch& out)
{
    const TouchTables& t = Tables();
    if (index < 0)
        return false;
    int32_t seen = 0;
    for (uint32_t i = 0; i < t.publishedCount; ++i)
    {
        if (!IsVisible(t.published[i], t.frame))
            continue;
        // The index counts visible touches, not slots: with slots 0 and 3 visible, index 1 returns
        // the touch whose fingerId is 3.
        if (seen++ == index)
        {
            out = t.published[i].touch;
            return true;
        }
    }
    return false;
}

uint32_t GetActiveTouchCount()
{
    const TouchTables& t = Tables();
    uint32_t count = 0;
    // A touch whose end is still waiting counts as active, because its published phase is still
    // began.
    for (uint32_t i = 0; i < t.publishedCount; ++i)
        if (t.published[i].identity != nullptr && !IsFinished(t.published[i].touch.phase))
            ++count;
    return count;
}

bool GetActiveTouch(int32_t index, Touch& out)
{
    const TouchTables& t = Tables();
    int32_t seen = 0;
    for (uint32_t i = 0; i < t.publishedCount && index >= 0; ++i)
    {
        if (t.published[i].identity == nullptr || IsFinished(t.published[i].touch.phase))
            continue;
        if (seen++ == index)
        {
            out = t.published[i].touch;
            return true;
        }
    }
    return false;
}

uint32_t GetTouchFrameCounter()
{
    return Tables().frame;
}

void SetViewTouchProcessing(const void* view, int32_t mode)
{
    TouchTables& t = Tables();
    // Removing the view from both sets first keeps it in at most one, and leaves it in neither for
    // other modes.
    t.ignoredViews.erase(view);
    t.gameViewCoordinateViews.erase(view);
    if (mode == 0)
        t.ignoredViews.insert(view);
    else if (mode == 1)
        t.gameViewCoordinateViews.insert(view);
}

void DropViewTouchProcessing(const void* view)
{
    // The sets hold bare addresses, so a view should be dropped when it goes away; a later view at
    // the same address would otherwise inherit its mode.
    Tables().ignoredViews.erase(view);
    Tables().gameViewCoordinateViews.erase(view);
}

void ViewPointToScreen(float x, float y, float viewWidth, float viewHeight, float out[2])
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the size is 0 and every point maps to the origin.
    const float screenWidth = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0F;
    const float screenHeight = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0F;
    // A view without size yields no meaningful point; keep the result finite.
    out[0] = viewWidth > 0.0F ? x / viewWidth * screenWidth : 0.0F;
    out[1] = viewHeight > 0.0F ? (1.0F - y / viewHeight) * screenHeight : 0.0F;
}

void SetGameControllerPoll(void (*poll)())
{
    Tables().controllerPoll = poll;
}
