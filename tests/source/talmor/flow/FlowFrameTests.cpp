// The flow router's bytes: frames and their headers, the control messages' worked
// encodings, and what a parser makes of odd input.

#include "source/talmor/flow/FlowFrame.h"

#include "source/talmor/flow/FlowControlMessage.pb.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

namespace control = com::talmor::ds::flowrouter::message::control;
using bml::flow::FrameHeader;
using bml::flow::FrameType;
using Bytes = std::vector<uint8_t>;

template <class Message> Bytes Encode(const Message& message)
{
    // The buffer gets exactly the encoded size, so whole-vector comparisons also catch a missing
    // or extra byte; a message with nothing set gives an empty vector.
    Bytes bytes(message.ByteSizeLong());
    message.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

TEST(FlowFrame, WorkedEncodings)
{
    control::ResponseMessage response;
    response.set_code(control::SUCCESS);
    response.set_request_type(3);
    // 0x08 is field 1 as a varint (1 << 3 | 0) and 0x10 is field 2. The code's value 0 is still
    // written because it was set explicitly.
    EXPECT_EQ(Encode(response), (Bytes{0x08, 0x00, 0x10, 0x03}));
    // Version 1, type 4, two reserved bytes, then a four-byte length of 4 that counts the payload
    // without the 8 header bytes.
    EXPECT_EQ(bml::flow::buildFrame(FrameType::Response, Encode(response)),
              (Bytes{0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x08, 0x00, 0x10, 0x03}));

    control::SetRecipientsRequestMessage recipients;
    EXPECT_TRUE(Encode(recipients).empty());
    recipients.add_recipients(0);
    recipients.add_recipients(2);
    // Unpacked form: the tag 0x08 comes before each element, and an element of 0 is kept.
    EXPECT_EQ(Encode(recipients), (Bytes{0x08, 0x00, 0x08, 0x02}));

    EXPECT_EQ(bml::flow::buildFrame(FrameType::Ping, Encode(control::PingRequestMessage())),
              (Bytes{0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    control::HandshakeRequestMessage handshake;
    handshake.set_session_id("");
    EXPECT_EQ(Encode(handshake), (Bytes{0x0A, 0x00}));

    // The type name the runtime reports carries the package.
    EXPECT_EQ(response.GetTypeName(), "com.talmor.ds.flowrouter.message.control.ResponseMessage");
}

TEST(FlowFrame, HeaderLengthIsBigEndianAndOddFieldsAreKept)
{
    // Version 7, type 1, reserved 0xABCD, length 00 00 01 00. Read in the wrong byte order, that
    // length would be 65536 instead of 256.
    const Bytes raw{0x07, 0x01, 0xAB, 0xCD, 0x00, 0x00, 0x01, 0x00};
    const FrameHeader header = FrameHeader::read(raw.data());
    EXPECT_EQ(header.length, 256u);
    EXPECT_EQ(header.version, 7);
    EXPECT_EQ(header.reserved, 0xABCD);
    Bytes written(8);
    header.write(written.data());
    EXPECT_EQ(written, raw);
}

TEST(FlowFrame, ParsingRefusesCodesOutOfRangeAndReadsPackedOrPlainValues)
{
    // code 7, request type 0: the code is not taken and the required field counts as missing.
    control::ResponseMessage response;
    const Bytes seven{0x08, 0x07, 0x10, 0x00};
    EXPECT_FALSE(response.ParseFromArray(seven.data(), static_cast<int>(seven.size())));
    EXPECT_EQ(response.code(), 0);

    // Field 2 appears twice under its varint tag 0x10, once for 5 and once for 6.
    const Bytes plain{0x08, 0x02, 0x10, 0x05, 0x10, 0x06};
    // The same values in one length-delimited run: tag 0x12 (2 << 3 | 2), length 2, then 5 and 6.
    const Bytes packed{0x08, 0x02, 0x12, 0x02, 0x05, 0x06};
    for (const Bytes& bytes : {plain, packed})
    {
        control::JoinFlowNotificationMessage notice;
        ASSERT_TRUE(notice.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_EQ(notice.participant(), 2);
        EXPECT_EQ(notice.values_size(), 2);
    }
    control::SetRecipientsRequestMessage recipients;
    const Bytes packedRecipients{0x0A, 0x02, 0x00, 0x02};
    ASSERT_TRUE(recipients.ParseFromArray(packedRecipients.data(), static_cast<int>(packedRecipients.size())));
    EXPECT_EQ(recipients.recipients(1), 2);
}

TEST(FlowFrame, ProtocReadsOurPayloads)
{
    control::ResponseMessage response;
    response.set_code(control::REFUSED);
    response.set_request_type(0);
    response.set_message("full");
    const std::string path = MakeTestTempDir("flow-frame") + "/flow_response.bin";
    {
        // The inner scope closes the stream, which flushes the bytes to disk before protoc opens
        // the file.
        std::ofstream file(path, std::ios::binary);
        const Bytes bytes = Encode(response);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Raw decoding uses no schema, so the output shows field numbers instead of names.
    FILE* pipe = ::popen(("protoc --decode_raw < " + path).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        text += buffer;
    // popen succeeds once the shell starts, so a protoc that is not installed shows up here as a
    // non-zero exit status.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(text, "1: 3\n2: 0\n3: \"full\"\n");
}

} // namespace
