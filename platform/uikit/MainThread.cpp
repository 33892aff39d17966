#include "platform/uikit/MainThread.h"

#include <thread>

namespace UIKit
{
namespace
{
// Recorded before any other static initialiser runs, on the thread that runs them all.
const std::thread::id s_MainThread __attribute__((init_priority(101))) = std::this_thread::get_id();
} // namespace

bool IsMainThread()
{
    return std::this_thread::get_id() == s_MainThread;
}
} // namespace UIKit
