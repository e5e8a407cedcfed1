// Files on POSIX systems: the engine's '\' separators become '/'.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/platform.h"

namespace {
std::string HostPath(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}
}  // namespace

PlatformHandle PlatformOpenFileForReading(const char* path) {
  std::string p = HostPath(path);
  struct stat st {};
  if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNoHandle;
  return std::fopen(p.c_str(), "rb");
}

PlatformHandle PlatformCreateFileForWriting(const char* path) {
  return std::fopen(HostPath(path).c_str(), "wb");
}

int PlatformReadFile(PlatformHandle file, void* buffer, uint32_t count, uint32_t* done) {
  size_t n = std::fread(buffer, 1, count, static_cast<FILE*>(file));
  if (done) *done = static_cast<uint32_t>(n);
  return n == count || !std::ferror(static_cast<FILE*>(file));
}

int PlatformWriteFile(PlatformHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  size_t n = std::fwrite(buffer, 1, count, static_cast<FILE*>(file));
  if (done) *done = static_cast<uint32_t>(n);
  return n == count;
}

uint64_t PlatformFileSize(PlatformHandle file) {
  struct stat st {};
  if (fstat(fileno(static_cast<FILE*>(file)), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

void PlatformCloseFile(PlatformHandle file) {
  if (file) std::fclose(static_cast<FILE*>(file));
}
