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
#ifdef __linux__
#include <sched.h>
#endif
#endif

namespace {

constexpr size_t kFrameBytes = kScreenPixels * sizeof(uint32_t);
// Frames are hashed four at a time (HeadlessFrameHashes): four chains cost
// about what one does.
constexpr size_t kBatch = 4;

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
};

// Four neighbouring slots, hashed together once the last of them is filled
// (or when the run ends).
struct Batch {
  Slot* slots[kBatch] = {};
  bool started = false;
#if MUROK_TRACE_HASH_THREADS
  std::binary_semaphore work{0};  // the runner handed the pixels over
  std::binary_semaphore done{0};  // the hashes are known
  std::thread hasher;
#endif
};

struct Writer {
  FILE* out = nullptr;
  bool closeAtEnd = false;
  GridHex grid;
  size_t batchCount = 1;
  std::unique_ptr<Slot[]> slots;
  std::unique_ptr<Batch[]> batches;
  size_t next = 0;             // the slot of the next frame, which is also the oldest pending one
  Slot* lastCopied = nullptr;  // the slot whose pixels are those of the last frame
  uint64_t lastHash = 0;       // the hash of the last line written
  bool stopping = false;
};
// Made once and never destroyed: its threads are joined by TraceFinish,
// which every way out of the runner calls.
Writer* gWriter = nullptr;

// The batch's frames that need a hash, hashed together.
void HashBatch(Batch& b) {
  const uint32_t* frames[kBatch];
  uint64_t hashes[kBatch];
  Slot* owners[kBatch];
  int n = 0;
  for (Slot* s : b.slots) {
    if (!s->pending || s->samePicture) continue;
    frames[n] = s->pixels.data();
    owners[n++] = s;
  }
  HeadlessFrameHashes(frames, n, hashes);
  for (int i = 0; i < n; ++i) owners[i]->hash = hashes[i];
}

#if MUROK_TRACE_HASH_THREADS
// One hasher for each batch: enough to keep up with the engine on most
// machines, while leaving cores to it and to whatever else runs.
size_t BatchCount() {
  size_t cores = std::thread::hardware_concurrency();
#ifdef __linux__
  // The cores this process may run on (a taskset, a container's share).
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = static_cast<size_t>(CPU_COUNT(&set));
#endif
  // Two at least, so that one batch fills while another is hashed.
  return std::clamp<size_t>(cores, 2, 4);
}

void Hasher(Writer& w, Batch& b) {
  for (;;) {
    b.work.acquire();
    if (w.stopping) return;
    HashBatch(b);
    b.done.release();
  }
}

void StartBatch(Batch& b) {
  b.started = true;
  b.work.release();
}
void AwaitBatch(Batch& b) {
  if (!b.started) return;
  b.done.acquire();
  b.started = false;
}
#else
void StartBatch(Batch& b) {
  b.started = true;
  HashBatch(b);
}
void AwaitBatch(Batch& b) { b.started = false; }
#endif

// Writes the batch's lines in order once their hashes are known, and frees its slots.
void FlushBatch(Writer& w, size_t batch) {
  Batch& b = w.batches[batch];
  bool pending = false;
  for (Slot* s : b.slots) pending = pending || s->pending;
  if (!pending) return;
  if (!b.started) StartBatch(b);  // the end of the run: a batch not yet full
  AwaitBatch(b);
  for (Slot* s : b.slots) {
    if (!s->pending) continue;
    if (s->samePicture) s->hash = w.lastHash;
    const size_t length = AppendTraceHash(s->line.data(), s->length, s->hash);
    std::fwrite(s->line.data(), 1, length, w.out);
    w.lastHash = s->hash;
    s->pending = false;
  }
}

}  // namespace

void TraceStart(FILE* out, bool closeAtEnd) {
  gWriter = new Writer;
  Writer& w = *gWriter;
  w.out = out;
  w.closeAtEnd = closeAtEnd;
#if MUROK_TRACE_HASH_THREADS
  w.batchCount = BatchCount();
#endif
  w.slots = std::make_unique<Slot[]>(w.batchCount * kBatch);
  w.batches = std::make_unique<Batch[]>(w.batchCount);
  for (size_t i = 0; i < w.batchCount * kBatch; ++i) w.batches[i / kBatch].slots[i % kBatch] = &w.slots[i];
#if MUROK_TRACE_HASH_THREADS
  for (size_t i = 0; i < w.batchCount; ++i) w.batches[i].hasher = std::thread(Hasher, std::ref(w), std::ref(w.batches[i]));
#endif
}

void TraceFrame(uint32_t frame) {
  if (!gWriter || !gWriter->out) return;
  Writer& w = *gWriter;
  const size_t index = w.next;
  Slot& s = w.slots[index];
  // The batch's frames of the round before go out first, in order.
  if (index % kBatch == 0) FlushBatch(w, index / kBatch);
  s.length = FormatTraceLine(s.line.data(), frame, w.grid);
  const uint32_t* picture = HeadlessPresentedFrame();
  s.samePicture = w.lastCopied != nullptr && std::memcmp(w.lastCopied->pixels.data(), picture, kFrameBytes) == 0;
  s.pending = true;
  if (!s.samePicture) {
    std::memcpy(s.pixels.data(), picture, kFrameBytes);
    w.lastCopied = &s;
  }
  if (index % kBatch == kBatch - 1) StartBatch(w.batches[index / kBatch]);
  w.next = (index + 1) % (w.batchCount * kBatch);
}

void TraceFinish() {
  if (!gWriter || !gWriter->out) return;
  Writer& w = *gWriter;
  // The oldest batch first: the next frame's own when it starts a batch (that
  // batch still holds the round before), else the one after it.
  const size_t current = w.next / kBatch;
  const size_t first = w.next % kBatch == 0 ? current : (current + 1) % w.batchCount;
  for (size_t k = 0; k < w.batchCount; ++k) FlushBatch(w, (first + k) % w.batchCount);
#if MUROK_TRACE_HASH_THREADS
  w.stopping = true;
  for (size_t i = 0; i < w.batchCount; ++i) {
    w.batches[i].work.release();
    w.batches[i].hasher.join();
  }
#endif
  std::fflush(w.out);
  if (w.closeAtEnd) std::fclose(w.out);
  w.out = nullptr;
}
