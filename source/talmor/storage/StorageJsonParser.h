#pragma once
// The cloud storage service's wire side: bml::StorageRequest ("storage" "1.0") and the
// readers of its answers. Every malformed answer is bml::Exception with code -2.

#include "source/talmor/core/ServiceRequest.h"

#include <map>
#include <string>
#include <utility>

namespace bml
{

class StorageRequest : public ServiceRequest
{
public:
    explicit StorageRequest(const std::string& path) : ServiceRequest("storage", "1.0", path) {}
};

class StorageJsonParser
{
public:
    struct StorageValueUploadMode
    {
        std::string encodedValue;
        std::string encodingName;
    };

    // A write's answer: [{"hash"}].
    static std::string toHash(const std::string& text);
    // A read's answer: [{"hash","value","encoding"?}]; "" when there is no string "encoding".
    static std::string toEncoding(const std::string& text);
    static std::pair<std::string, std::string> toHashAndValue(const std::string& text);
    // A query's answer: {"result":[{"accountId","states":[{"value","encoding"?}]}]}; the
    // first entry of an account wins.
    static std::map<std::string, StorageValueUploadMode> toAccountValues(const std::string& text);

    static constexpr int kMalformedCode = -2;
};

} // namespace bml
