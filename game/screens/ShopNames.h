#pragma once
// The fixed texts of the shop, the currency purchases in the levels and the code entry:
// product keys, configuration keys, child names and message keys that several of their
// components must agree on.

#include <cstdint>

namespace ShopNames
{
// The product ids (the purchasable-item enumeration); the store sells 2, 23, 36, 37, 38,
// 39, 40 and 42, the others are priced in the game's currency.
inline constexpr int32_t kProductIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                          22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                          41, 42};
// A product's key: the prefix and its id (the text table holds it under the id); the data
// catalog's key of an item is the part after the last '.' of the id's text.
inline constexpr const char* kProductKeyPrefix = "zozez.product.";
// A product button names its product by this prefix and the id ("Product23").
inline constexpr const char* kProductNamePrefix = "Product";
// The special product, bought through its own confirmation.
inline constexpr int32_t kSpecialProduct = 42;
// The one-time products.
inline constexpr int32_t kOneTimeProducts[] = {1, 2, 23, 42};
// The owned mark of a one-time product in the progress: prefix + id.
inline constexpr const char* kOwnedPrefix = "Owned/";
// The details member of an item's catalog entry that holds its amount.
inline constexpr const char* kAmountMember = "amount";
// An item kind's count in the progress: prefix + id.
inline constexpr const char* kItemCountPrefix = "Items/";

// The price of an item priced in currency: the coin token followed by the amount.
inline constexpr const char* kPriceFormat = "[coin] {0}";

// The configuration section of the shop's tab badges: "<word>/<page>[/...]" = kind.
inline constexpr const char* kBadgeSection = "ShopBadges";
inline constexpr const char* kBadgeWord = "tab";
inline constexpr const char* kBadgePageSeparator = "/";
inline constexpr int32_t kBadgeKindCount = 2;
inline constexpr const char* kTabPrefix = "Tab_";
inline constexpr const char* kPopupTabPrefix = "PopupTab_";
inline constexpr const char* kBadgeNames[kBadgeKindCount] = {"BadgeSale", "BadgeNew"};

// The store's failure message.
inline constexpr const char* kStoreProblemKey = "STORE_PROBLEM";
// The last page the shop showed (local progress).
inline constexpr const char* kLastPageKey = "ShopLastPage";
} // namespace ShopNames
