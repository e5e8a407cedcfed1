// Files for the fuzz targets: the platform's file calls served from a table
// in memory, so that no input touches the disk. Linked in place of the POSIX
// files of the headless backend. Paths match as the engine's own would on
// Windows: '\' and '/' alike, ASCII letters in any case.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"

namespace {
struct MemoryFile {
  std::string path;
  std::vector<uint8_t> bytes;
};
struct OpenFile {
  const MemoryFile* file = nullptr;
  size_t position = 0;
  bool open = false;
};

std::vector<MemoryFile> gFiles;
OpenFile gOpen[16];
int gOpenCount = 0;
char gWriteToken;  // writes are accepted and dropped

char Fold(char c) {
  if (c == '\\') return '/';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

bool SamePath(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}
}  // namespace

void FuzzAddFile(const char* path, const uint8_t* data, size_t size) {
  for (MemoryFile& f : gFiles) {
    if (SamePath(f.path, path)) {
      f.bytes.assign(data, data + size);
      return;
    }
  }
  gFiles.push_back({path, std::vector<uint8_t>(data, data + size)});
}

void FuzzClearFiles() { gFiles.clear(); }
int FuzzOpenFileCount() { return gOpenCount; }

PlatformHandle PlatformOpenFileForReading(const char* path) {
  if (!path) return kNoHandle;
  for (const MemoryFile& f : gFiles) {
    if (!SamePath(f.path, path)) continue;
    for (OpenFile& o : gOpen) {
      if (o.open) continue;
      o = {&f, 0, true};
      ++gOpenCount;
      return &o;
    }
    return kNoHandle;
  }
  return kNoHandle;
}

PlatformHandle PlatformOpenPlainFileForReading(const char* path) { return PlatformOpenFileForReading(path); }
int PlatformCreateFolder(const char*) { return 1; }
PlatformHandle PlatformCreateNewFile(const char*) { return &gWriteToken; }
PlatformHandle PlatformWatchFile(const char*) { return kNoHandle; }  // nothing changes in memory
int PlatformWatchedFileChanged(PlatformHandle) { return 0; }
int PlatformReplaceFile(const char*, const char*) { return 1; }
int PlatformDeleteFile(const char*) { return 1; }

int PlatformReadFile(PlatformHandle file, void* buffer, uint32_t count, uint32_t* done) {
  auto* o = static_cast<OpenFile*>(file);
  size_t left = o->file->bytes.size() - o->position;
  size_t n = count < left ? count : left;
  if (n) std::memcpy(buffer, o->file->bytes.data() + o->position, n);
  o->position += n;
  if (done) *done = static_cast<uint32_t>(n);
  return 1;
}

int PlatformWriteFile(PlatformHandle, const void*, uint32_t count, uint32_t* done) {
  if (done) *done = count;
  return 1;
}

uint64_t PlatformFileSize(PlatformHandle file) {
  if (file == &gWriteToken) return 0;
  return static_cast<OpenFile*>(file)->file->bytes.size();
}

void PlatformCloseFile(PlatformHandle file) {
  if (file == kNoHandle || file == &gWriteToken) return;
  auto* o = static_cast<OpenFile*>(file);
  if (!o->open) __builtin_trap();  // closed twice
  o->open = false;
  --gOpenCount;
}
