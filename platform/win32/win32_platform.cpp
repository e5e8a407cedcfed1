// The Win32 backend: window, message pump, presentation, keyboard, time,
// sound, the preview mapping and the process. Each function is the one call
// (or short sequence) that its declaration in platform.h names.
#include <windows.h>
#include <mmsystem.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "app/screen_geometry.h"
#include "app/shell.h"
#include "platform/idle_sleep.h"
#include "platform/input/input_map.h"
#include "platform/platform.h"
#include "platform/win32/win32_pads.h"
#include "platform/win32/win32_present.h"

// The engine's frame header is handed to StretchDIBits as a BITMAPINFO.
static_assert(sizeof(FrameBitmapInfo) == sizeof(BITMAPINFO));
static_assert(sizeof(BITMAPINFOHEADER) == 40);
// Equal sizes alone would not reveal two fields in swapped places, so the positions of the fields
// are compared too.
static_assert(offsetof(FrameBitmapInfo, biWidth) == offsetof(BITMAPINFOHEADER, biWidth));
static_assert(offsetof(FrameBitmapInfo, biHeight) == offsetof(BITMAPINFOHEADER, biHeight));
static_assert(offsetof(FrameBitmapInfo, biBitCount) == offsetof(BITMAPINFOHEADER, biBitCount));
static_assert(offsetof(FrameBitmapInfo, biCompression) == offsetof(BITMAPINFOHEADER, biCompression));
static_assert(offsetof(FrameBitmapInfo, biClrImportant) == offsetof(BITMAPINFOHEADER, biClrImportant));
static_assert(offsetof(FrameBitmapInfo, colours) == offsetof(BITMAPINFO, bmiColors));
// Holds only with 4-byte pointers, so a 64-bit build stops here.
static_assert(sizeof(WNDCLASSEXA) == 48);

namespace {
int32_t* gRunningFlag = nullptr;  // ShellState::running, cleared on WM_DESTROY
// Under Wine every Sleep is a trip through the Wine server, and the main
// loop's 1 ms steps made 16 of them a frame: the wait before a frame is
// slept in one piece. Its clock is timeGetTime, which the game's
// timeBeginPeriod(1) makes exact to the millisecond (GetTickCount may step
// by 16 ms on Windows).
IdleSleep gPacing;

LRESULT CALLBACK MurokWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) Win32PresenterInvalidate();  // uncovered or restored: draw it all again
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    if (gRunningFlag) *gRunningFlag = 0;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

// ---- Process -------------------------------------------------------------
PlatformHandle PlatformModuleHandle() { return GetModuleHandleA(nullptr); }
const char* PlatformCommandLine() { return GetCommandLineA(); }
void PlatformExitProcess(uint32_t code) {
  ExitProcess(code);
}

// ---- Window, message pump and presentation -------------------------------
int PlatformRegisterWindowClass(PlatformHandle instance, const char* className, int32_t* runningFlag) {
  // The pointer is kept, not the value, so the flag must live as long as the window can still
  // receive messages.
  gRunningFlag = runningFlag;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(WNDCLASSEXA);  // 48
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MurokWindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = static_cast<HINSTANCE>(instance);
  wc.hIcon = nullptr;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // With no background brush Windows does not erase the client area before a repaint, which would
  // flicker between frames.
  wc.hbrBackground = nullptr;
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = className;
  wc.hIconSm = nullptr;
  return RegisterClassExA(&wc) != 0;
}

PlatformHandle PlatformCreateWindow(PlatformHandle instance, const char* className, const char* title,
                                    int x, int y, int clientWidth, int clientHeight) {
  RECT rect{0, 0, clientWidth, clientHeight};
  // Turns the wanted client area into the outer window size; FALSE means no menu bar. The left and
  // top edges become negative: with a frame 8 pixels wide, a client width of 640 becomes -8 to
  // 648, so the width to pass is right minus left, 656.
  AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, rect.right - rect.left,
                         rect.bottom - rect.top, nullptr, nullptr, static_cast<HINSTANCE>(instance),
                         nullptr);
}

void PlatformShowWindow(PlatformHandle window) {
  ShowWindow(static_cast<HWND>(window), SW_SHOWNORMAL);
  // Sends a pending WM_PAINT straight to the window procedure instead of leaving it for the first
  // drain.
  UpdateWindow(static_cast<HWND>(window));
}

PlatformHandle PlatformGetDC(PlatformHandle window) { return GetDC(static_cast<HWND>(window)); }
void PlatformReleaseDC(PlatformHandle window, PlatformHandle dc) {
  ReleaseDC(static_cast<HWND>(window), static_cast<HDC>(dc));
}

int PlatformDrainMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return 0;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Win32PollPads();
  return 1;
}

// Presentation: win32_present.cpp.

void PlatformFrameFinished() { gPacing.FrameFinished(); }

// ---- Keyboard -------------------------------------------------------------
int16_t PlatformAsyncKeyState(int virtualKey) {
  return MappedKeyState(virtualKey, [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; });
}
const char* PlatformKeyLabel(int virtualKey) { return MappedKeyLabel(virtualKey); }
int PlatformPadMenuChoice() { return MappedPadMenuChoice(); }
PlatformHandle PlatformForegroundWindow() { return GetForegroundWindow(); }

// ---- Time -----------------------------------------------------------------
uint32_t PlatformTickCount() {
  gPacing.SawTick(timeGetTime());
  return GetTickCount();
}
void PlatformSleep(uint32_t milliseconds) { Sleep(gPacing.SleepFor(milliseconds, timeGetTime())); }
void PlatformTimeBeginPeriod(uint32_t milliseconds) { timeBeginPeriod(milliseconds); }
void PlatformTimeEndPeriod(uint32_t milliseconds) { timeEndPeriod(milliseconds); }

// Sound: win32_sound.cpp.

// ---- Shared memory and the editor's process ---------------------------------
PlatformHandle PlatformOpenSharedMemory(const char* name) {
  return OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
}
void* PlatformMapSharedMemory(PlatformHandle mapping, uint32_t size) {
  return MapViewOfFile(static_cast<HANDLE>(mapping), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
}
void PlatformUnmapSharedMemory(void* view, uint32_t) { UnmapViewOfFile(view); }
PlatformHandle PlatformOpenProcessForWaiting(uint32_t processId) {
  return OpenProcess(SYNCHRONIZE, FALSE, processId);
}
int PlatformProcessHasEnded(PlatformHandle process) {
  return WaitForSingleObject(static_cast<HANDLE>(process), 0) == WAIT_OBJECT_0;
}
void PlatformCloseHandle(PlatformHandle handle) {
  if (handle) CloseHandle(static_cast<HANDLE>(handle));
}
void PlatformWakeWordWaiters(uint32_t*) {}
void PlatformWaitForWord(const uint32_t*, uint32_t, uint32_t) { Sleep(1); }

// The game's entry point: a GUI program with no console.
// The player's keys.txt of the game folder holds from the start (its
// mistakes go to standard error, where a console or a redirect shows them).
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // murok.exe --keys prints the keys in force into the console it was started from.
  const char* line = GetCommandLineA();
  for (const char* at = std::strstr(line, "--keys"); at; at = std::strstr(at + 1, "--keys")) {
    const bool wordStart = at == line || at[-1] == ' ' || at[-1] == '\t';
    const bool wordEnd = at[6] == 0 || at[6] == ' ' || at[6] == '\t';
    if (!wordStart || !wordEnd) continue;
    // A GUI program has no standard output unless it was redirected; then
    // the console of the command prompt that started it stands in.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
      std::freopen("CONOUT$", "w", stdout);
      std::freopen("CONOUT$", "w", stderr);
    }
    return PrintKeyMapInForce("keys.txt");
  }
  LoadKeyMapFile("keys.txt", GameInput().keys);
  MurokMain();
}
