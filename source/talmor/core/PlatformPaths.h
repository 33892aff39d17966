#pragma once
// The SDK's platform decisions: where the framework's files live and the default
// distribution channel. On Linux the folders are the user's XDG folders of the
// application (the engine's documents, caches and bundle folders). Main thread.

#include "source/talmor/core/Cloud.h"

#include <string>

// Logs the metadata; the first call in the process also sets the framework's data, cache
// and resource roots. Later calls change nothing.
void initDefaultPaths(const bml::Cloud::AppMetaData& metadata);

namespace bml
{
// "Apple", whatever the configuration.
std::string getDefaultDistributionChannel();
} // namespace bml
