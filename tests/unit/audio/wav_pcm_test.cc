// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "audio/pcm_to_wav.h"
#include "audio/wav_to_pcm.h"
#include "audio/concat_bytes.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::audio {
namespace {

// Checks the WAV reader and writer against images built byte by byte, and the joining of byte
// lists. bytesOf puts headers and chunks together from text pieces, with le32 supplying the size
// fields, and messageOf turns a WavFormatError into its text so that tables and random input can
// be compared by message. The writer is checked field by field and then read back through the
// reader. The last test takes the worker versions through the loop of its fixture.
std::vector<std::uint8_t> bytesOf(std::initializer_list<std::string_view> parts) {
  std::vector<std::uint8_t> bytes;
  for (auto part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// Writes the lowest byte first, as RIFF sizes are stored: 36 becomes the bytes 0x24, 0, 0, 0.
std::string le32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// A format chunk of 8 + 16 = 24 bytes whose body is filled with ones. It describes no real format,
// so the tests below hold only while this reader does not judge the format fields.
const std::string kFmt = "fmt " + le32(16) + std::string(16, '\1');

// Catches WavFormatError alone; another exception passes through and fails the calling test.
std::string messageOf(const std::vector<std::uint8_t>& wav) {
  try {
    (void)detail::_wavToPcm(wav);
    return "";
  } catch (const WavFormatError& error) {
    return error.what();
  }
}

TEST(WavToPcmTest, ReadsTheDataChunk) {
  auto empty = bytesOf({"RIFF", le32(36), "WAVE", kFmt, "data", le32(0)});
  // 12 bytes of RIFF header, 24 of format chunk and 8 of data header make 44, so a header without
  // samples is still a valid file.
  ASSERT_EQ(empty.size(), 44U);
  EXPECT_TRUE(detail::_wavToPcm(empty).empty());
  // The RIFF size of 0 is wrong on purpose and must not matter. The LIST chunk has to be stepped
  // over by its own size, and the text after the four data bytes must not come out as samples.
  auto withList = bytesOf(
      {"RIFF", le32(0), "WAVE", kFmt, "LIST", le32(4), "INFO", "data", le32(4), "\x01\x02\x03\x04", "trailing bytes"});
  EXPECT_EQ(detail::_wavToPcm(withList), (PcmBuffer{1, 2, 3, 4}));
}

TEST(WavToPcmTest, FormatErrors) {
  struct Case {
    std::vector<std::uint8_t> wav;
    const char* message;
  };
  // The table tells a damaged data chunk (10 bytes declared, 2 present) from a missing one. The
  // three stray bytes after the empty junk chunk are too few for another chunk header.
  const Case cases[] = {
      {bytesOf({"RIFF", le32(0), "WAVE"}), "Invalid WAV: File too small"},
      {bytesOf({"RIFX", le32(0), "WAVE", kFmt, "data", le32(0)}), "Invalid WAV: Missing RIFF header"},
      {bytesOf({"RIFF", le32(0), "AVI ", kFmt, "data", le32(0)}), "Invalid WAV: Missing WAVE header"},
      {bytesOf({"RIFF", le32(0), "WAVE", kFmt, "data", le32(10), "\x01\x02"}), "Invalid WAV: Corrupted data chunk"},
      {bytesOf({"RIFF", le32(0), "WAVE", kFmt, "junk", le32(0), "xxx"}), "PCM data not found in WAV"},
      // A size that would wrap a 32-bit offset back into the file must not be followed.
      {bytesOf({"RIFF", le32(0), "WAVE", kFmt, "junk", le32(0xFFFFFFF8U), "data", le32(0)}),
       "PCM data not found in WAV"},
  };
  for (const auto& [wav, message] : cases) EXPECT_EQ(messageOf(wav), message);
}

// Any byte sequence either parses or fails with one of the known messages; nothing reads out of bounds
// (the sanitizer build checks that too).
TEST(WavToPcmTest, TruncatedAndMutatedImagesNeverCrash) {
  const std::set<std::string> known{"",
                                    "Invalid WAV: File too small",
                                    "Invalid WAV: Missing RIFF header",
                                    "Invalid WAV: Missing WAVE header",
                                    "Invalid WAV: Corrupted data chunk",
                                    "PCM data not found in WAV"};
  const auto valid = pcm16ToWav(PcmBuffer(200, 7));
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 random(1234);
  for (int round = 0; round < 5000; ++round) {
    auto wav = valid;
    // The valid image has 44 + 200 = 244 bytes, and the added one lets lengths run from 0 to the
    // full 244.
    wav.resize(random() % (valid.size() + 1));
    const int mutations = static_cast<int>(random() % 6);
    for (int m = 0; m < mutations && !wav.empty(); ++m)
      wav[random() % wav.size()] = static_cast<std::uint8_t>(random());
    const auto message = messageOf(wav);
    EXPECT_TRUE(known.contains(message)) << message;
  }
}

TEST(PcmToWavTest, HeaderLayout) {
  const auto wav = pcm16ToWav(PcmBuffer(48000, 0x11));
  ASSERT_EQ(wav.size(), 48044U);
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(wav[at] | (wav[at + 1] << 8) | (wav[at + 2] << 16) | (wav[at + 3] << 24));
  };
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(wav[at] | (wav[at + 1] << 8)); };
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own first 8 bytes: 48044 - 8 = 48036.
  EXPECT_EQ(u32(4), 48036U);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(16), 16U);
  EXPECT_EQ(u16(20), 1U);
  EXPECT_EQ(u16(22), 1U);
  EXPECT_EQ(u32(24), 24000U);
  // The byte rate follows from the fields around it: 24000 samples a second times 2 bytes for a
  // mono 16-bit frame is 48000.
  EXPECT_EQ(u32(28), 48000U);
  EXPECT_EQ(u16(32), 2U);
  EXPECT_EQ(u16(34), 16U);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(40), 48000U);
  EXPECT_EQ(detail::_wavToPcm(wav), PcmBuffer(48000, 0x11));
  // An odd count is kept as it is: 44 + 3 = 47, with no padding byte.
  EXPECT_EQ(pcm16ToWav(PcmBuffer(3, 1)).size(), 47U);
}

using ConcatBytesTest = voxtrel::testing::VirtualLoopTest;

TEST_F(ConcatBytesTest, JoinsInOrderOnAWorker) {
  EXPECT_TRUE(concatUint8ListSync({}).empty());
  EXPECT_EQ(voxtrel::testing::runTask(loop, concatUint8List({{1, 2}, {}, {3}})), (ByteBuffer{1, 2, 3}));
  EXPECT_EQ(voxtrel::testing::runTask(loop, wavToPcm(pcm16ToWav({9, 8}))), (PcmBuffer{9, 8}));
}

}  // namespace
}  // namespace voxtrel::audio
