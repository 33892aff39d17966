#pragma once
// The system's social accounts and sharing sheets as this platform offers them: an account
// store holding accounts per account type (none by default; a settings file or a test adds
// them) with the user's access decision, and the system's sharing sheets, which this
// platform does not have ("not available" unless a test says otherwise). The credentials
// of an account stay inside this layer and are never logged. Thread-safe.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace SocialKit
{

constexpr const char* kTwitterAccountType = "com.apple.twitter";
constexpr const char* kFacebookAccountType = "com.apple.facebook";

struct SocialAccount
{
    std::string identifier;
    std::string accountDescription;
    std::string username;
    // The account's own OAuth token, with which the system signs its requests.
    std::string token;
    std::string tokenSecret;
};

class AccountStore
{
public:
    using AccessHandler = std::function<void(bool granted, const std::string& error)>;

    static AccountStore& Default();

    void SetAccounts(const std::string& type, std::vector<SocialAccount> accounts);
    // The user's answer to the access question (granted by default).
    void SetAccessGranted(const std::string& type, bool granted);
    // Asks for access; the answer comes on a thread of its own, as the system's does.
    void RequestAccess(const std::string& type, AccessHandler handler);
    std::vector<SocialAccount> Accounts(const std::string& type) const;
    bool HasAccounts(const std::string& type) const { return !Accounts(type).empty(); }
    void Reset();

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, std::vector<SocialAccount>> m_Accounts;
    std::map<std::string, bool> m_Refused;
};

// The system's sharing sheet of a service type; none on this platform by default.
bool IsSharingSheetAvailable(const std::string& type);
void SetSharingSheetAvailable(const std::string& type, bool available);

} // namespace SocialKit
