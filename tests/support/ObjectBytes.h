#pragma once
// Serialized bytes of an object or a transferable value (memory mode) and reading them
// back, plus the type tree of an object as text. The write expects the stream to finish.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Object;
class StreamedBinaryRead;
class StreamedBinaryWrite;

std::vector<uint8_t> WriteTransferBytes(const std::function<void(StreamedBinaryWrite&)>& write, uint32_t flags = 0);
// Returns the number of bytes the read consumed.
uint32_t ReadTransferBytes(const std::vector<uint8_t>& bytes, const std::function<void(StreamedBinaryRead&)>& read,
                           uint32_t flags = 0);

std::vector<uint8_t> WriteObjectBytes(Object& object, uint32_t flags = 0);
uint32_t ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags = 0);

// A value with a member template Transfer (the caller includes the transfer headers).
template <class T> std::vector<uint8_t> WriteValueBytes(T& value, uint32_t flags = 0)
{
    return WriteTransferBytes([&value](StreamedBinaryWrite& transfer) { value.Transfer(transfer); }, flags);
}

template <class T> uint32_t ReadValueBytes(T& value, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
{
    return ReadTransferBytes(bytes, [&value](StreamedBinaryRead& transfer) { value.Transfer(transfer); }, flags);
}

// The type tree of an object as "name:type" lines, two spaces of indent a level.
std::string DescribeTypeTree(Object& object);
// The nodes under the root as "name:type" lines, depth first, two spaces of indent a level
// below the top; withFlags appends "/<meta flags>" without the alignment flags.
std::vector<std::string> DescribeTypeTreeNodes(Object& object, bool withFlags = false);
