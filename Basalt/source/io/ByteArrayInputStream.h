#pragma once
// An input stream over bytes held in memory.

#include "Basalt/source/io/InputStream.h"

#include <vector>

namespace io
{
class ByteArrayInputStream : public InputStream
{
public:
    // Takes the whole remaining content and the name of the source.
    explicit ByteArrayInputStream(InputStream& source);

    int read(void* buffer, int count) override;
    int skip(int count) override;
    // Clamps the position to the data; always true.
    bool seek(int offset, int whence) override;
    int available() override;
    std::string getName() override;

private:
    std::vector<unsigned char> m_Data;
    std::string m_Name;
    int32_t m_Position = 0;
};
} // namespace io
