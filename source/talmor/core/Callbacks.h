#pragma once
// Delivery of worker results to the main thread: a posted callback runs inside
// bml::Cloud::update, only while its owner is registered. Each owner's registration is a
// fresh token, so callbacks queued for a cancelled owner stay dropped even when a new
// owner later lives at the same address. Any thread may post or cancel.

#include <functional>

namespace bml
{

void postCallback(void* owner, const std::function<void()>& callback);
void postCallback(void* owner, float delaySeconds, const std::function<void()>& callback);
// Owners call this in their destructors; their queued callbacks are then dropped.
void cancelCallbacks(void* owner);

} // namespace bml
