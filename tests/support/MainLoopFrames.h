#pragma once
// Runs a headless application's main loop over a span of its clock, one 60 Hz frame at a
// time (the last one shorter), as the display would.

#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"

#include <algorithm>

inline void RunMainLoopFrames(UIKit::Application* app, double seconds)
{
    UIKit::RunLoop& loop = app->GetMainRunLoop();
    const double end = loop.Now() + seconds;
    while (loop.Now() < end - 1e-9)
    {
        app->GetHeadlessHost()->AdvanceTime(std::min(1.0 / 60.0, end - loop.Now()));
        loop.RunOnce(false);
    }
}
