#pragma once
// The screen's pixel size for a test's scope, back to the one before when it ends.

#include <cstdint>

class ScopedScreenSize
{
public:
    ScopedScreenSize(int32_t width, int32_t height);
    ~ScopedScreenSize();
    ScopedScreenSize(const ScopedScreenSize&) = delete;
    ScopedScreenSize& operator=(const ScopedScreenSize&) = delete;

private:
    int32_t m_Width;
    int32_t m_Height;
};
