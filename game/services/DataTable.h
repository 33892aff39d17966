#pragma once
// DataTable: the game's table of records by identifier (achievement thresholds and the
// highest progress reported), read from a JSON text asset on first use:
//   { "<id>": { "value": 2.9, "debugValue": 1, "flag": true }, ... }
// (missing members are 0 and false). A threshold is the record's release value, or its
// debug value in a debug build, truncated towards zero; an unknown identifier raises
// DataTableException, the table's one error kind. Main thread.

#include "game/core/Singleton.h"
#include "managed/engine/Resources.h"

// One record: two 64-bit values (release and debug) and a flag.
struct DataRecord
{
    ZZ_STRUCT(DataRecord);

public:
    ZZ_FIELD(double, value);
    ZZ_FIELD(double, debugValue);
    ZZ_FIELD(bool, flag);
};

// The data table holds no record for an identifier.
class DataTableException : public System::Exception
{
    ZZ_CLASS(DataTableException, System::Exception);
};

class DataTable : public Singleton<DataTable>
{
    ZZ_CLASS(DataTable, Singleton<DataTable>);

public:
    using RecordTable = System::Collections::Generic::Dictionary<System::String*, DataRecord>;
    // Put before the identifier in the message of an unknown identifier's error.
    static constexpr const char* kUnknownIdText = "No data table record for id: ";

    // The JSON text of the records.
    ZZ_FIELD(ZozezEngine::TextAsset*, m_Data);
    ZZ_PRIVATE_FIELD(RecordTable*, records);

    // The record stored under the key, or a cleared record.
    DataRecord TryGetRecord(System::String* key);
    ZZ_METHOD(TryGetRecord);
    // Stores (or replaces) the record under the key.
    void SetRecord(System::String* key, DataRecord record);
    ZZ_METHOD(SetRecord);
    // The identifier's threshold for the running build; DataTableException when unknown.
    int32_t GetThreshold(System::String* id);
    ZZ_METHOD(GetThreshold);

    // Reads the text asset's records; a missing asset or unreadable text leaves the table
    // empty with a logged error.
    void Load();
    ZZ_METHOD(Load);

private:
    RecordTable* Records();
};
