#pragma once
// LightweightDatabaseClient: writes the lightweight database's queries and row updates
// to a server (the master server keeps one table per game type). Owner thread.

#include "platform/raknet/DataTable.h"
#include "platform/raknet/PluginInterface2.h"

namespace RakNet
{
struct DatabaseCellUpdate
{
    DataStructures::Table::Cell cellValue;
    uint8_t columnType = DataStructures::Table::NUMERIC;
    char columnName[65] = "";
};

class LightweightDatabaseClient : public PluginInterface2
{
public:
    // The bytes written after the id of queries and updates.
    void SetProtocolPrefix(const uint8_t prefix[3]);
    // [75][prefix][table][no password bit][0 columns][0 filters][0 row identifiers]
    bool QueryTable(const char* tableName, const SystemAddress& server);
    // [76][prefix][table][no password bit][mode][has id bit (+uint32)][count][cells]
    bool UpdateRow(const char* tableName, uint8_t updateMode, bool hasRowId, uint32_t rowId,
                   const DatabaseCellUpdate* cells, uint8_t cellCount, const SystemAddress& server);
    // [77][table][no password bit][uint32 row identifier]
    bool RemoveRow(const char* tableName, uint32_t rowId, const SystemAddress& server);

private:
    uint8_t m_Prefix[3] = {2, 0, 0};
};
} // namespace RakNet
