/*
 * Flattens one touch delivery into an array of records and hands it to the engine's queue in a
 * single call. Touches in the delivered set get a full record, while the event's complete set goes
 * along as bare addresses.
 */
#include "Classes/UI/PlayerTouchInput.h"

#include "Classes/ZozezAppController.h"
#include "Runtime/Player/TouchInput.h"
#include "platform/uikit/Touch.h"

#include <vector>

namespace
{
void StorePoint(float (&out)[2], UIKit::Point point)
{
    out[0] = point.x;
    out[1] = point.y;
}

// A null view gives 0 by 0, so the record's game view size is still defined when there is no game
// view.
void StoreSize(float (&out)[2], const UIKit::View* view)
{
    const UIKit::Size size = view != nullptr ? view->GetBounds().size : UIKit::Size{};
    out[0] = size.width;
    out[1] = size.height;
}
} // namespace

void QueueViewTouches(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event, int)
{
    AppGameView* gameView = AppGameViewOf();
    const UIKit::View* game = gameView != nullptr ? &gameView->GetView() : nullptr;
    // Kept between events (main thread); the queue copies what it takes.
    static std::vector<PlatformTouchEvent> changed;
    // Clearing and assigning keep the capacity, which spares allocations on later events. A nested
    // call would overwrite both lists.
    static std::vector<const void*> all;
    changed.clear();
    for (const UIKit::Touch* touch : touches)
    {
        PlatformTouchEvent record;
        const UIKit::View* view = touch->GetView();
        // The address serves as the touch's key and can be matched against the pointers in the
        // second list.
        record.identity = touch;
        record.view = view;
        record.phase = static_cast<int32_t>(touch->GetPhase());
        record.tapCount = touch->GetTapCount();
        record.timestamp = touch->GetTimestamp();
        StorePoint(record.location, touch->LocationInView(view));
        StorePoint(record.previousLocation, touch->PreviousLocationInView(view));
        StoreSize(record.viewSize, view);
        StorePoint(record.gameViewLocation, touch->LocationInView(game));
        StorePoint(record.gameViewPreviousLocation, touch->PreviousLocationInView(game));
        StoreSize(record.gameViewSize, game);
        changed.push_back(record);
    }
    all.assign(event.AllTouches().begin(), event.AllTouches().end());
    QueueTouchEvents(changed.data(), changed.size(), all.data(), all.size());
}
