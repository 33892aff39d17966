#pragma once
// The Zozez Ads adapters' process-wide state: the network client and the shared delegate
// made by the first load.

namespace bml::ads::detail
{

// Resets the network client and forgets the shared delegate, so the next load starts over.
void resetZozezAdsShared();

} // namespace bml::ads::detail
