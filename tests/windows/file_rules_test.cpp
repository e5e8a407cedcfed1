// The file rules of the Win32 backend under Wine: the reserved device names
// are missing files for every reader (a portal target COM1.dat once blocked
// on the serial port), and F12 replaces screenshot.bmp through a temporary
// file and MoveFileExA. Exits 0 when every check holds.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/screenshot.h"
#include "game/entities.h"
#include "game/transitions.h"
#include "platform/headless/headless_boot.h"
#include "platform/platform.h"
#include "platform/win32/win32_port.h"
#include "tests/windows/win_test_util.h"

namespace {
int gFailures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  ++gFailures;
}

void WriteBytes(const char* path, const std::vector<uint8_t>& bytes) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  if (h != INVALID_HANDLE_VALUE) {
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(h);
  }
}

long long SizeOf(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A version-1 level: a room walled with code 1, start at (startX, 2).
std::vector<uint8_t> Level(uint8_t startX) {
  std::vector<uint8_t> b(38 + 1024, 0);
  std::memcpy(b.data(), "MRLV", 4);
  b[4] = 1;
  b[6] = 32;
  b[8] = 32;
  b[10] = startX;
  b[12] = 2;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (x == 0 || y == 0 || x == 31 || y == 31) b[38 + y * 32 + x] = 1;
  return b;
}

void Boot() { BootHeadlessEngine(nullptr); }
}  // namespace

int main() {
  const std::string dir = MakeTempWorkDir("murok-file-rules");
  if (!SetCurrentDirectoryA(dir.c_str())) {
    std::fprintf(stderr, "cannot enter %s\n", dir.c_str());
    return 1;
  }
  CreateDirectoryA("assets", nullptr);
  WriteBytes("assets\\map.dat", Level(4));

  // ---- Reserved device names: missing, at once, for every reader.
  Boot();
  Check(LoadLevel("map.dat", -1, -1, 0) == 1, "a plain level loads");
  const char* const devices[] = {"COM1.dat", "AUX.dat", "nul.dat", "CON.DAT", "prn.dat", "lpt1.dat",
                                 "com9 .dat", "Conin$.dat"};
  for (const char* name : devices) Check(LoadLevel(name, -1, -1, 0) == 0, std::string("level ") + name);
  const char* const paths[] = {"COM1", "assets\\AUX.dat", "assets\\textures\\nul.bin", "CON", "project.murokproj\\..\\COM2.txt"};
  for (const char* path : paths) {
    PlatformHandle h = PlatformOpenFileForReading(path);
    Check(h == kNoHandle, std::string("open ") + path);
    PlatformCloseFile(h);
  }
  Check(PlatformOpenFileForReading("assets") == kNoHandle, "a folder is no file");
  // The names themselves, refused before any open (a serial port may block in it).
  const struct {
    const char* path;
    bool reserved;
  } names[] = {{"COM1.dat", true},       {"assets\\aux", true},   {"x/Lpt0.tar.gz", true}, {"C:NUL", true},
               {"CONOUT$.wav", true},    {"nul. .dat", true},     {"COM10.dat", false},    {"console.dat", false},
               {"com.dat", false},       {"assets\\COM1\\x.dat", false}, {"", false}};
  for (const auto& n : names)
    Check(Win32IsReservedDeviceName(n.path) == n.reserved, std::string("reserved name rule for ") + n.path);
  // Names that only begin like a device are plain names.
  WriteBytes("assets\\console.dat", Level(5));
  Check(LoadLevel("console.dat", -1, -1, 0) == 1, "console.dat is a plain name");

  // Through a portal: the current level stays, the message shows.
  Check(LoadLevel("map.dat", -1, -1, 0) == 1, "back to the plain level");
  ResetEntityState();
  const int32_t x = gEngine.player.x, y = gEngine.player.y;
  RequestTransition("COM1.dat", 3, 3, 0, 0);
  Check(gEngine.transition.cannotLoadTimer == 180, "the cannot-load message for COM1.dat");
  Check(gEngine.player.x == x && gEngine.player.y == y, "the player stays where it was");

  // ---- The screenshot: a new file renamed over the old one.
  WriteBytes("screenshot.bmp", std::vector<uint8_t>(1000, 0xEE));
  WriteScreenshot();
  Check(SizeOf("screenshot.bmp") == kScreenshotFileSize, "the old screenshot is replaced whole");
  Check(SizeOf("screenshot.bmp.tmp") == -1, "no temporary file is left");
  WriteBytes("screenshot.bmp.tmp", std::vector<uint8_t>(10, 1));  // left by a crash
  WriteBytes("screenshot.bmp", std::vector<uint8_t>(10, 2));
  WriteScreenshot();
  Check(SizeOf("screenshot.bmp") == kScreenshotFileSize, "a stale temporary file does not stop F12");
  Check(SizeOf("screenshot.bmp.tmp") == -1, "the stale temporary file is gone");
  DeleteFileA("screenshot.bmp");
  CreateDirectoryA("screenshot.bmp", nullptr);
  WriteScreenshot();
  Check(SizeOf("screenshot.bmp") == -2, "a folder named screenshot.bmp stays");
  Check(SizeOf("screenshot.bmp.tmp") == -1, "no temporary file is left beside the folder");
  RemoveDirectoryA("screenshot.bmp");

  // Clean up what the test made.
  DeleteFileA("assets\\map.dat");
  DeleteFileA("assets\\console.dat");
  RemoveDirectoryA("assets");
  SetCurrentDirectoryA("..");
  RemoveDirectoryA(dir.c_str());
  if (gFailures == 0) std::printf("file rules: all checks passed\n");
  return gFailures == 0 ? 0 : 1;
}
