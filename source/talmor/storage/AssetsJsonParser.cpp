#include "source/talmor/storage/AssetsJsonParser.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Exception.h"

namespace bml
{
namespace storage
{

bool isValidAssetName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::map<std::string, Assets::Info> AssetsJsonParser::toAssetInfo(const std::string& text)
{
    std::map<std::string, Assets::Info> infos;
    try
    {
        util::JSON answer;
        answer.parse(text);
        for (const util::JSON& element : answer.getArray("assets"))
        {
            Assets::Info info;
            info.name = element.getString("name");
            if (info.name.empty())
                throw Exception("Received empty asset id from server");
            if (!isValidAssetName(info.name))
                throw Exception("Received invalid asset id from server");
            info.url = element.hasString("cdnURL") ? element.getString("cdnURL") : element.getString("url");
            if (info.url.empty())
                throw Exception("Received empty asset URL from server");
            info.hash = element.getString("hash");
            if (info.hash.empty())
                throw Exception("Received empty hash from server");
            info.size = static_cast<int32_t>(element.getInt64("size"));
            infos.emplace(info.name, info);
        }
    }
    catch (const util::JSON::JSONException& e)
    {
        lang::log::log("", "storage/AssetsJsonParser", "toAssetInfo", __LINE__, lang::log::LEVEL_INFO,
                       "Caught lang exception while retrieving asset information: %s", e.what());
        throw Exception("Could not parse Asset info response from server");
    }
    return infos;
}

std::vector<std::string> AssetsJsonParser::toFailedAssets(const std::string& text)
{
    std::vector<std::string> failed;
    try
    {
        util::JSON answer;
        answer.parse(text);
        for (const util::JSON& element : answer.getArray("failedAssets"))
            failed.push_back(element.getString());
    }
    catch (const util::JSON::JSONException& e)
    {
        lang::log::log("", "storage/AssetsJsonParser", "toFailedAssets", __LINE__, lang::log::LEVEL_INFO,
                       "Caught lang exception while retrieving asset information: %s", e.what());
        throw Exception("Could not parse failed Asset info response from server");
    }
    return failed;
}

} // namespace storage
} // namespace bml
