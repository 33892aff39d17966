#pragma once
// The platform side of touch input: turns the window layer's touches into the engine's
// touch events, measured in their own view and in the game view. The game view's touch
// handlers call it for began, moved, ended and cancelled alike. Main thread.

#include "platform/uikit/View.h"

namespace UIKit
{
class TouchEvent;
}

// The engine's entry for a touch delivery (phase is the handler's, unused: every touch
// carries its own).
void QueueViewTouches(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event, int phase);
