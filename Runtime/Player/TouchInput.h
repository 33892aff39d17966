#pragma once
// The touch state of the player: a fixed table of 128 touch slots that the platform's
// touch events update, settled and published once per frame as the snapshot scripts
// read. A slot's finger identifier is its index. Phases: 0 began, 1 moved,
// 2 stationary, 3 ended, 4 cancelled. Positions are screen pixels with the origin at the
// bottom-left. Main thread only (touch events and the frame step both run there).

#include <cstddef>
#include <cstdint>

constexpr int kMaxTouchSlots = 128;

enum TouchPhaseCode : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

// The script-side touch record.
struct Touch
{
    int32_t fingerId = 0;
    float position[2] = {0.0F, 0.0F};
    float rawPosition[2] = {0.0F, 0.0F};
    float positionDelta[2] = {0.0F, 0.0F};
    float timeDelta = 0.0F;
    int32_t tapCount = 0;
    int32_t phase = kTouchCancelled;
};

// One changed touch as the platform measures it: in the view it belongs to and in the
// game view (locations in points, origin top-left; sizes are the views' bounds).
struct PlatformTouchEvent
{
    const void* identity = nullptr; // stable for the touch's life
    const void* view = nullptr;
    int32_t phase = kTouchBegan;
    int32_t tapCount = 1;
    double timestamp = 0.0;
    float location[2] = {0.0F, 0.0F};
    float previousLocation[2] = {0.0F, 0.0F};
    float viewSize[2] = {0.0F, 0.0F};
    float gameViewLocation[2] = {0.0F, 0.0F};
    float gameViewPreviousLocation[2] = {0.0F, 0.0F};
    float gameViewSize[2] = {0.0F, 0.0F};
};

// Frame counter 1, empty tables, no acceleration. Once, at graphics start-up.
void InitTouchInput();
void ResetTouchTable();
// Shutdown: the tables, the acceleration and the mouse emulation cleared, and the device's
// orientation notifications ended.
void ResetPlatformInput();

// Merges the changed touches into the working table; allTouches are the identities of
// every touch that is down now (a held touch missing from it is cancelled as stale).
void QueueTouchEvents(const PlatformTouchEvent* changed, size_t changedCount, const void* const* allTouches,
                      size_t allCount);
// Settles the phases, publishes the snapshot, advances the frame counter, then runs the
// touch-to-mouse emulation and the game-controller poll. Once per frame.
void AdvanceTouchFrame();

uint32_t GetTouchCount();
// The index-th visible touch (slot order); false when there are not that many.
bool GetTouch(int32_t index, Touch& out);
// Occupied published slots that are not finished, whatever frame they changed in.
uint32_t GetActiveTouchCount();
// The index-th touch GetActiveTouchCount counts (slot order); false when there are not that many.
bool GetActiveTouch(int32_t index, Touch& out);
uint32_t GetTouchFrameCounter();

// Mode 0 ignores the view's touches, 1 measures them in the game view; other modes
// measure them in their own view.
void SetViewTouchProcessing(const void* view, int32_t mode);
void DropViewTouchProcessing(const void* view);

// A view point in points to screen pixels (y flipped), with the screen manager's size.
void ViewPointToScreen(float x, float y, float viewWidth, float viewHeight, float out[2]);

// The game-controller poll run at the end of AdvanceTouchFrame (null: none).
void SetGameControllerPoll(void (*poll)());
