#pragma once
// The progress record a level operation hands to the loaders: every object handled
// moves `loaded` one step towards `total` and publishes loaded * maximum / total
// (1 when nothing is expected) to the operation's progress, which the main thread
// reads while the loading thread writes it.

#include <algorithm>
#include <atomic>

struct LoadProgress
{
    std::atomic<float>* target = nullptr;
    float maximum = 0.9f;
    float total = 0.0f;
    float loaded = 0.0f;

    void AddTotal(float count) { total += count; }
    // One object handled (or skipped).
    void Step() { Advance(1.0f); }
    void Advance(float count)
    {
        loaded = std::min(loaded + count, total);
        Publish();
    }

private:
    void Publish()
    {
        if (target != nullptr)
            target->store(total == 0.0f ? 1.0f : loaded * maximum / total, std::memory_order_release);
    }
};
