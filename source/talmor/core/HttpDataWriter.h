#pragma once
// bml::HttpDataWriter: the write callback that streams an HTTP body into a file and counts
// the bytes. A failed write is logged and returns 0, which aborts the transfer.

#include "Basalt/source/io/InputStream.h"
#include "Basalt/source/lang/Object.h"

namespace bml
{

struct HttpDataWriter
{
    lang::Ptr<io::OutputStream> stream;
    int bytesWritten = 0;

    unsigned long writeFunc(const char* data, unsigned long length);
};

} // namespace bml
