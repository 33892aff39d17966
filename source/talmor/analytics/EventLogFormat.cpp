#include "source/talmor/analytics/EventLogFormat.h"

#include "platform/foundation/Gzip.h"

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace bml
{
namespace analytics
{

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
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(plain.data()),
                                                 static_cast<int>(plain.size()));
    const bool merged = message.MergePartialFromCodedStream(&input) && input.ConsumedEntireMessage();
    return complete && merged && message.IsInitialized();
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
