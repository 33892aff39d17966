#pragma once
// Seconds a social service may take to answer a guarded request before the manager answers
// for it with a time-out error (60 by default). Main thread only.

namespace bml::social::detail
{

float requestTimeout();
void setRequestTimeout(float seconds);

} // namespace bml::social::detail
