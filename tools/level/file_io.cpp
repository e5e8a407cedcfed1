/*
 * Reads and writes whole files behind one interface for Windows and POSIX. Each platform supplies
 * Open, ReadSome, WriteNewFile and RenameOver, and the shared functions below build on them. Input
 * passes through Open, which sorts out what is no regular file and reports the size, before any
 * byte is read. Output goes into a new temporary file beside the target, is flushed and closed,
 * and then takes the target's name through RenameOver; a failure before the rename removes the
 * temporary file and leaves the target alone. Failure reasons travel back in error strings without
 * the path, which the caller adds.
 */
#include "tools/level/file_io.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <random>

#include "platform/win32/win32_port.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_port.h"
#endif

namespace {
const char kNotRegular[] = "is not a regular file (a FIFO, a device, a socket or a folder)";

#ifdef _WIN32
// Owns the handle that Open stores in it, so the callers' early returns close the file without
// code of their own.
struct InputFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~InputFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// The name is tested before CreateFileA, because opening a reserved device name would reach the
// device itself.
ReadOutcome Open(const std::string& path, InputFile& file, uint64_t& size, std::string& error) {
  if (Win32IsReservedDeviceName(path.c_str())) {
    error = kNotRegular;
    return ReadOutcome::kRefused;
  }
  file.handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.handle == INVALID_HANDLE_VALUE) {
    // CreateFileA fails on a folder when called without backup semantics, so the attributes are
    // what tells a folder (refused) from a name that cannot be opened (missing).
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    error = folder ? kNotRegular : "cannot be opened";
    return folder ? ReadOutcome::kRefused : ReadOutcome::kMissing;
  }
  LARGE_INTEGER length{};
  // FILE_TYPE_DISK leaves out pipes and character devices that did open.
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

// The special result for a non-regular file is tested before the general fd < 0, so the two
// failures keep separate outcomes. The size comes from the open descriptor, not from the path, and
// so belongs to the very file that will be read.
ReadOutcome Open(const std::string& path, InputFile& file, uint64_t& size, std::string& error) {
  file.fd = PosixOpenRegularFile(path.c_str());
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

// Same results as the Windows version; a read interrupted by a signal is simply started again.
long long ReadSome(InputFile& file, uint8_t* into, size_t count) {
  for (;;) {
    ssize_t n = read(file.fd, into, count);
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
  // The buffer has one byte more than the reported size. A 100-byte file gets 101: the first full
  // read brings 100, the next has room for one byte and returns 0, which proves the end, and the
  // buffer is cut back to 100.
  size_t total = 0;
  for (;;) {
    if (total == bytes.size()) {
      if (total > maxBytes) {
        bytes.clear();
        error = tooLarge;
        return ReadOutcome::kRefused;
      }
      // Grows by 64 KiB, but to no more than maxBytes + 1; that extra byte is what shows a file to
      // be too large. With a bound of 12270, a full buffer of 101 grows to 12271, and filling that
      // refuses the file. As total is at most maxBytes here, the buffer does grow, so ReadSome is
      // not asked for 0 bytes, which would look like the end.
      bytes.resize(total + 65536 < maxBytes + 1 ? total + 65536 : static_cast<size_t>(maxBytes) + 1);
    }
    long long n = ReadSome(file, bytes.data() + total, bytes.size() - total);
    if (n < 0) {
      // A failed read counts as kMissing, and the partial content is dropped.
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

ReadOutcome CheckInputFile(const std::string& path, std::string& error) {
  error.clear();
  InputFile file;
  uint64_t size = 0;
  return Open(path, file, size, error);
}

ReadOutcome CheckInputFile(const std::string& path, uint64_t maxBytes, std::string& error) {
  error.clear();
  InputFile file;
  uint64_t size = 0;
  const ReadOutcome opened = Open(path, file, size, error);
  // A failure from Open passes through with its own reason; a file of exactly maxBytes is
  // accepted.
  if (opened != ReadOutcome::kRead || size <= maxBytes) return opened;
  error = "is larger than " + std::to_string(maxBytes) + " bytes";
  return ReadOutcome::kRefused;
}

// False covers a missing file as well as a good one, so the caller still has to handle a failed
// open later.
bool ReportRefusedInput(const char* tool, const std::string& path, uint64_t maxBytes) {
  std::string error;
  if (CheckInputFile(path, maxBytes, error) != ReadOutcome::kRefused) return false;
  std::fprintf(stderr, "%s: %s: %s\n", tool, path.c_str(), error.c_str());
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string error;
  return ReadInputFile(path, kMaxTextFileBytes, bytes, error) == ReadOutcome::kRead;
}

// For "map.bmp" and 0 this gives "map.bmp.0.tmp". The name stays in the target's folder because a
// rename cannot move a file across file systems.
std::string TemporaryOutputName(const std::string& path, int n) { return path + "." + std::to_string(n) + ".tmp"; }

namespace {
const char kEveryNameTaken[] = "every temporary name beside it is taken";

#ifdef _WIN32
// System messages end in a full stop and a line break, which are stripped so that the reason fits
// inside a one-line message. A code without a text becomes "error" and its number.
std::string SystemReason(DWORD code) {
  char text[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  std::string reason(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
  return reason.empty() ? "error " + std::to_string(code) : reason;
}

// CREATE_NEW never opens an existing name, a link included.
bool WriteNewFile(const std::string& path, const std::string&, const std::vector<uint8_t>& bytes, bool sync,
                  bool& taken, bool& created, std::string& error) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // Access denied is ambiguous: it counts as taken when something exists under the name, so the
    // next name is tried, while a folder that may not be written to ends the attempt.
    taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ||
            (code == ERROR_ACCESS_DENIED && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    error = SystemReason(code);
    return false;
  }
  created = true;
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD n = 0;
    // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes three calls if none falls short.
    const DWORD chunk = static_cast<DWORD>(bytes.size() - done < (1u << 30) ? bytes.size() - done : (1u << 30));
    ok = WriteFile(h, bytes.data() + done, chunk, &n, nullptr) && n > 0;
    done += n;
  }
  ok = ok && (!sync || FlushFileBuffers(h));
  // The error code is fetched before CloseHandle, which could replace it.
  if (!ok) error = SystemReason(GetLastError());
  CloseHandle(h);
  return ok;
}

bool RenameOver(const std::string& from, const std::string& to, std::string& error) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  error = SystemReason(GetLastError());
  return false;
}
#else
// O_EXCL: an existing name, a link included (dangling or not), is never
// opened, so nothing but the new file is written.
// The new file keeps the mode of the plain file it replaces.
bool WriteNewFile(const std::string& path, const std::string& target, const std::vector<uint8_t>& bytes, bool sync,
                  bool& taken, bool& created, std::string& error) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // O_NOFOLLOW can report a link as ELOOP, which means the same here as an existing name.
    taken = errno == EEXIST || errno == ELOOP;
    error = std::strerror(errno);
    return false;
  }
  created = true;
  struct stat old {};
  // fchmod is not subject to the umask, unlike the mode given to open, so a target with mode 0640
  // yields exactly 0640. lstat does not follow a link, so a link's target lends no mode, and the
  // mask drops the set-id and sticky bits.
  if (lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 0777);
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write goes on from done; a write of 0 bytes counts as a failure, or the loop might
    // not end.
    ok = n > 0;
    if (n > 0) done += static_cast<size_t>(n);
  }
  ok = ok && (!sync || fsync(fd) == 0);
  if (!ok) error = std::strerror(errno ? errno : EIO);
  // close can be the first to report a failed write, so it counts too, but it does not replace an
  // earlier reason.
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

// rename replaces the name itself: a link there is replaced, not followed.
bool RenameOver(const std::string& from, const std::string& to, std::string& error) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // The new name reaches the disk with its folder.
  std::string folder = std::filesystem::path(to).parent_path().string();
  // A bare file name has no parent path, hence ".". The rename has already happened here, so
  // trouble with opening or syncing the folder does not turn the result into a failure.
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}
#endif

// The error_code overload does not throw, and its result is dropped so that the caller's first
// reason stands.
void RemoveName(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}
}  // namespace

bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                     const WrittenFileCheck& check) {
  error.clear();
  for (int n = 0; n < kTemporaryOutputNames; ++n) {
    const std::string temporary = TemporaryOutputName(path, n);
    bool taken = false, created = false;
    if (!WriteNewFile(temporary, path, bytes, true, taken, created, error)) {
      // Only a taken name is worth another number; other failures end the attempt at once.
      if (taken) continue;
      // Without the created test this could delete a file that belongs to someone else.
      if (created) RemoveName(temporary);
      return false;
    }
    // The check sees a file that is already flushed and closed. A refusal short-circuits the
    // rename, so the target keeps its old content.
    if ((check && !check(temporary, error)) || !RenameOver(temporary, path, error)) {
      RemoveName(temporary);
      return false;
    }
    return true;
  }
  error = kEveryNameTaken;
  return false;
}

// The chosen name comes back in temporary; the caller keeps it and hands it to FinishOutputStream
// together with the stream.
std::FILE* StartOutputStream(const std::string& path, std::string& temporary, std::string& error) {
  for (int n = 0; n < kTemporaryOutputNames; ++n) {
    temporary = TemporaryOutputName(path, n);
#ifdef _WIN32
    HANDLE h = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      error = SystemReason(code);
      return nullptr;
    }
    // The descriptor takes over the handle and the stream takes over the descriptor, so the later
    // fclose closes all of them.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
    // "x": O_EXCL, which never opens an existing name or follows a link.
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file && errno == EEXIST) continue;
#endif
    if (!file) error = std::strerror(errno);
    return file;
  }
  error = kEveryNameTaken;
  return nullptr;
}

bool FinishOutputStream(std::FILE* file, const std::string& temporary, const std::string& path, std::string& error) {
  // A write that failed earlier leaves the stream's error mark.
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
#ifndef _WIN32
  // fsync covers what has left the stream's own buffer, so it must come after fflush.
  ok = ok && fsync(fileno(file)) == 0;
#endif
  if (!ok) error = std::strerror(errno ? errno : EIO);
  // The stream is closed whether or not the flush worked, and before the rename: on Windows it was
  // opened without sharing, which would block the move.
  if (std::fclose(file) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok && RenameOver(temporary, path, error)) return true;
  RemoveName(temporary);
  return false;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  return WriteOutputFile(path, bytes, error);
}

// Does not report a failure directly: path_ stays empty, and the destructor and WriteFile both
// test for that.
PrivateTemporaryFolder::PrivateTemporaryFolder() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
#ifdef _WIN32
  // CreateDirectoryA fails on an existing name; a new folder is ours.
  std::random_device random;
  for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
    const std::string p = (base / ("murok-" + std::to_string(random()) + std::to_string(random()))).string();
    if (CreateDirectoryA(p.c_str(), nullptr)) path_ = p;
  }
#else
  std::string pattern = (base / "murok-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data())) path_ = pattern;
#endif
}

PrivateTemporaryFolder::~PrivateTemporaryFolder() {
  std::error_code ec;
  // With an empty path_ there is nothing of ours to remove. The error_code keeps a failed removal
  // from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string PrivateTemporaryFolder::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  if (path_.empty()) return {};
  const std::string p = (std::filesystem::path(path_) / name).string();
  bool taken = false, created = false;
  std::string error;
  // The file is its own mode source here, so it keeps the mode it was created with. An existing
  // name makes the call fail with created still false, and that file is left as it was.
  if (WriteNewFile(p, p, bytes, false, taken, created, error)) return p;
  if (created) RemoveName(p);
  return {};
}
