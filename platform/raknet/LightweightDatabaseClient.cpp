/*
 * Builds table requests as bit streams and hands them to the peer for one server. Each request
 * starts with its message identifier and returns false at once when no peer is set; otherwise the
 * result is that of Send. All requests go out reliable and ordered on channel 0, so an update sent
 * before a query to the same server is also delivered before it.
 */
#include "platform/raknet/LightweightDatabaseClient.h"

#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"
#include "platform/raknet/StringCompressor.h"

#include <cstring>

namespace RakNet
{
// Copies three bytes, so the caller's array need not outlive the call. Queries and row updates
// sent afterwards carry them; RemoveRow does not.
void LightweightDatabaseClient::SetProtocolPrefix(const uint8_t prefix[3])
{
    std::memcpy(m_Prefix, prefix, 3);
}

bool LightweightDatabaseClient::QueryTable(const char* tableName, const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream out;
    out.Write(uint8_t(ID_DATABASE_QUERY_REQUEST));
    out.Write(reinterpret_cast<const char*>(m_Prefix), 3);
    StringCompressor::Instance()->EncodeString(tableName, 32, &out);
    out.Write0();
    out.Write(uint8_t(0));
    out.Write(uint8_t(0));
    out.Write(uint8_t(0));
    return m_Peer->Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

// The cells pointer is not touched when cellCount is 0.
bool LightweightDatabaseClient::UpdateRow(const char* tableName, uint8_t updateMode, bool hasRowId, uint32_t rowId,
                                          const DatabaseCellUpdate* cells, uint8_t cellCount,
                                          const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream out;
    out.Write(uint8_t(ID_DATABASE_UPDATE_ROW));
    out.Write(reinterpret_cast<const char*>(m_Prefix), 3);
    StringCompressor::Instance()->EncodeString(tableName, 32, &out);
    out.Write0();
    out.Write(updateMode);
    // The flag bit tells the reader whether a 32-bit row identifier follows; without it the cell
    // count comes next.
    out.Write(hasRowId);
    if (hasRowId)
        out.Write(rowId);
    out.Write(cellCount);
    for (uint8_t i = 0; i < cellCount; ++i)
    {
        StringCompressor::Instance()->EncodeString(cells[i].columnName, 64, &out);
        // The type must precede the value, because WriteCellValue chooses the encoding by it but
        // does not record it.
        out.Write(cells[i].columnType);
        WriteCellValue(out, cells[i].cellValue, cells[i].columnType);
    }
    return m_Peer->Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool LightweightDatabaseClient::RemoveRow(const char* tableName, uint32_t rowId, const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream out;
    out.Write(uint8_t(ID_DATABASE_REMOVE_ROW));
    StringCompressor::Instance()->EncodeString(tableName, 32, &out);
    out.Write0();
    out.Write(rowId);
    return m_Peer->Send(&out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}
} // namespace RakNet
