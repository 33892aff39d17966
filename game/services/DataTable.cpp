/*
 * Holds records by identifier in memory, filled from a JSON asset the first time they are needed.
 * Reads and writes go through Records, which triggers Load while the map is still null. Changes
 * made by SetRecord live only in that map; nothing here writes them back to the asset.
 */
#include "game/services/DataTable.h"

#include "game/savedata/DebugUtil.h"
#include "game/savedata/Json.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// A member that is absent or not a boxed double reads as 0, so a malformed entry still yields a
// record.
double NumberOf(JsonTable* entry, const char* member)
{
    System::Object* value = nullptr;
    if (!entry->TryGetValue(Managed::NewString(member), value) || !Managed::IsInstance<double>(value))
        return 0.0;
    return Managed::UnboxValue<double>(value);
}

bool FlagOf(JsonTable* entry, const char* member)
{
    System::Object* value = nullptr;
    if (!entry->TryGetValue(Managed::NewString(member), value) || !Managed::IsInstance<bool>(value))
        return false;
    return Managed::UnboxValue<bool>(value);
}
} // namespace

DataTable::RecordTable* DataTable::Records()
{
    if (records == nullptr)
        Load();
    return records;
}

void DataTable::Load()
{
    // Assigned before anything can fail: after an error the map is empty but not null, so later
    // lookups do not repeat the load and its log line. Calling Load again discards records set
    // since the previous load.
    records = RecordTable::New();
    if (!ZozezEngine::IsAlive(m_Data))
    {
        DebugUtil::LogError(Managed::NewString("DataTable: no data asset"));
        return;
    }
    JsonTable* table = Json::DecodeTable(m_Data->get_text());
    if (table == nullptr)
    {
        DebugUtil::LogError(Managed::NewString("DataTable: the data asset is not a JSON object"));
        return;
    }
    table->ForEach(
        [this](System::String* key, System::Object* value)
        {
            auto* entry = Managed::As<JsonTable>(value);
            // An entry that is not a JSON object is skipped, which makes its identifier unknown to
            // GetThreshold.
            if (entry == nullptr)
                return;
            DataRecord record{};
            record.value = NumberOf(entry, "value");
            record.debugValue = NumberOf(entry, "debugValue");
            record.flag = FlagOf(entry, "flag");
            records->set_Item(key, record);
        });
}

// Returns a copy, so a caller that changes it must pass it back to SetRecord.
DataRecord DataTable::TryGetRecord(System::String* key)
{
    DataRecord record{};
    if (key != nullptr)
        Records()->TryGetValue(key, record);
    return record;
}

void DataTable::SetRecord(System::String* key, DataRecord record)
{
    Records()->set_Item(key, record);
}

int32_t DataTable::GetThreshold(System::String* id)
{
    DataRecord record{};
    // Asks the map directly because TryGetRecord's cleared record would look like a real threshold
    // of 0.
    if (id == nullptr || !Records()->TryGetValue(id, record))
    {
        auto* error = Managed::New<DataTableException>();
        error->m_Message = Managed::NewString((kUnknownIdText + (id != nullptr ? Managed::ToUtf8(id) : "")).c_str());
        Managed::Raise(error);
    }
    // With value 2.9 and debugValue 1, a release build answers 2 and a debug build 1.
    return static_cast<int32_t>(DebugUtil::IsDebugBuild() ? record.debugValue : record.value);
}
