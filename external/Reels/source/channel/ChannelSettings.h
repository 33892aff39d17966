#pragma once
// Deployment settings of the channel: the maker's hosts and the addresses built on them.
// No server is built in; the cloud-services host follows the SDK's production server.

#include <string>

namespace channel::settings
{
// Scheme and host of the cloud services, for example "https://cloud.example.com".
std::string cloudHost();
void setCloudHost(const std::string& host);
// The channel's web site (redirect target) and its host as found in web links.
std::string webSiteUrl();
std::string webHost();
void setWebSite(const std::string& url, const std::string& host);
// ".<maker domain>/": tracking addresses carry service, version and path after it.
std::string makerDomainSuffix();
void setMakerDomainSuffix(const std::string& suffix);

std::string channelServiceUrl();   // cloud host + "/channel/1.2/"
std::string frontPageUrl();        // cloud host + "/channelfront/1.2/cinemaPanel"
std::string socialMetadataUrl();   // cloud host + "/channel/1.2/social/metadata/"
} // namespace channel::settings
