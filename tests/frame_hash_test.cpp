// The trace's frame hash is plain FNV-1a 64 over the frame's bytes (pixel by
// pixel, little-endian 0x00RRGGBB), so any standard FNV-1a tool reproduces it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/screen_geometry.h"
#include "platform/headless/headless.h"

namespace {

// FNV-1a 64 as published: offset basis 14695981039346656037, prime 2^40 + 2^8 + 0xb3.
uint64_t ReferenceFnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * ((1ull << 40) + (1ull << 8) + 0xb3);
  return h;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

TEST(FrameHash, IsStandardFnv1a64OfTheFrameBytes) {
  // The published test vectors pin the reference down first.
  EXPECT_EQ(Hex(ReferenceFnv1a64({})), "cbf29ce484222325");
  EXPECT_EQ(Hex(ReferenceFnv1a64(Bytes("a"))), "af63dc4c8601ec8c");
  EXPECT_EQ(Hex(ReferenceFnv1a64(Bytes("foobar"))), "85944171f73967e8");

  // A known frame: pixel i holds i.
  std::vector<uint32_t> frame(kScreenPixels);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < frame.size(); ++i) {
    frame[i] = i;
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(i >> (8 * k)));
  }
  EXPECT_EQ(HeadlessFrameHash(frame.data()), ReferenceFnv1a64(bytes));
  EXPECT_EQ(Hex(HeadlessFrameHash(frame.data())), "135c110e9da61e25");  // computed by another tool
  const std::vector<uint32_t> black(kScreenPixels, 0);
  EXPECT_EQ(Hex(HeadlessFrameHash(black.data())), "156ed4086987e325");
}

// Four frames at once (the trace's batches) give each frame's own hash, for
// any count and with pixels whose fourth byte is not 0.
TEST(FrameHash, FramesHashedTogetherHashAsAlone) {
  std::vector<std::vector<uint32_t>> frames(7, std::vector<uint32_t>(kScreenPixels));
  uint32_t seed = 12345;
  for (auto& f : frames)
    for (uint32_t& p : f) {
      seed = seed * 1664525u + 1013904223u;
      p = (seed >> 8) | ((seed & 0x3F) == 0 ? 0x5A000000u : 0);
    }
  std::vector<const uint32_t*> pointers;
  for (const auto& f : frames) pointers.push_back(f.data());
  for (int count = 1; count <= 7; ++count) {
    std::vector<uint64_t> hashes(static_cast<size_t>(count));
    HeadlessFrameHashes(pointers.data(), count, hashes.data());
    for (int i = 0; i < count; ++i) EXPECT_EQ(hashes[static_cast<size_t>(i)], HeadlessFrameHash(pointers[static_cast<size_t>(i)])) << count << " " << i;
  }
}

}  // namespace
