/*
 * Holds the one settings object, created on first use.
 */
#include "platform/foundation/URLSettings.h"

namespace Foundation
{

URLSettings& GetURLSettings()
{
    static URLSettings settings;
    return settings;
}

} // namespace Foundation
