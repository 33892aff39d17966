/*
 * Builds one fixed Huffman tree from built-in byte weights and uses it both ways: the constructor
 * derives a code table for encoding and keeps the tree for decoding. The tree is not sent with a
 * text, so both ends must build the same one; changing a weight or the merge order makes texts
 * encoded before unreadable. After construction the tables are only read.
 */
#include "platform/raknet/StringCompressor.h"

#include "platform/raknet/BitStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <queue>
#include <vector>

namespace RakNet
{
namespace
{
// Relative weights of bytes in the texts that travel (names, chat, comments).
uint32_t FrequencyOf(int c)
{
    static const char kCommon[] = "etaoinshrdlucmfwypvbgkqjxz";
    if (c == ' ')
        return 2000;
    // strchr also matches the terminator, hence the test for 0. Weights drop by 40 per position:
    // 'e' gets 1200, 't' 1160, 'z' 200.
    if (const char* p = std::strchr(kCommon, c); p != nullptr && c != 0)
        return 1200 - uint32_t(p - kCommon) * 40;
    if (c >= 'A' && c <= 'Z')
        return 120;
    if (c >= '0' && c <= '9')
        return 150;
    if (c == '.' || c == ',' || c == '_' || c == '-' || c == ':' || c == '/')
        return 80;
    if (c >= 32 && c < 127)
        return 20;
    return 1;
}
} // namespace

StringCompressor* StringCompressor::Instance()
{
    static StringCompressor instance;
    return &instance;
}

StringCompressor::StringCompressor()
{
    struct Node
    {
        uint64_t weight;
        int index;
        // Ties go to the lower index, so the merge order does not depend on the heap's
        // implementation: bytes 0 and 1, both of weight 1, merge first, as node 256.
        bool operator>(const Node& o) const { return weight != o.weight ? weight > o.weight : index > o.index; }
    };
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
    for (int c = 0; c < 256; ++c)
        heap.push({FrequencyOf(c), c});
    int next = 256;
    while (heap.size() > 1)
    {
        Node a = heap.top();
        heap.pop();
        Node b = heap.top();
        heap.pop();
        m_Tree[next - 256][0] = a.index;
        m_Tree[next - 256][1] = b.index;
        heap.push({a.weight + b.weight, next});
        ++next;
    }
    // The 255 merges used indices 256 to 510, so the root is 510.
    m_Root = heap.top().index;
    // Codes by walking the tree.
    struct Item
    {
        int node;
        uint32_t bits;
        uint8_t length;
    };
    std::vector<Item> stack{{m_Root, 0, 0}};
    while (!stack.empty())
    {
        Item it = stack.back();
        stack.pop_back();
        if (it.node < 256)
        {
            m_Codes[it.node] = {it.bits, it.length};
            continue;
        }
        for (int side = 0; side < 2; ++side)
            stack.push_back({m_Tree[it.node - 256][side], (it.bits << 1) | uint32_t(side), uint8_t(it.length + 1)});
    }
}

void StringCompressor::EncodeString(const char* text, size_t maxCharsToWrite, BitStream* output)
{
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (maxCharsToWrite > 0)
        length = std::min(length, maxCharsToWrite - 1);
    length = std::min<size_t>(length, 0xFFFF);
    // Buffered separately because the bit count goes out before the code.
    BitStream code;
    for (size_t i = 0; i < length; ++i)
    {
        const Code& c = m_Codes[uint8_t(text[i])];
        for (int b = c.length - 1; b >= 0; --b)
            code.Write(((c.bits >> b) & 1u) != 0);
    }
    output->Write(uint16_t(length));
    output->Write(code.GetNumberOfBitsUsed());
    output->WriteBits(code.GetData(), code.GetNumberOfBitsUsed(), false);
}

void StringCompressor::EncodeString(const std::string& text, size_t maxCharsToWrite, BitStream* output)
{
    EncodeString(text.c_str(), maxCharsToWrite, output);
}

bool StringCompressor::DecodeString(std::string& output, size_t maxCharsToRead, BitStream* input)
{
    output.clear();
    uint16_t count = 0;
    uint32_t bits = 0;
    if (!input->Read(count) || !input->Read(bits) || bits > input->GetNumberOfUnreadBits())
        return false;
    uint32_t end = input->GetReadOffset() + bits;
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        int node = m_Root;
        while (node >= 256)
        {
            bool bit = false;
            // Other fields may follow this string in the stream, so the walk must stop at end and
            // not only when a read fails.
            if (input->GetReadOffset() >= end || !input->ReadBit(bit))
            {
                ok = false;
                break;
            }
            node = m_Tree[node - 256][bit ? 1 : 0];
        }
        if (!ok)
            break;
        // Characters past the limit are still decoded but dropped: a limit of 5 keeps four,
        // leaving room for a terminator.
        if (maxCharsToRead == 0 || output.size() + 1 < maxCharsToRead)
            output.push_back(char(node));
    }
    // Done on failure too, so the caller's next read starts after this string, whatever the walk
    // consumed.
    input->SetReadOffset(end);
    if (!ok)
        output.clear();
    return ok;
}

bool StringCompressor::DecodeString(char* output, size_t maxCharsToRead, BitStream* input)
{
    std::string text;
    bool ok = DecodeString(text, maxCharsToRead, input);
    // A limit of 0 leaves the buffer untouched; the string is still consumed and checked.
    if (maxCharsToRead > 0)
    {
        size_t n = std::min(text.size(), maxCharsToRead - 1);
        std::memcpy(output, text.data(), n);
        output[n] = 0;
    }
    return ok;
}
} // namespace RakNet
