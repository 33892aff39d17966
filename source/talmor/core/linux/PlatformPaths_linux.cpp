#include "source/talmor/core/PlatformPaths.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "source/talmor/core/CloudSettings.h"

namespace
{
bool s_PathsInitialised = false;
} // namespace

void initDefaultPaths(const bml::Cloud::AppMetaData& metadata)
{
    lang::log::log("", __FILE__, "initDefaultPaths", __LINE__, lang::log::LEVEL_INFO,
                   "initDefaultPaths - publisherName :%s, productName :%s, absolutePath :%s",
                   metadata.publisherName.c_str(), metadata.productName.c_str(), metadata.absolutePath.c_str());
    if (s_PathsInitialised)
        return;
    s_PathsInitialised = true;
    io::setDataRoot(GetDocumentsPath());
    std::string caches = GetCachesPath();
    if (!caches.empty() && caches.back() != '/')
        caches += '/';
    io::setCacheRoot(caches);
    io::setResourceRoot(GetBundlePath());
}

namespace bml
{
std::string getDefaultDistributionChannel()
{
    return cloudsettings::kDefaultDistributionChannel;
}
} // namespace bml
