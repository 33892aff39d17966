/*
 * Keeps one process-wide hook in an atomic pointer and asks it for each step's error.
 */
#include "platform/runtime/detail/FileFaults.h"

#include <atomic>
#include <cerrno>

namespace Managed::detail
{
namespace
{
std::atomic<FileFaultHook> s_FileFaultHook{nullptr};
}

void SetFileFaultHook(FileFaultHook hook)
{
    s_FileFaultHook.store(hook, std::memory_order_release);
}

int InjectedFileFault(FileStep step)
{
    const FileFaultHook hook = s_FileFaultHook.load(std::memory_order_acquire);
    const int error = hook != nullptr ? hook(step) : 0;
    // errno is left alone when no fault is injected.
    if (error != 0)
        errno = error;
    return error;
}
} // namespace Managed::detail
