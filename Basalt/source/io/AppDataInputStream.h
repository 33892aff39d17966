#pragma once
// Reads a file named relative to the application-data folder.

#include "Basalt/source/io/InputStream.h"

namespace io
{
class AppDataInputStream : public InputStream
{
public:
    // Throws io::IOException when the name leaves the folder or the file cannot be opened.
    explicit AppDataInputStream(const std::string& name);
    ~AppDataInputStream() override;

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
