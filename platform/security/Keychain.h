#pragma once
// Keychain items over the system's Secret Service (libsecret): generic-password items named
// by service and account, holding UTF-8 text. The service keeps them encrypted; nothing is
// ever written to a file of ours, and with no Secret Service every call reports
// kNotAvailable. Calls block on D-Bus; any thread, one call at a time per item.

#include <cstdint>
#include <string>

namespace Security
{
enum Status : int32_t
{
    kSuccess = 0,
    kItemNotFound = -25300,
    kDuplicateItem = -25299,
    kInteractionNotAllowed = -25308,
    kNotAvailable = -25291,
};

// Accessibility texts stored with an item.
extern const char* const kAccessibleWhenUnlocked;
extern const char* const kAccessibleAfterFirstUnlock;
extern const char* const kAccessibleAlways;

struct ItemQuery
{
    std::string service;
    std::string account;
};

// The item's data; kItemNotFound when there is none.
int32_t CopyItemData(const ItemQuery& query, std::string& data);
// kDuplicateItem when the item exists.
int32_t AddItem(const ItemQuery& query, const std::string& data, const std::string& accessibility);
// kItemNotFound when the item does not exist.
int32_t UpdateItem(const ItemQuery& query, const std::string& data, const std::string& accessibility);
// kItemNotFound when the item does not exist.
int32_t DeleteItem(const ItemQuery& query);
} // namespace Security
