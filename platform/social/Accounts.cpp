#include "platform/social/Accounts.h"

#include <set>
#include <thread>

namespace SocialKit
{

AccountStore& AccountStore::Default()
{
    static AccountStore store;
    return store;
}

void AccountStore::SetAccounts(const std::string& type, std::vector<SocialAccount> accounts)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Accounts[type] = std::move(accounts);
}

void AccountStore::SetAccessGranted(const std::string& type, bool granted)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Refused[type] = !granted;
}

void AccountStore::RequestAccess(const std::string& type, AccessHandler handler)
{
    bool granted = true;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Refused.find(type);
        granted = it == m_Refused.end() || !it->second;
    }
    std::thread([handler = std::move(handler), granted] {
        if (handler)
            handler(granted, std::string());
    }).detach();
}

std::vector<SocialAccount> AccountStore::Accounts(const std::string& type) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto it = m_Accounts.find(type);
    return it == m_Accounts.end() ? std::vector<SocialAccount>{} : it->second;
}

void AccountStore::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Accounts.clear();
    m_Refused.clear();
}

namespace
{
std::mutex s_SheetMutex;
std::set<std::string>& AccountSheets()
{
    static std::set<std::string> sheets;
    return sheets;
}
} // namespace

bool IsSharingSheetAvailable(const std::string& type)
{
    std::lock_guard<std::mutex> lock(s_SheetMutex);
    return AccountSheets().count(type) != 0;
}

void SetSharingSheetAvailable(const std::string& type, bool available)
{
    std::lock_guard<std::mutex> lock(s_SheetMutex);
    if (available)
        AccountSheets().insert(type);
    else
        AccountSheets().erase(type);
}

} // namespace SocialKit
