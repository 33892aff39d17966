#include "Runtime/Platform/PlatformQueries.h"

#include "Runtime/Platform/AsyncOperationHooks.h"
#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Platform/PlatformNames.h"

#include <atomic>
#include <cerrno>
#include <sched.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
std::atomic<bool> gScreenSleepEnabled{true};
std::atomic<void (*)(bool)> gScreenSleepHook{nullptr};
std::atomic<PlatformFontList> gFontFolders{nullptr};
std::atomic<PlatformFontList> gFallbackFontNames{nullptr};
std::atomic<bool> gMemoryWarning{false};
std::atomic<void (*)(const char*)> gURLOpener{nullptr};
std::atomic<AsyncOperation*> gMemoryWarningOperation{nullptr};

const char* const kEmptyFontList[] = {nullptr};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

int32_t SetDoNotBackUp(const char* path)
{
    if (path == nullptr)
        return -1;
    const unsigned char value = 1;
    if (::setxattr(path, PlatformNames::kDoNotBackUpAttribute, &value, 1, 0) == 0)
        return 0;
    // File systems without user attributes keep no backup marks; there is nothing to exclude.
    if (errno == ENOTSUP)
        return 0;
    return -1;
}

const char* GetLaunchStoryboardName()
{
    return nullptr;
}

int32_t GetProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int32_t>(online) : 0;
}

int CompareVersionNumeric(const char* a, const char* b)
{
    a = a ? a : "";
    b = b ? b : "";
    while (*a != '\0' && *b != '\0')
    {
        if (IsDigit(*a) && IsDigit(*b))
        {
            while (*a == '0' && IsDigit(a[1]))
                ++a;
            while (*b == '0' && IsDigit(b[1]))
                ++b;
            const char* aEnd = a;
            const char* bEnd = b;
            while (IsDigit(*aEnd))
                ++aEnd;
            while (IsDigit(*bEnd))
                ++bEnd;
            // More significant digits is the larger number; same length compares digit by digit.
            if (aEnd - a != bEnd - b)
                return (aEnd - a) < (bEnd - b) ? -1 : 1;
            for (; a < aEnd; ++a, ++b)
                if (*a != *b)
                    return *a < *b ? -1 : 1;
            continue;
        }
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a == '\0' ? -1 : 1;
}

bool IsVersionInRange(const char* version, const char* lowest, const char* firstExcluded)
{
    return CompareVersionNumeric(version, lowest) >= 0 && CompareVersionNumeric(version, firstExcluded) < 0;
}

bool IsSystemVersionInRange(const char* lowest, const char* firstExcluded)
{
    return IsVersionInRange(GetSystemVersion(), lowest, firstExcluded);
}

bool IsScreenSleepEnabled()
{
    return gScreenSleepEnabled;
}

void SetScreenSleepEnabled(bool enabled)
{
    gScreenSleepEnabled = enabled;
    if (auto apply = gScreenSleepHook.load())
        apply(enabled);
}

void RegisterScreenSleepHook(void (*apply)(bool enabled))
{
    gScreenSleepHook = apply;
    if (apply != nullptr)
        apply(gScreenSleepEnabled);
}

int32_t GetDeviceGeneration()
{
    // The model never changes while the program runs; the preload manager asks every frame.
    static const int32_t generation = DeviceGenerationFromModel(GetDeviceModel());
    return generation;
}

void RegisterPlatformFontLists(PlatformFontList folders, PlatformFontList fallbackNames)
{
    gFontFolders = folders;
    gFallbackFontNames = fallbackNames;
}

const char* const* GetPlatformFontFolders()
{
    PlatformFontList list = gFontFolders;
    const char* const* names = list ? list() : nullptr;
    return names ? names : kEmptyFontList;
}

const char* const* GetPlatformFallbackFontNames()
{
    PlatformFontList list = gFallbackFontNames;
    const char* const* names = list ? list() : nullptr;
    return names ? names : kEmptyFontList;
}

int32_t GetRuntimePlatform()
{
    return kRuntimePlatform;
}

void OpenURLInSystem(const char* url)
{
    if (auto open = gURLOpener.load(); open != nullptr && url != nullptr)
        open(url);
}

void RegisterURLOpenerHook(void (*open)(const char* url))
{
    gURLOpener = open;
}

void NotifyLevelLoad(int /*levelReference*/) {}

void NotifyPlayerResumed() {}

void HandleMemoryWarning()
{
    gMemoryWarning = true;
    CompleteAndReleaseAsyncOperation(gMemoryWarningOperation.exchange(nullptr));
}

bool IsMemoryWarningRaised()
{
    return gMemoryWarning;
}

void ClearMemoryWarning()
{
    gMemoryWarning = false;
}

void SetMemoryWarningOperation(AsyncOperation* operation)
{
    ReleaseAsyncOperation(gMemoryWarningOperation.exchange(operation));
}
