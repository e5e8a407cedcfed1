#include "tools/headless/trace_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/screen_geometry.h"
#include "platform/headless/headless.h"
#include "tools/headless/trace_line.h"

#if MUROK_TRACE_HASH_THREADS
#include <semaphore>
#include <thread>
#endif

namespace {

constexpr size_t kFrameBytes = kScreenPixels * sizeof(uint32_t);

// A frame on its way out: its line without the hash and a copy of its pixels
// for the hash (none when the frame is the one before it again, as in a
// pause or a held scene: then it has that frame's hash).
struct Slot {
  std::vector<char> line = std::vector<char>(trace_line::kMaxBytes);
  size_t length = 0;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenPixels);
  bool samePicture = false;
  bool pending = false;
  uint64_t hash = 0;
#if MUROK_TRACE_HASH_THREADS
  std::binary_semaphore work{0};  // the runner handed the pixels over
  std::binary_semaphore done{0};  // the hash is known
  std::thread hasher;
#endif
};

struct Writer {
  FILE* out = nullptr;
  bool closeAtEnd = false;
  GridHex grid;
  size_t slotCount = 1;
  std::unique_ptr<Slot[]> slots;
  size_t next = 0;          // the slot of the next frame, which is also the oldest pending one
  Slot* lastCopied = nullptr;  // the slot whose pixels are those of the last frame
  uint64_t lastHash = 0;    // the hash of the last line written
  bool stopping = false;
};
// Made once and never destroyed: its threads are joined by TraceFinish,
// which every way out of the runner calls.
Writer* gWriter = nullptr;

#if MUROK_TRACE_HASH_THREADS
// One hasher for each slot: enough to keep up with the engine on most machines,
// while leaving cores to it and to whatever else runs.
size_t HasherCount() { return std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 8); }

void Hasher(Writer& w, Slot& s) {
  for (;;) {
    s.work.acquire();
    if (w.stopping) return;
    s.hash = HeadlessFrameHash(s.pixels.data());
    s.done.release();
  }
}

void StartHash(Slot& s) { s.work.release(); }
void AwaitHash(Slot& s) { s.done.acquire(); }
#else
void StartHash(Slot& s) { s.hash = HeadlessFrameHash(s.pixels.data()); }
void AwaitHash(Slot&) {}
#endif

// Writes the slot's line once its hash is known.
void Emit(Writer& w, Slot& s) {
  if (!s.pending) return;
  if (s.samePicture) {
    s.hash = w.lastHash;
  } else {
    AwaitHash(s);
  }
  const size_t length = AppendTraceHash(s.line.data(), s.length, s.hash);
  std::fwrite(s.line.data(), 1, length, w.out);
  w.lastHash = s.hash;
  s.pending = false;
}

}  // namespace

void TraceStart(FILE* out, bool closeAtEnd) {
  gWriter = new Writer;
  Writer& w = *gWriter;
  w.out = out;
  w.closeAtEnd = closeAtEnd;
#if MUROK_TRACE_HASH_THREADS
  w.slotCount = HasherCount();
#endif
  w.slots = std::make_unique<Slot[]>(w.slotCount);
#if MUROK_TRACE_HASH_THREADS
  for (size_t i = 0; i < w.slotCount; ++i) w.slots[i].hasher = std::thread(Hasher, std::ref(w), std::ref(w.slots[i]));
#endif
}

void TraceFrame(uint32_t frame) {
  if (!gWriter || !gWriter->out) return;
  Writer& w = *gWriter;
  Slot& s = w.slots[w.next];
  Emit(w, s);  // the frame that had this slot before
  s.length = FormatTraceLine(s.line.data(), frame, w.grid);
  const uint32_t* picture = HeadlessPresentedFrame();
  s.samePicture = w.lastCopied != nullptr && std::memcmp(w.lastCopied->pixels.data(), picture, kFrameBytes) == 0;
  s.pending = true;
  if (!s.samePicture) {
    std::memcpy(s.pixels.data(), picture, kFrameBytes);
    w.lastCopied = &s;
    StartHash(s);
  }
  w.next = (w.next + 1) % w.slotCount;
  if (w.slotCount == 1) Emit(w, s);
}

void TraceFinish() {
  if (!gWriter || !gWriter->out) return;
  Writer& w = *gWriter;
  for (size_t i = 0; i < w.slotCount; ++i) Emit(w, w.slots[(w.next + i) % w.slotCount]);
#if MUROK_TRACE_HASH_THREADS
  w.stopping = true;
  for (size_t i = 0; i < w.slotCount; ++i) {
    w.slots[i].work.release();
    w.slots[i].hasher.join();
  }
#endif
  std::fflush(w.out);
  if (w.closeAtEnd) std::fclose(w.out);
  w.out = nullptr;
}
