#include "tests/support/LogCapture.h"

#include "foundation/Logging/LogAssert.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex s_CaptureMutex;
std::vector<LogCapture::Entry>* s_Entries = nullptr;
bool s_PassThrough = false;
ConsolePrintHook s_PreviousHook = nullptr;

int CaptureHook(int level, const char* format, va_list args)
{
    char buffer[16384];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    std::lock_guard<std::mutex> lock(s_CaptureMutex);
    if (s_Entries)
        s_Entries->push_back({level, buffer});
    return s_PassThrough ? 1 : 0;
}
} // namespace

LogCapture::LogCapture(bool passThrough)
{
    std::lock_guard<std::mutex> lock(s_CaptureMutex);
    s_Entries = new std::vector<Entry>();
    s_PassThrough = passThrough;
    s_PreviousHook = GetConsolePrintHook();
    SetConsolePrintHook(CaptureHook);
}

LogCapture::~LogCapture()
{
    SetConsolePrintHook(s_PreviousHook);
    std::lock_guard<std::mutex> lock(s_CaptureMutex);
    delete s_Entries;
    s_Entries = nullptr;
}

std::string LogCapture::Text() const
{
    std::lock_guard<std::mutex> lock(s_CaptureMutex);
    std::string all;
    for (const Entry& e : *s_Entries)
        all += e.text;
    return all;
}

std::vector<LogCapture::Entry> LogCapture::Entries() const
{
    std::lock_guard<std::mutex> lock(s_CaptureMutex);
    return *s_Entries;
}

bool LogCapture::Contains(const std::string& fragment) const
{
    return Text().find(fragment) != std::string::npos;
}

int LogCapture::Count(const std::string& fragment) const
{
    const std::string all = Text();
    int n = 0;
    for (size_t pos = all.find(fragment); !fragment.empty() && pos != std::string::npos; pos = all.find(fragment, pos + fragment.size()))
        ++n;
    return n;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(s_CaptureMutex);
    s_Entries->clear();
}
