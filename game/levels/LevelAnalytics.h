#pragma once
// LevelAnalytics: turns level happenings into analytics events: a change of the spendable
// currency, a change of another counted item, or an event the caller builds; each is
// followed by one counters event with seven progress values. While the settings' analytics
// switch is off (or there are no settings) nothing is built or sent. Main thread.

#include "game/services/AnalyticsLogger.h"

#include <cstdint>

class LevelAnalytics : public System::Object
{
    ZZ_CLASS(LevelAnalytics, System::Object);

public:
    using Parameters = AnalyticsLogger::ParameterMap;

    // Event names, keys and fixed values of the reports.
    static constexpr const char* kResourceEvent = "resource_change";
    static constexpr const char* kProgressEvent = "progress_event";
    static constexpr const char* kCountersEvent = "progress_counters";
    static constexpr const char* kPurchaseEvent = "purchase";
    static constexpr const char* kLabel1Key = "label1";
    static constexpr const char* kLabel2Key = "label2";
    static constexpr const char* kAmountKey = "amount";
    static constexpr const char* kTextKey = "text";
    static constexpr const char* kGameStateKey = "game_state";
    static constexpr const char* kLevelKey = "level";
    static constexpr const char* kBoostKey = "boost";
    static constexpr const char* kCurrencyLabel = "currency";
    static constexpr const char* kEarnedLabel = "earned";
    static constexpr const char* kItemLabel = "item";
    static constexpr const char* kOutsideLevel = "none";
    static constexpr const char* kBoostOn = "on";
    static constexpr const char* kBoostOff = "off";
    // Currency, items E, C, D, B and A, and the item total, in that order.
    static constexpr const char* kCounterKeys[7] = {"currency_total", "items_e", "items_c",    "items_d",
                                                    "items_b",        "items_a", "items_total"};
    // Every number is written through this pattern.
    static constexpr const char* kNumberFormat = "%d";

    static void ReportCurrencyChange(System::String* text, int32_t amount);
    ZZ_METHOD(ReportCurrencyChange);
    static void ReportResourceChange(System::String* first, System::String* second, int32_t amount);
    ZZ_METHOD(ReportResourceChange);
    // An item amount change as the screens report it: the resource change of the item's key
    // from the source.
    static void LogItemChange(System::String* itemKey, System::String* source, int32_t amount)
    {
        ReportResourceChange(itemKey, source, amount);
    }
    ZZ_METHOD(LogItemChange);
    static void LogResourceEvent(Parameters* parameters);
    ZZ_METHOD(LogResourceEvent);
    static void LogProgressEvent(Parameters* parameters);
    ZZ_METHOD(LogProgressEvent);
    static void LogCounters();
    ZZ_METHOD(LogCounters);
    // The purchase event with the caller's parameters (no counters follow).
    static void LogPurchase(Parameters* parameters);
    ZZ_METHOD(LogPurchase);

    static System::String* FormatNumber(int32_t value);

private:
    static bool Enabled();
    static void AddStateAndLevel(Parameters* parameters);
};
