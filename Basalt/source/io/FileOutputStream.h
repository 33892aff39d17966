#pragma once
// Creates or truncates a file and writes it through the C library's buffered files.

#include "Basalt/source/io/InputStream.h"

namespace io
{
class FileOutputStream : public OutputStream
{
public:
    // Throws io::IOException when the file cannot be opened.
    explicit FileOutputStream(const std::string& path);
    ~FileOutputStream() override;

    // Throws io::IOException unless every byte was written.
    void write(const void* data, int count) override;
    std::string getName() override;

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};
} // namespace io
