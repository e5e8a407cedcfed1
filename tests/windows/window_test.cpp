// Starts murok.exe, finds its window by class, checks the client area and the
// presented picture, closes the window and expects exit code 0.
//   window_test MUROK_EXE [REFERENCE [WORK_DIR [GAME_ARGUMENTS...]]]
// REFERENCE is the first frame of the same start from the headless runner (a
// still view, a .bmp); the window must show exactly that frame, each pixel as
// a 4x4 block. For a moving view REFERENCE is a .hashes file, the frame hashes
// of the headless runner's trace of the same start, one per line; the window
// must show one of those frames. Without WORK_DIR the game runs in an empty
// directory: built-in level.
#define WINVER 0x0A00  // the DPI-awareness calls of Windows 10
#define _WIN32_WINNT 0x0A00
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win_test_util.h"

namespace {
constexpr char kClassName[] = "MurokEngine3DWndClass";

struct FindData {
  DWORD processId;
  HWND window;
};

BOOL CALLBACK FindGameWindow(HWND window, LPARAM param) {
  auto* data = reinterpret_cast<FindData*>(param);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == data->processId && std::strcmp(cls, kClassName) == 0) {
    data->window = window;
    return FALSE;
  }
  return TRUE;
}

// The client area as 1280x960 0x00RRGGBB pixels, top row first.
bool CaptureClient(HWND window, std::vector<uint32_t>* out) {
  HDC windowDc = GetDC(window);
  HDC memDc = CreateCompatibleDC(windowDc);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 1280;
  bi.bmiHeader.biHeight = -960;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(memDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = bmp != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memDc, bmp);
    ok = BitBlt(memDc, 0, 0, 1280, 960, windowDc, 0, 0, SRCCOPY) != 0;
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    out->resize(1280 * 960);
    for (size_t i = 0; i < out->size(); ++i) (*out)[i] = p[i] & 0xFFFFFF;
    SelectObject(memDc, old);
    DeleteObject(bmp);
  }
  DeleteDC(memDc);
  ReleaseDC(window, windowDc);
  return ok;
}

// Empty when the capture is the reference stretched 4x; else what differs.
std::string CompareWithReference(const std::vector<uint32_t>& shot, const uint32_t* ref) {
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) {
      uint32_t want = ref[(y / 4) * 320 + x / 4] & 0xFFFFFF;
      uint32_t got = shot[y * 1280 + x];
      if (got != want) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "pixel (%d, %d) is %06X, frame pixel (%d, %d) is %06X", x, y,
                      got, x / 4, y / 4, want);
        return buf;
      }
    }
  return "";
}

// The frame the capture shows, each of its pixels a 4x4 block; empty when a
// block is not one colour.
std::vector<uint32_t> FrameOfCapture(const std::vector<uint32_t>& shot) {
  std::vector<uint32_t> frame(320 * 240);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) {
      uint32_t& px = frame[(y / 4) * 320 + x / 4];
      if (x % 4 == 0 && y % 4 == 0) px = shot[y * 1280 + x];
      else if (shot[y * 1280 + x] != px) return {};
    }
  return frame;
}

// The headless runner's frame hash (FNV-1a 64 over the frame's bytes).
std::string FrameHashText(const std::vector<uint32_t>& frame) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint32_t px : frame)
    for (int k = 0; k < 4; ++k) {
      h ^= (px >> (8 * k)) & 0xFF;
      h *= 1099511628211ull;
    }
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The embedded manifest (resource 1 of type RT_MANIFEST) declares per-monitor
// (v2) DPI awareness, with the older dpiAware switch for systems before it.
std::string ManifestProblem(const std::string& exe) {
  HMODULE image = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) return "cannot load the executable as data";
  std::string text;
  if (HRSRC res = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    HGLOBAL data = LoadResource(image, res);
    text.assign(static_cast<const char*>(LockResource(data)), SizeofResource(image, res));
  }
  FreeLibrary(image);
  if (text.empty()) return "no manifest resource";
  if (text.find(">PerMonitorV2<") == std::string::npos) return "manifest does not ask for PerMonitorV2";
  if (text.find(">true</dpiAware>") == std::string::npos) return "manifest does not set dpiAware true";
  return "";
}

int Fail(PROCESS_INFORMATION& pi, const char* what) {
  std::fprintf(stderr, "FAIL: %s\n", what);
  TerminateProcess(pi.hProcess, 99);
  WaitForSingleObject(pi.hProcess, 5000);
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_test MUROK_EXE [REFERENCE_BMP]\n");
    return 2;
  }
  std::string exe = WindowsPath(argv[1]);
  std::vector<uint32_t> reference;
  std::set<std::string> hashes;  // a moving view: the frames it may show
  if (argc > 2 && EndsWith(argv[2], ".hashes")) {
    FILE* f = std::fopen(WindowsPath(argv[2]).c_str(), "r");
    char line[64];
    while (f && std::fgets(line, sizeof line, f)) hashes.insert(std::string(line, std::strspn(line, "0123456789abcdef")));
    if (f) std::fclose(f);
    if (hashes.empty()) {
      std::fprintf(stderr, "cannot read frame hashes from %s\n", argv[2]);
      return 2;
    }
  } else if (argc > 2) {
    reference.resize(320 * 240);
    if (!ReadFrameBmp(WindowsPath(argv[2]), reference.data())) {
      std::fprintf(stderr, "cannot read reference %s\n", argv[2]);
      return 2;
    }
  }
  std::string manifest = ManifestProblem(exe);
  if (!manifest.empty()) {
    std::fprintf(stderr, "FAIL: %s\n", manifest.c_str());
    return 1;
  }
  std::printf("manifest declares PerMonitorV2 DPI awareness\n");
  PROCESS_INFORMATION pi;
  std::string workDir = argc > 3 ? WindowsPath(argv[3]) : MakeTempWorkDir("murok-window-test");
  std::string gameArgs;
  for (int i = 4; i < argc; ++i) gameArgs += (gameArgs.empty() ? "" : " ") + std::string(argv[i]);
  if (!StartProcess(exe, gameArgs, workDir, &pi)) return 1;

  FindData data{pi.dwProcessId, nullptr};
  for (int i = 0; i < 300 && !data.window; ++i) {  // up to 30 s for a cold Wine
    if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0) return Fail(pi, "murok.exe ended before its window opened");
    EnumWindows(FindGameWindow, reinterpret_cast<LPARAM>(&data));
  }
  if (!data.window) return Fail(pi, "no window of class MurokEngine3DWndClass");
  std::printf("window of class %s found\n", kClassName);
  if (!IsWindowVisible(data.window)) return Fail(pi, "window is not visible");

  // Per monitor: the manifest's dpiAwareness was read (dpiAware alone gives
  // system awareness). Wine does not tell v1 from v2 for a window.
  DPI_AWARENESS awareness = GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(data.window));
  std::printf("window DPI awareness %d (0 unaware, 1 system, 2 per monitor)\n", static_cast<int>(awareness));
  if (awareness != DPI_AWARENESS_PER_MONITOR_AWARE) return Fail(pi, "the window is not per-monitor DPI aware");
  RECT client{};
  GetClientRect(data.window, &client);
  std::printf("client area %ldx%ld\n", client.right - client.left, client.bottom - client.top);
  if (client.right - client.left != 1280 || client.bottom - client.top != 960)
    return Fail(pi, "client area is not 1280x960");
  RECT outer{};
  GetWindowRect(data.window, &outer);
  std::printf("window at (%ld, %ld)\n", outer.left, outer.top);
  if (outer.left != 100 || outer.top != 50) return Fail(pi, "window is not at (100, 50)");
  char title[128] = {};
  GetWindowTextA(data.window, title, sizeof title);
  std::printf("title \"%s\"\n", title);
  if (std::strncmp(title, "MUROK ENGINE 3D - Retro Raycaster [", 35) != 0) return Fail(pi, "wrong title");

  // The picture: the built-in level's view, each frame pixel a 4x4 block.
  std::vector<uint32_t> shot;
  std::string mismatch = "no capture";
  for (int i = 0; i < 50; ++i) {  // frames keep coming; wait until one is on screen
    Sleep(100);
    if (!CaptureClient(data.window, &shot)) continue;
    if (!hashes.empty()) {
      const std::vector<uint32_t> frame = FrameOfCapture(shot);
      mismatch = frame.empty() ? "the frame is not stretched 4x4"
                 : hashes.count(FrameHashText(frame)) ? ""
                                                      : "frame " + FrameHashText(frame) + " is none the headless runner drew";
    } else if (!reference.empty()) {
      mismatch = CompareWithReference(shot, reference.data());
    } else {
      mismatch = "client area is one colour";
      for (uint32_t px : shot)
        if (px != shot[0]) mismatch.clear();
    }
    if (mismatch.empty()) break;
  }
  if (!mismatch.empty()) return Fail(pi, ("presented picture: " + mismatch).c_str());
  std::printf("presented frame matches%s\n", reference.empty() && hashes.empty() ? "" : " the headless frame");

  PostMessageA(data.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) return Fail(pi, "murok.exe did not end after WM_CLOSE");
  DWORD code = 1234;
  GetExitCodeProcess(pi.hProcess, &code);
  std::printf("exit code %lu\n", code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (code != 0) {
    std::fprintf(stderr, "FAIL: exit code %lu, expected 0\n", code);
    return 1;
  }
  std::printf("PASS\n");
  return 0;
}
