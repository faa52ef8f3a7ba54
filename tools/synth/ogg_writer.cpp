/*
 * Encodes a mono sample buffer to an Ogg Vorbis file. Samples enter the analysis state in chunks
 * and come out as blocks, then packets, then pages, and each stage is drained before more samples
 * go in. Encoder owns the library's state, so an early return still releases it.
 */
#include "tools/synth/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

namespace synth {

namespace {

// The encoder's state, released in every way out.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once dsp, block and stream are initialised; the destructor clears those three only then,
    // as a refused quality returns before they exist.
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // Tears down in the reverse order of setup: block depends on dsp, and dsp on info, so info
    // goes last.
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

void Put(std::ofstream& out, const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

bool WriteOgg(const std::filesystem::path& path, const Sound& sound, float quality, std::uint32_t serial,
              std::string* error) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, kRate, quality) != 0) {
        if (error) *error = "the Vorbis encoder does not take quality " + std::to_string(quality);
        return false;
    }
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    // The mask keeps the serial non-negative as an int: 0x80000001 becomes 1.
    ogg_stream_init(&e.stream, static_cast<int>(serial & 0x7FFFFFFF));
    e.analysing = true;

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot open " + path.string() + " for writing";
        return false;
    }
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentPacket);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The headers end a page of their own, so that the sound starts on a fresh one.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        Put(out, page);

    const std::vector<float>& samples = sound.samples();
    constexpr std::size_t kChunk = 4096;
    // 10000 samples go in as 4096, 4096, 1808 and then 0. An empty sound goes straight to the
    // closing 0.
    for (std::size_t at = 0;; at += kChunk) {
        const std::size_t n = at < samples.size() ? std::min(kChunk, samples.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                buffer[0][i] = std::clamp(samples[at + i], -1.0f, 1.0f);
        }
        // Zero samples ends the stream.
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) != 0) {
                ogg_stream_packetin(&e.stream, &packet);
                // Pageout gives up full pages only; what is left waits for the flush after the
                // loop.
                while (ogg_stream_pageout(&e.stream, &page) != 0)
                    Put(out, page);
            }
        }
        // Leaves only after the drain above, because the closing call releases the last blocks.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&e.stream, &page) != 0)
        Put(out, page);
    return Finish(out, path, error);
}

}  // namespace synth
