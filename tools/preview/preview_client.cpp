// The editor side of the preview link.
#include "tools/preview/preview_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <linux/futex.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/text1251.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/bmp_image.h"
#include "tools/levelsrc/level_file_view.h"
#include "tools/preview/block_guard.h"
#include "tools/preview/termination_cleanup.h"
#include "world/grid_units.h"

// Handed to posix_spawn, so the engine inherits this process's environment.
extern char** environ;

namespace murok_preview {
namespace {

// Returning false lets a bool function fail in one statement; functions that return a pointer call
// it and then return nullptr. A null error pointer means the caller does not want the text.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

using Clock = std::chrono::steady_clock;

}  // namespace

// Builds the result in a local and moves it out at the end, so *level is untouched when the reader
// rejects the bytes.
bool ParseLevel(const std::vector<uint8_t>& b, Level* level, std::string* error) {
  LevelFileView view;
  std::string why;
  if (!ReadLevelFileView(b, view, why)) return Fail(error, why);
  Level out;
  out.version = view.version;
  out.startCx = view.header.startX;
  out.startCy = view.header.startY;
  out.startAngle = view.header.startAngle;
  out.ceilingColour = view.header.ceilingColour;
  out.floorColour = view.header.floorColour;
  // copy_n checks no bounds: the map and lightmap arrays have 1024 entries, one for each cell of
  // the 32 by 32 grid.
  std::copy_n(view.map, kMapCells, out.map.begin());
  for (size_t i = 0; i < view.entities.size(); ++i) {
    const EntityRecord& r = view.entities[i];
    // The position comes from the view's accessors, not from the raw record, because version 1
    // files need converting to world units.
    out.entities.push_back(Entity{view.EntityX(i), view.EntityY(i), r.texture, r.scale, r.distanceSq, r.behaviour});
  }
  const LightingHeader& l = view.lighting;
  // Filled by position. All fields have the same type, so reordering Lighting or Light would swap
  // values here without a compile error.
  out.lighting = Lighting{l.mode, l.ambient, l.flashlightOn, l.flashlightRange, l.flashlightIntensity, l.flashlightCone};
  for (const LightRecord& r : view.lights)
    out.lights.push_back(Light{r.x, r.y, r.radius, r.baseIntensity, r.currentIntensity, r.type, r.flags, r.colour,
                               r.fadeStep, r.reserved});
  std::copy_n(view.lightmap, kMapCells, out.lightmap.begin());
  *level = std::move(out);
  return true;
}

bool ReadLevelFile(const std::string& path, Level* level, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  if (ReadInputFile(path, kMaxLevelFileBytes, bytes, readError) != ReadOutcome::kRead)
    return Fail(error, path + " " + readError);
  return ParseLevel(bytes, level, error);
}

// Scene flag, fade, subtitle and light tick keep their zero or empty defaults. Entities and lights
// are copied in full; the slot limits apply only when the request is written into a block.
Request RequestForLevel(const Level& level) {
  Request r;
  r.cameraX = CellCentre(level.startCx);
  r.cameraY = CellCentre(level.startCy);
  r.cameraAngle = level.startAngle;
  r.ceilingColour = level.ceilingColour;
  r.floorColour = level.floorColour;
  r.map = level.map;
  r.entities = level.entities;
  r.lighting = level.lighting;
  r.lights = level.lights;
  r.lightmap = level.lightmap;
  return r;
}

// ---- Block ------------------------------------------------------------------

namespace {
// Create builds its names from this prefix and the process id, and RemoveBlocksOfEndedProcesses
// searches by the same prefix, so the two must change together.
const char kBlockPrefix[] = "murok-preview-";
const char kShmFolder[] = "/dev/shm";
}  // namespace

std::unique_ptr<Block> Block::Create(std::string* error) {
  // Shared by all blocks of the process, so their names differ: process 4242 makes
  // murok-preview-4242-0, then murok-preview-4242-1.
  static std::atomic<uint32_t> counter{0};
  std::unique_ptr<Block> block(new Block());
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = kBlockPrefix + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A name can be taken by a block that an earlier process with the same id left behind. The
    // next attempt uses the next number; any other error ends the search at once.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      Fail(error, std::string("shm_open: ") + std::strerror(errno));
      return nullptr;
    }
    // Recorded as soon as the object exists, so the destructor removes it if a later step fails.
    block->name_ = name;
    block->fd_ = fd;
    block->cleanupSlot_ = RemoveOnTermination(std::string(kShmFolder) + "/" + name);
    break;
  }
  if (block->fd_ < 0) {
    Fail(error, "no free block name");
    return nullptr;
  }
  // A new shared memory object is empty. Without this the mapping would have nothing behind it and
  // the first access would raise SIGBUS.
  if (ftruncate(block->fd_, kPreviewBlockSize) != 0) {
    Fail(error, std::string("ftruncate: ") + std::strerror(errno));
    return nullptr;
  }
  void* view = mmap(nullptr, kPreviewBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, block->fd_, 0);
  if (view == MAP_FAILED) {
    Fail(error, std::string("mmap: ") + std::strerror(errno));
    return nullptr;
  }
  block->view_ = static_cast<uint8_t*>(view);
  // May be -1 when the guard slots are used up. The block still works, and Shrunk() then relies on
  // the file size alone.
  block->guard_ = GuardMapping(view, kPreviewBlockSize);
  return block;
}

// Name, descriptor and guard keep their empty or -1 defaults, so Shrunk() is false and the
// destructor has only the memory to unmap.
std::unique_ptr<Block> Block::CreatePrivate(std::string* error) {
  std::unique_ptr<Block> block(new Block());
  void* view = mmap(nullptr, kPreviewBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (view == MAP_FAILED) {
    Fail(error, std::string("mmap: ") + std::strerror(errno));
    return nullptr;
  }
  block->view_ = static_cast<uint8_t*>(view);
  return block;
}

Block::~Block() {
  // Must come before munmap: the address range can be reused afterwards, and a fault there would
  // make the handler map zero pages over someone else's memory.
  UnguardMapping(guard_);
  if (view_) munmap(view_, kPreviewBlockSize);
  if (fd_ >= 0) close(fd_);
  Unlink();
}

// Mapping and descriptor stay open, so the block remains usable. The cleared name makes a second
// call, such as the destructor's, do nothing.
void Block::Unlink() {
  if (name_.empty()) return;
  // The name goes before its cleanup entry, so a termination signal between the two steps cannot
  // leave it behind.
  shm_unlink(("/" + name_).c_str());
  ForgetOnTermination(cleanupSlot_);
  cleanupSlot_ = -1;
  name_.clear();
}

// The guard remembers a fault even if the file has grown back since. The size test finds a shrink
// that no access has run into yet.
bool Block::Shrunk() const {
  if (GuardedMappingFaulted(guard_)) return true;
  struct stat st {};
  return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_size < static_cast<off_t>(kPreviewBlockSize);
}

int RemoveBlocksOfEndedProcesses() { return RemoveLeftoversOfEndedProcesses(kShmFolder, kBlockPrefix); }

// The offset counts bytes and is not checked: offset + 4 must lie within kPreviewBlockSize.
uint32_t Block::Word(uint32_t at) const {
  uint32_t v;
  std::memcpy(&v, view_ + at, 4);
  return v;
}

void Block::SetWord(uint32_t at, uint32_t value) { std::memcpy(view_ + at, &value, 4); }

// Acquire order keeps the frame from being read ahead of the state that announces it. atomic_ref
// needs an aligned word, so kPreviewState must be a multiple of 4.
uint32_t Block::State() const {
  auto* word = reinterpret_cast<uint32_t*>(view_ + kPreviewState);
  return std::atomic_ref<uint32_t>(*word).load(std::memory_order_acquire);
}

void Block::SetState(uint32_t value) {
  auto* word = reinterpret_cast<uint32_t*>(view_ + kPreviewState);
  // The store also publishes the plain writes made before it, so header, request and textures must
  // be written first. It has to precede the wake, or a woken waiter could see the old state and
  // sleep again.
  std::atomic_ref<uint32_t>(*word).store(value, std::memory_order_seq_cst);
  // The idle engine waits on the word (a futex): wake it for the new state.
  syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void Block::WriteHeader(uint32_t editorProcessId) {
  std::memcpy(view_ + kPreviewMagic, "MRPV", 4);
  SetWord(kPreviewVersion, kPreviewVersionNumber);
  SetState(0);
  SetWord(kPreviewEditorProcessId, editorProcessId);
}

void Block::WriteRequest(const Request& r) { WriteRequestWords(view_, r); }

// texels must point to kPreviewTextureTexels words. Neither write is atomic; the next SetState is
// what publishes them.
void Block::WriteTextures(uint32_t generation, const uint32_t* texels) {
  std::memcpy(view_ + kPreviewTextures, texels, static_cast<size_t>(kPreviewTextureTexels) * 4);
  SetWord(kPreviewTextureGeneration, generation);
}

// Points into the block itself, so the pixels can change with the next frame and the pointer dies
// with the block. CopyFrame gives a lasting copy.
const uint32_t* Block::Frame() const { return reinterpret_cast<const uint32_t*>(view_ + kPreviewFrame); }

std::vector<uint32_t> Block::CopyFrame() const { return std::vector<uint32_t>(Frame(), Frame() + kPreviewFramePixels); }

// ---- Engine -----------------------------------------------------------------

std::unique_ptr<Engine> Engine::Start(const std::string& executable, const std::string& blockName,
                                      std::string* error) {
  return StartWithArgument(executable, "--preview:" + blockName, error);
}

std::unique_ptr<Engine> Engine::StartWithArgument(const std::string& executable, const std::string& argument,
                                                  std::string* error, const std::string& outputFile) {
  // argv needs writable characters, hence the copies of both strings.
  std::string program = executable;
  std::string arg = argument;
  char* argv[] = {program.data(), arg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Duplicating descriptor 1 instead of opening the file twice gives output and errors one file
    // position, so they do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  // Uses the path as given, without searching PATH. The error number is the return value, not
  // errno.
  int rc = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Fail(error, "cannot start " + executable + ": " + std::strerror(rc));
    return nullptr;
  }
  std::unique_ptr<Engine> engine(new Engine());
  engine->pid_ = pid;
  return engine;
}

Engine::~Engine() {
  // Once the child has been reaped its id may belong to another process, so only an unreaped one
  // is killed. The waitpid keeps it from staying a zombie.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

// A child can be reaped only once, so the result is kept in ended_ and exitCode_. A child killed
// by signal 9 gives 137.
bool Engine::HasEnded() {
  if (ended_) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r != pid_) return false;
  ended_ = true;
  if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) exitCode_ = 128 + WTERMSIG(status);
  return true;
}

// Looks before testing the deadline, so a time-out of 0 is a single check.
bool Engine::WaitForEnd(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!HasEnded()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

Outcome WaitForDone(Block& block, Engine& engine, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The value is kept for the futex call below: if the engine changes the word in between, the
    // kernel sees the mismatch and returns at once, so no wake is lost.
    const uint32_t state = block.State();
    // Done is tested before the engine's end, so a frame finished just before the engine exits
    // still counts. A shrunk block overrides it, since its pixels may be zeros.
    if (state == kPreviewDone) return block.Shrunk() ? Outcome::kBlockShrunk : Outcome::kDone;
    if (block.Shrunk()) return Outcome::kBlockShrunk;
    if (engine.HasEnded()) return Outcome::kEngineEnded;
    const auto now = Clock::now();
    if (now >= deadline) return Outcome::kTimeout;
    // The engine wakes the word when it hands the frame over; the time-out
    // only bounds how late an engine that ended is noticed.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    // At most 20 ms per wait: with 5 s left it is 20,000 microseconds, with 3 ms left 3,000. The
    // cap also keeps the nanoseconds below the one billion that timespec allows.
    const long wait = static_cast<long>(std::min<long long>(left, 20000));
    timespec timeout{0, wait * 1000L};
    // The result is ignored: a wake, a time-out, a signal or a changed word all lead back to the
    // checks above.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(block.bytes() + kPreviewState), FUTEX_WAIT, state, &timeout, nullptr,
            0);
  }
}

Outcome SendRequest(Block& block, Engine& engine, int timeoutMs) {
  // Replaces a done state left by the previous frame, which WaitForDone would otherwise accept at
  // once.
  block.SetState(kPreviewRequest);
  return WaitForDone(block, engine, timeoutMs);
}

// ---- Output -----------------------------------------------------------------

bool WriteBmp(const std::string& path, const uint32_t* pixels, std::string* error) {
  Image image(kScreenWidth, kScreenHeight);
  // pixels must hold a whole frame, 320 * 240 = 76,800 values.
  std::copy_n(pixels, kPreviewFramePixels, image.pixels.begin());
  std::string why;
  if (!WriteOutputFile(path, EncodeBmp32(image), why)) return Fail(error, "cannot write " + path + ": " + why);
  return true;
}

std::string Utf8To1251(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t before = i;
    uint32_t cp = text1251::DecodeUtf8(text.data(), text.size(), i);
    if (cp == 0xFFFFFFFF) {
      out.push_back('?');
      // Resumes one byte after the start of the bad sequence, wherever the decoder stopped, so
      // valid text behind it is not lost.
      i = before + 1;
      continue;
    }
    int byte = text1251::FromCodePoint(cp);
    out.push_back(byte < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(byte)));
  }
  return out;
}

}  // namespace murok_preview
