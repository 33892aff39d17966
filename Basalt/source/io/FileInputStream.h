#pragma once
// Reads a file through the C library's buffered files.

#include "Basalt/source/io/InputStream.h"

namespace io
{
class FileInputStream : public InputStream
{
public:
    // Throws io::IOException when the file cannot be opened.
    explicit FileInputStream(const std::string& path);
    ~FileInputStream() override;

    int read(void* buffer, int count) override;
    int skip(int count) override;
    bool seek(int offset, int whence) override;
    int available() override;
    std::string getName() override;

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};
} // namespace io
