#pragma once
// Writes a file named relative to the application-data folder through "<name>.tmp"; the
// real file is replaced only when the last reference goes and every write, the flush and
// the sync succeeded. A failed step leaves the old file as it was.

#include "Basalt/source/io/InputStream.h"

#include <cstdint>

namespace io
{
class AppDataOutputStream : public OutputStream
{
public:
    // Throws io::IOException when the name leaves the folder or the temporary file cannot be
    // opened.
    explicit AppDataOutputStream(const std::string& name);
    ~AppDataOutputStream() override;

    // Throws io::IOException unless every byte was written; the stream is then broken.
    void write(const void* data, int count) override;
    std::string getName() override;

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};

// With createFolders 1 the name's parent folder is created first.
lang::Ptr<AppDataOutputStream> openAppDataOutput(const std::string& name, int32_t createFolders);
inline lang::Ptr<AppDataOutputStream> openAppDataOutputStream(const std::string& name, bool createFolders)
{
    return openAppDataOutput(name, createFolders ? 1 : 0);
}
} // namespace io
