/*
 * Encodes interleaved samples with libvorbisenc and gathers the finished Ogg pages in a byte
 * vector. The three header packets go out first; the samples then pass in chunks through analysis,
 * bitrate management and the Ogg stream. A chunk of zero frames tells the encoder that the input
 * is over. The library state sits in one struct, whose destructor releases it on success and on
 * failure.
 */
#include "platform/soundkit/VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <cstring>

namespace SoundKit
{
namespace
{
void AppendPage(const ogg_page& page, std::vector<uint8_t>& out)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// info and comment are ready from construction, the other three only after the encoder accepts the
// layout. analysis records that, so the destructor does not clear states that were never set up.
struct EncoderState
{
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool analysis = false;
    EncoderState()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~EncoderState()
    {
        if (analysis)
        {
            // Cleared in the reverse order of setup, since the block refers to dsp and dsp refers
            // to info.
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};
} // namespace

bool EncodeVorbis(const int16_t* samples, uint64_t frames, uint32_t channels, uint32_t frequency, float quality,
                  std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    EncoderState state;
    if (channels < 1 || channels > 8 ||
        vorbis_encode_init_vbr(&state.info, long(channels), long(frequency), quality) != 0)
    {
        error = "the Vorbis encoder refuses this layout";
        return false;
    }
    vorbis_analysis_init(&state.dsp, &state.info);
    vorbis_block_init(&state.dsp, &state.block);
    // A fixed serial number keeps the output identical run to run.
    ogg_stream_init(&state.stream, 0x5a5a);
    state.analysis = true;

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&state.dsp, &state.comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&state.stream, &header);
    ogg_stream_packetin(&state.stream, &commentPacket);
    ogg_stream_packetin(&state.stream, &codebooks);
    ogg_page page;
    // Flushing forces the headers out even if they do not fill a page, so the audio begins on a
    // page of its own, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&state.stream, &page) != 0)
        AppendPage(page, out);

    constexpr uint64_t kChunk = 1024;
    uint64_t done = 0;
    bool finished = false;
    while (!finished)
    {
        // For 2500 frames the counts are 1024, 1024, 452 and then 0; empty input starts with 0.
        const uint64_t count = frames - done < kChunk ? frames - done : kChunk;
        if (count == 0)
        {
            vorbis_analysis_wrote(&state.dsp, 0);
        }
        else
        {
            // The encoder wants one float array per channel, so the samples are split up here and
            // scaled: -32768 becomes -1.0 and 16384 becomes 0.5.
            float** buffer = vorbis_analysis_buffer(&state.dsp, int(count));
            for (uint64_t f = 0; f < count; ++f)
                for (uint32_t c = 0; c < channels; ++c)
                    buffer[c][f] = float(samples[(done + f) * channels + c]) / 32768.0f;
            vorbis_analysis_wrote(&state.dsp, int(count));
            done += count;
        }
        // The encoder buffers its input, so a chunk may yield no block or several; the ready ones
        // are drained before more samples go in.
        while (vorbis_analysis_blockout(&state.dsp, &state.block) == 1)
        {
            vorbis_analysis(&state.block, nullptr);
            vorbis_bitrate_addblock(&state.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&state.dsp, &packet) != 0)
            {
                ogg_stream_packetin(&state.stream, &packet);
                while (ogg_stream_pageout(&state.stream, &page) != 0)
                {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        // With the input over, whatever the stream still holds is written out and the loop ends.
        if (count == 0 && !finished)
        {
            while (ogg_stream_flush(&state.stream, &page) != 0)
                AppendPage(page, out);
            finished = true;
        }
    }
    return true;
}

} // namespace SoundKit
