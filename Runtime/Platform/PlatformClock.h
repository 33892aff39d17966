#pragma once
// The process clock.

// Seconds since the first call, from the monotonic clock. Safe from any thread.
double GetTimeSinceStartup();
