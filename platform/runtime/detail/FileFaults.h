#pragma once
// Fault injection for the file operations of the class library: a test hook called before
// each step of opening, writing, syncing, linking, renaming and removing files. Tests only;
// set it on the thread that runs the operations, with no other file work in flight.

#include <cstdint>

namespace Managed::detail
{
enum class FileStep : uint8_t
{
    Open,
    Write,
    SyncFile,
    Link,
    Unlink,
    Rename,
    SyncFolder,
};

// Returns an errno value to fail the step with, or 0 to let it run.
using FileFaultHook = int (*)(FileStep step);

// Installs the hook; null removes it.
void SetFileFaultHook(FileFaultHook hook);
// The hook's answer for a step (0 without a hook). Sets errno to a non-zero answer.
int InjectedFileFault(FileStep step);
} // namespace Managed::detail
