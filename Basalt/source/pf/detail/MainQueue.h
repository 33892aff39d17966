#pragma once
// The main thread and its queue for the platform services: blocks go to the application's
// main run loop when one runs, else to the framework's deferred calls (lang::event), which
// the owner of the main thread processes each frame.

#include <functional>

namespace pf::detail
{
bool isMainThread();
// Any thread: runs the block on the main thread later, never inside this call.
void dispatchMain(std::function<void()> block);
} // namespace pf::detail
