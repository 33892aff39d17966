#pragma once
// StringCompressor: texts as a Huffman code over a fixed byte-frequency table that
// favours English text: a 16-bit big-endian character count, a 32-bit big-endian bit
// count, then the code bits. Stateless after the first use; any thread.

#include <cstddef>
#include <string>

namespace RakNet
{
class BitStream;

class StringCompressor
{
public:
    static StringCompressor* Instance();

    // Writes at most maxCharsToWrite - 1 characters of text (0 = no limit) up to its
    // first zero byte.
    void EncodeString(const char* text, size_t maxCharsToWrite, BitStream* output);
    void EncodeString(const std::string& text, size_t maxCharsToWrite, BitStream* output);
    // Reads one string into output (always zero-terminated, at most maxCharsToRead bytes
    // with the terminator). False on a short or malformed stream; output is then "".
    bool DecodeString(char* output, size_t maxCharsToRead, BitStream* input);
    bool DecodeString(std::string& output, size_t maxCharsToRead, BitStream* input);

private:
    StringCompressor();
    struct Code
    {
        uint32_t bits;
        uint8_t length;
    };
    Code m_Codes[256];
    // Decoding tree: node i has children m_Tree[i][0/1]; values >= 256 are inner nodes + 256.
    int m_Tree[511][2];
    int m_Root;
};
} // namespace RakNet
