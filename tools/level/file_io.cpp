/*
 * Reads and writes whole files for the tools, with one Open and one ReadSome per platform behind
 * shared code. Open settles whether a name is a regular file and gives its size; ReadInputFile
 * then reads in pieces under the caller's bound. InputFile owns the handle, so each early return
 * closes it.
 */
#include "tools/level/file_io.h"

#include <fstream>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/win32_port.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_port.h"
#endif

namespace {
const char kNotRegular[] = "is not a regular file (a FIFO, a device, a socket or a folder)";

#ifdef _WIN32
// Pass this by reference only: a copy would close the same handle a second time.
struct InputFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~InputFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

ReadOutcome Open(const std::string& path, InputFile& file, uint64_t& size, std::string& error) {
  // Names such as NUL or CON open a device whatever folder they appear in, so they are refused
  // before CreateFileA sees them.
  if (Win32IsReservedDeviceName(path.c_str())) {
    error = kNotRegular;
    return ReadOutcome::kRefused;
  }
  file.handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.handle == INVALID_HANDLE_VALUE) {
    // CreateFileA opened this way fails on a folder as well as on a missing file; the attributes
    // tell the two apart, so that a folder is refused and not called missing.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    error = folder ? kNotRegular : "cannot be opened";
    return folder ? ReadOutcome::kRefused : ReadOutcome::kMissing;
  }
  LARGE_INTEGER length{};
  // Pipes and consoles can be opened by name too, but are not of the disk type.
  if (GetFileType(file.handle) != FILE_TYPE_DISK || !GetFileSizeEx(file.handle, &length)) {
    error = kNotRegular;
    return ReadOutcome::kRefused;
  }
  size = static_cast<uint64_t>(length.QuadPart);
  return ReadOutcome::kRead;
}

// Reads up to count bytes; the number read, 0 at the end, -1 on an error.
long long ReadSome(InputFile& file, uint8_t* into, size_t count) {
  DWORD got = 0;
  if (!ReadFile(file.handle, into, static_cast<DWORD>(count), &got, nullptr)) return -1;
  return got;
}
#else
struct InputFile {
  int fd = -1;
  ~InputFile() {
    if (fd >= 0) close(fd);
  }
};

ReadOutcome Open(const std::string& path, InputFile& file, uint64_t& size, std::string& error) {
  file.fd = PosixOpenRegularFile(path.c_str());
  // Tested before the general failure below, so that a FIFO or folder is reported as refused and
  // not as missing.
  if (file.fd == kPosixNotRegularFile) {
    error = kNotRegular;
    return ReadOutcome::kRefused;
  }
  struct stat st {};
  if (file.fd < 0 || fstat(file.fd, &st) != 0) {
    error = "cannot be opened";
    return ReadOutcome::kMissing;
  }
  size = static_cast<uint64_t>(st.st_size);
  return ReadOutcome::kRead;
}

long long ReadSome(InputFile& file, uint8_t* into, size_t count) {
  for (;;) {
    ssize_t n = read(file.fd, into, count);
    // A signal can interrupt read before any data arrives; that is no error of the file, so the
    // call is repeated.
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}
#endif
}  // namespace

ReadOutcome ReadInputFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                          std::string& error) {
  bytes.clear();
  error.clear();
  InputFile file;
  uint64_t size = 0;
  ReadOutcome opened = Open(path, file, size, error);
  if (opened != ReadOutcome::kRead) return opened;
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  if (size > maxBytes) {
    error = tooLarge;
    return ReadOutcome::kRefused;
  }
  // Read to the end, never past the bound: the file may grow while it is read.
  bytes.resize(static_cast<size_t>(size) + 1);
  size_t total = 0;
  for (;;) {
    // The buffer starts one byte larger than the reported size. A steady 100-byte file fills 100
    // of 101 bytes, the next read returns 0 and the loop ends without growing. A full buffer
    // therefore means that the file has grown.
    if (total == bytes.size()) {
      if (total > maxBytes) {
        bytes.clear();
        error = tooLarge;
        return ReadOutcome::kRefused;
      }
      // Grows by 64 KB but never beyond maxBytes + 1. That one extra byte is how an oversized file
      // shows itself: with a bound of 12270, a total of 12271 is refused above.
      bytes.resize(total + 65536 < maxBytes + 1 ? total + 65536 : static_cast<size_t>(maxBytes) + 1);
    }
    long long n = ReadSome(file, bytes.data() + total, bytes.size() - total);
    if (n < 0) {
      // Failures leave bytes empty, so a caller cannot mistake a partial read for content.
      bytes.clear();
      error = "cannot be read";
      return ReadOutcome::kMissing;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  bytes.resize(total);
  return ReadOutcome::kRead;
}

// Reads nothing, and the file is closed again on return. The answer holds for this moment only,
// since the caller opens the name anew.
ReadOutcome CheckInputFile(const std::string& path, std::string& error) {
  error.clear();
  InputFile file;
  uint64_t size = 0;
  return Open(path, file, size, error);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string error;
  return ReadInputFile(path, kMaxTextFileBytes, bytes, error) == ReadOutcome::kRead;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();  // a failure to flush the last bytes shows only here
  return !out.fail();
}
