#pragma once
// The analytics event log on disk and on the wire: the four generated messages, the time
// text of an event, gzip-compressed serialization and the reader of "bml_analog.pb".
// Plain functions; any thread.

#include "Basalt/source/io/InputStream.h"
#include "Basalt/source/lang/Log.h"
#include "source/talmor/analytics/analyticsevents.pb.h"

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cstdint>
#include <string>

namespace bml
{
namespace analytics
{

// Names of this area, in one place.
namespace logfile
{
constexpr const char* kFileName = "bml_analog.pb";
constexpr const char* kService = "collector";
constexpr const char* kVersion = "1.0";
constexpr const char* kPath = "events";
constexpr const char* kTag = "Analytics::EventDispatcher";
constexpr int kCompressionLevel = 9;
} // namespace logfile

// The message serialized, then gzip framing at level 9.
std::string serializeCompressed(const google::protobuf::MessageLite& message);

// Clears the message and merges what can be read of gzip (or zlib) data into it. False
// when the data or the message bytes are damaged or a required field is missing (which the
// protobuf runtime reports in its own log); the whole fields read before the damage stay in
// the message (a damaged log or event keeps its whole events or parameters), nothing read
// only in part. Zero bytes read as an empty message.
bool parseCompressed(const std::string& bytes, google::protobuf::MessageLite& message);
// The same for what the stream reads to its end.
bool parseCompressed(google::protobuf::io::CopyingInputStream& input, google::protobuf::MessageLite& message);

// Local time of milliseconds since 1970, as 2015-10-13T14:05:09.007+0300.
std::string formatTimestamp(int64_t milliseconds);

// Fills message from the framework's event: name, time text of time + offset seconds, and
// the parameters in key order.
void toEventMessage(const lang::analytics::Event& event, int32_t clockOffsetSeconds, Event& message);

// Reads a framework stream whole, then serves it to the protobuf runtime.
class StringInputStream : public google::protobuf::io::CopyingInputStream
{
public:
    explicit StringInputStream(io::InputStream& stream);
    int Read(void* buffer, int size) override;
    int Skip(int count) override;

private:
    std::string m_Bytes;
    size_t m_Position = 0;
};

} // namespace analytics
} // namespace bml
