/*
 * Opens the named storage anew for each load and each save, so no handle or cached text is shared
 * between calls, and turns any standard exception into an empty result or a skipped save.
 */
#include "external/Reels/source/channel/ChannelStateFile.h"

#include "source/talmor/core/LocalStorage.h"

#include <exception>

namespace channel
{

std::string loadChannelState()
{
    try
    {
        bml::LocalStorage storage(kStateFileName);
        return storage.getContent();
    }
    catch (const std::exception&)
    {
        return std::string();
    }
}

void saveChannelState(const std::string& text)
{
    try
    {
        bml::LocalStorage storage(kStateFileName);
        storage.setContent(text);
        storage.save();
    }
    catch (const std::exception&)
    {
    }
}

} // namespace channel
