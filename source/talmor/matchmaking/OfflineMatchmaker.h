#pragma once
// bml::OfflineMatchmaker: keeps the player's named attribute values with the matchmaking
// service and asks it for matching accounts by a named query, without a lobby. Calls queue
// on one worker and return at once; results arrive on the thread that pumps the SDK.
// Any thread may call; the identity must outlive the object and its running job.

#include "source/talmor/core/Variant.h"

#include <functional>
#include <string>
#include <vector>

namespace util
{
class JSON;
}

namespace bml
{

class Identity;

// Map entries as JSON members (unsupported values left out and logged); null when none.
util::JSON variantMapToJson(const VariantMap& map);
// The members of a JSON object text as values; null, array and object members are left out
// and logged. A number whose 16-digit text has a decimal point (2.5, 1.5e+17), or that no
// 64-bit integer holds, becomes a double, whatever the C locale; others (3, 3.0, 1e+17) are
// integers. util::JSON errors for a text that is no object.
VariantMap jsonToMapOfVariant(const char* text);

class OfflineMatchmaker
{
public:
    enum ResultCode : int
    {
        Success = 0,
        ErrorNotConnected = 1,
        ErrorRequestFailed = 2,
    };

    using AttributesCallback = std::function<void(ResultCode, const VariantMap& attributes)>;
    using SetCallback = std::function<void(ResultCode)>;
    using MatchCallback = std::function<void(ResultCode, const std::vector<std::string>& accountIds)>;

    // Throws bml::Exception "OfflineMatchmaker: Identity is null." for a null identity.
    explicit OfflineMatchmaker(Identity* identity);
    // Drops queued calls; no callback arrives afterwards.
    ~OfflineMatchmaker();
    OfflineMatchmaker(const OfflineMatchmaker&) = delete;
    OfflineMatchmaker& operator=(const OfflineMatchmaker&) = delete;

    void getAttributes(const AttributesCallback& callback);
    void setAttributes(const VariantMap& attributes, const SetCallback& callback);
    void matchUsers(const std::string& name, const VariantMap& arguments, const MatchCallback& callback,
                    int amount = 20);

    class Impl;

private:
    Impl* impl;
};

} // namespace bml
