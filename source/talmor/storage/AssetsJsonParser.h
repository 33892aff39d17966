#pragma once
// Reads the assets service's answer: the descriptions ("assets") and the names it could not
// resolve ("failedAssets"). bml::Exception for an answer that does not read.

#include "source/talmor/storage/Assets.h"

#include <map>
#include <string>
#include <vector>

namespace bml
{
namespace storage
{

class AssetsJsonParser
{
public:
    // The first element of a name wins. Empty names, URLs or hashes, and names that would
    // leave the assets folder, are refused.
    static std::map<std::string, Assets::Info> toAssetInfo(const std::string& text);
    static std::vector<std::string> toFailedAssets(const std::string& text);
};

// A name the assets folder can hold: not empty, no "/", no "..", no NUL.
bool isValidAssetName(const std::string& name);

} // namespace storage
} // namespace bml
