#include "source/talmor/core/HttpDataWriter.h"

#include "Basalt/source/lang/Log.h"

#include <exception>

namespace bml
{

unsigned long HttpDataWriter::writeFunc(const char* data, unsigned long length)
{
    try
    {
        stream->write(data, static_cast<int>(length));
        bytesWritten += static_cast<int>(length);
        return length;
    }
    catch (const std::exception& e)
    {
        lang::log::log("HttpDataWriter", "core/HttpClient", "writeFunc", __LINE__, lang::log::LEVEL_ERROR, "Write failed: %s",
                       e.what());
        return 0;
    }
}

} // namespace bml
