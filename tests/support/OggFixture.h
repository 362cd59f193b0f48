#pragma once

// Ogg Vorbis files made in memory by the reference encoder (libvorbisenc, with libogg's paging),
// for tests and benchmarks of the sound bounds: a short clip of silence, optionally with one of
// its audio packets repeated many times and the last page claiming a length of its own, the way
// a hostile file holds hours of sound while its header says a few seconds.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct OggPlan {
  long rate = 8000;
  int channels = 1;
  double seconds = 0.5;
  // Extra copies of one audio packet after the encoded ones.
  uint64_t repeats = 0;
  // The granule position of the last page (the length a reader of the header sees), in frames.
  std::optional<int64_t> claimedFrames;
  // A second logical stream's page at the end.
  bool secondStream = false;
};

inline std::string MakeOgg(const OggPlan& plan) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, plan.channels, plan.rate, 0.0f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);

  struct Packet {
    std::string bytes;
    int64_t granule;
  };
  std::vector<Packet> headers;
  {
    ogg_packet p[3];
    vorbis_analysis_headerout(&dsp, &comment, &p[0], &p[1], &p[2]);
    for (const ogg_packet& h : p)
      headers.push_back(
          {std::string(reinterpret_cast<const char*>(h.packet), static_cast<size_t>(h.bytes)), 0});
  }
  std::vector<Packet> audio;
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet p;
      while (vorbis_bitrate_flushpacket(&dsp, &p) == 1)
        audio.push_back({std::string(reinterpret_cast<const char*>(p.packet), static_cast<size_t>(p.bytes)),
                         p.granulepos});
    }
  };
  const long frames = static_cast<long>(plan.seconds * static_cast<double>(plan.rate));
  for (long done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<long>(1024, frames - done));
    float** buffer = vorbis_analysis_buffer(&dsp, n);
    for (int c = 0; c < plan.channels; ++c)
      for (int i = 0; i < n; ++i) buffer[c][i] = 0.0f;
    vorbis_analysis_wrote(&dsp, n);
    done += n;
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);
  drain();

  std::string out;
  ogg_stream_state stream;
  ogg_stream_init(&stream, 7);
  auto emit = [&](bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
      out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
      out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
  };
  auto put = [&](const std::string& bytes, int64_t granule, int64_t number, bool first, bool last) {
    ogg_packet p{};
    p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    p.bytes = static_cast<long>(bytes.size());
    p.b_o_s = first ? 1 : 0;
    p.e_o_s = last ? 1 : 0;
    p.granulepos = granule;
    p.packetno = number;
    ogg_stream_packetin(&stream, &p);
  };
  int64_t number = 0;
  for (size_t i = 0; i < headers.size(); ++i) {
    put(headers[i].bytes, 0, number++, i == 0, false);
    if (i == 0) emit(true);
  }
  emit(true);
  // The copies go in the middle, so the last encoded packet still ends the stream.
  const size_t copied = audio.size() / 2;
  std::vector<Packet> sequence(audio.begin(), audio.begin() + static_cast<std::ptrdiff_t>(copied));
  for (uint64_t r = 0; r < plan.repeats; ++r) sequence.push_back(audio[copied]);
  sequence.insert(sequence.end(), audio.begin() + static_cast<std::ptrdiff_t>(copied), audio.end());
  int64_t granule = 0;
  for (size_t i = 0; i < sequence.size(); ++i) {
    const bool last = i + 1 == sequence.size();
    granule =
        last ? plan.claimedFrames.value_or(sequence[i].granule + static_cast<int64_t>(plan.repeats) * 256)
             : std::min<int64_t>(plan.claimedFrames.value_or(INT64_MAX), granule + 256);
    put(sequence[i].bytes, granule, number++, false, last);
    emit(false);
  }
  emit(true);
  ogg_stream_clear(&stream);
  if (plan.secondStream) {
    ogg_stream_state other;
    ogg_stream_init(&other, 8);
    ogg_packet p{};
    p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(headers[0].bytes.data()));
    p.bytes = static_cast<long>(headers[0].bytes.size());
    p.b_o_s = 1;
    ogg_stream_packetin(&other, &p);
    ogg_page page;
    while (ogg_stream_flush(&other, &page)) {
      out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
      out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_stream_clear(&other);
  }
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace testsupport
