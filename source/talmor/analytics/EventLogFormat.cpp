#include "source/talmor/analytics/EventLogFormat.h"

#include "platform/foundation/Gzip.h"

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <memory>

namespace bml
{
namespace analytics
{
namespace
{
// The embedded-message field of each message kind, by type name (0 for none).
struct NestedField
{
    const char* typeName;
    uint32_t field;
    const char* nestedType;
};
constexpr NestedField kNestedFields[] = {
    {"bml.analytics.StoredLogs", 1, "bml.analytics.EventLog"},
    {"bml.analytics.EventLog", 2, "bml.analytics.Event"},
    {"bml.analytics.Event", 3, "bml.analytics.Parameter"},
};

const NestedField* nestedFieldOf(const std::string& typeName)
{
    for (const NestedField& nested : kNestedFields)
        if (typeName == nested.typeName)
            return &nested;
    return nullptr;
}

bool readVarint(const std::string& bytes, size_t& at, uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7)
    {
        const auto byte = static_cast<uint8_t>(bytes[at++]);
        value |= uint64_t(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

void writeVarint(std::string& out, uint64_t value)
{
    for (; value >= 0x80; value >>= 7)
        out += static_cast<char>((value & 0x7f) | 0x80);
    out += static_cast<char>(value);
}

// Copies the whole fields of a message's bytes to out, up to the first damage (a field cut
// short, an unknown wire type). An embedded message of a known kind is itself copied
// field by field, so one damaged inside keeps its whole fields and ends the copy there.
// True when every byte was a whole field.
bool copyWholeFields(const std::string& bytes, const std::string& typeName, std::string& out, int depth = 0)
{
    const NestedField* nested = nestedFieldOf(typeName);
    size_t at = 0;
    while (at < bytes.size())
    {
        const size_t start = at;
        uint64_t tag = 0;
        if (!readVarint(bytes, at, tag) || tag > 0xffffffffu || (tag >> 3) == 0)
            return false;
        const uint32_t wireType = uint32_t(tag & 7);
        uint64_t length = 0;
        switch (wireType)
        {
        case 0:
            if (!readVarint(bytes, at, length))
                return false;
            break;
        case 1:
        case 5:
        {
            const size_t width = wireType == 1 ? 8 : 4;
            if (bytes.size() - at < width)
                return false;
            at += width;
            break;
        }
        case 2:
        {
            if (!readVarint(bytes, at, length))
                return false;
            const bool cut = length > bytes.size() - at;
            const size_t available = cut ? bytes.size() - at : size_t(length);
            if (nested != nullptr && (tag >> 3) == nested->field && depth < 8)
            {
                std::string inner;
                const bool whole = copyWholeFields(bytes.substr(at, available), nested->nestedType, inner, depth + 1);
                // A damaged element stays with the whole fields it has; one with none goes.
                if (!inner.empty() || (whole && !cut))
                {
                    writeVarint(out, tag);
                    writeVarint(out, inner.size());
                    out += inner;
                }
                if (cut || !whole)
                    return false;
                at += available;
                continue;
            }
            if (cut)
                return false;
            at += available;
            break;
        }
        default:
            return false;
        }
        out.append(bytes, start, at - start);
    }
    return true;
}
} // namespace

std::string serializeCompressed(const google::protobuf::MessageLite& message)
{
    std::string plain;
    message.SerializePartialToString(&plain);
    return Foundation::GzipCompress(plain, logfile::kCompressionLevel);
}

bool parseCompressed(const std::string& bytes, google::protobuf::MessageLite& message)
{
    message.Clear();
    bool complete = true;
    const std::string plain = Foundation::GzipDecompress(bytes, &complete);
    // Damage keeps the whole fields before it and nothing half read, so what was read
    // writes back as it was read.
    std::string whole;
    const bool wholeFields = copyWholeFields(plain, message.GetTypeName(), whole);
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(whole.data()),
                                                 static_cast<int>(whole.size()));
    const bool merged = message.MergePartialFromCodedStream(&input) && input.ConsumedEntireMessage();
    if (!merged)
        message.Clear();
    const bool initialized = message.IsInitialized();
    if (!initialized)
    {
        // The runtime's own parse names the missing fields in its log; what was read stays.
        std::unique_ptr<google::protobuf::MessageLite> probe(message.New());
        probe->ParseFromString(whole);
    }
    return complete && wholeFields && merged && initialized;
}

bool parseCompressed(google::protobuf::io::CopyingInputStream& input, google::protobuf::MessageLite& message)
{
    std::string bytes;
    char buffer[16384];
    for (int count = input.Read(buffer, sizeof buffer); count > 0; count = input.Read(buffer, sizeof buffer))
        bytes.append(buffer, static_cast<size_t>(count));
    return parseCompressed(bytes, message);
}

std::string formatTimestamp(int64_t milliseconds)
{
    const int64_t seconds = milliseconds / 1000;
    const long long fraction = static_cast<long long>(milliseconds - seconds * 1000);
    char pattern[50];
    std::snprintf(pattern, sizeof pattern, "%%Y-%%m-%%dT%%H:%%M:%%S.%3.3lld%%z", fraction);
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return std::string();
    char text[50];
    const size_t length = std::strftime(text, sizeof text, pattern, &local);
    return std::string(text, length);
}

void toEventMessage(const lang::analytics::Event& event, int32_t clockOffsetSeconds, Event& message)
{
    message.Clear();
    message.set_name(event.name);
    message.set_time(formatTimestamp(event.time + static_cast<int64_t>(clockOffsetSeconds) * 1000));
    for (const auto& [key, value] : event.parameters)
    {
        Parameter* parameter = message.add_parameters();
        parameter->set_key(key);
        parameter->set_value(value);
    }
}

StringInputStream::StringInputStream(io::InputStream& stream)
{
    const std::vector<unsigned char> all = io::readAll(stream);
    m_Bytes.assign(all.begin(), all.end());
}

int StringInputStream::Read(void* buffer, int size)
{
    const size_t count = std::min(static_cast<size_t>(std::max(size, 0)), m_Bytes.size() - m_Position);
    std::copy_n(m_Bytes.data() + m_Position, count, static_cast<char*>(buffer));
    m_Position += count;
    return static_cast<int>(count);
}

int StringInputStream::Skip(int count)
{
    const size_t skipped = std::min(static_cast<size_t>(std::max(count, 0)), m_Bytes.size() - m_Position);
    m_Position += skipped;
    return static_cast<int>(skipped);
}

} // namespace analytics
} // namespace bml
