/*
 * Runs zlib's streaming interface over whole strings. Compression writes straight into a string
 * sized in advance, while decompression, which cannot know its output size, gathers 64 KiB pieces
 * and keeps those it got before an error.
 */
#include "platform/foundation/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace Foundation
{

std::string GzipCompress(const std::string& bytes, int level)
{
    z_stream stream{};
    // 15 window bits + 16: gzip framing instead of zlib's.
    if (deflateInit2(&stream, std::clamp(level, 0, 9), Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    std::string out;
    // deflateBound covers the worst case for one finishing call, so the growth step in the loop is
    // only a fallback.
    out.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int status = Z_OK;
    while (status == Z_OK)
    {
        if (stream.avail_out == 0)
        {
            const size_t used = out.size();
            out.resize(used * 2);
            // Resizing may move the string, so the output pointer is taken afresh.
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            stream.avail_out = static_cast<uInt>(out.size() - used);
        }
        status = deflate(&stream, Z_FINISH);
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string GzipDecompress(const std::string& bytes, bool* complete, size_t maxOutput)
{
    if (complete != nullptr)
        *complete = true;
    std::string out;
    if (bytes.empty())
        return out;
    z_stream stream{};
    // 15 window bits + 32: detect gzip or zlib framing from the header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
    {
        if (complete != nullptr)
            *complete = false;
        return out;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    char buffer[64 * 1024];
    int status = Z_OK;
    bool ok = false;
    while (true)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        // The piece that would pass the cap is cut and ok stays false. With maxOutput 100000, a
        // full first piece adds 65536 bytes and the second only 34464.
        if (out.size() + produced > maxOutput)
        {
            out.append(buffer, maxOutput - out.size());
            break;
        }
        out.append(buffer, produced);
        if (status == Z_STREAM_END)
        {
            ok = true;
            break;
        }
        // Input that runs out before the end mark stops here, because another call could make no
        // progress.
        if (status != Z_OK || (stream.avail_in == 0 && produced == 0))
            break;
    }
    inflateEnd(&stream);
    if (complete != nullptr)
        *complete = ok;
    return out;
}

} // namespace Foundation
