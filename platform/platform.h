// The narrow layer between the engine and the operating system.
//
// Every function here corresponds to one Win32 service the engine was designed
// around (named in the comment), so the Win32 backend is a one-to-one mapping.
// The SDL2 backend (the game on Linux) and the headless backend (tests, tools,
// benchmarks) give the same behaviour on top of their own services.
// Engine code calls only these functions, never the OS or SDL directly.
#pragma once
#include <cstdint>
#include "platform/platform_types.h"

// ---- Process -------------------------------------------------------------
PlatformHandle PlatformModuleHandle();              // GetModuleHandleA(NULL)
const char* PlatformCommandLine();                  // GetCommandLineA
[[noreturn]] void PlatformExitProcess(uint32_t code);  // ExitProcess

// ---- Window, message pump and presentation -------------------------------
// RegisterClassExA (CS_HREDRAW|CS_VREDRAW, arrow cursor, the backend's window
// procedure). The window procedure clears *runningFlag on WM_DESTROY and posts
// the quit message.
int PlatformRegisterWindowClass(PlatformHandle instance, const char* className, int32_t* runningFlag);
// AdjustWindowRect for WS_OVERLAPPEDWINDOW, then CreateWindowExA with the outer
// top-left corner at (x, y) and a client area of clientWidth by clientHeight.
PlatformHandle PlatformCreateWindow(PlatformHandle instance, const char* className, const char* title,
                                    int x, int y, int clientWidth, int clientHeight);
void PlatformShowWindow(PlatformHandle window);     // ShowWindow(SW_SHOWNORMAL) + UpdateWindow
PlatformHandle PlatformGetDC(PlatformHandle window);               // GetDC
void PlatformReleaseDC(PlatformHandle window, PlatformHandle dc);  // ReleaseDC
// PeekMessageA/TranslateMessage/DispatchMessageA until the queue is empty.
// Returns 0 when WM_QUIT was met (the caller goes to shutdown), 1 otherwise.
int PlatformDrainMessages();
// StretchDIBits(dc, 0, 0, 1280, 960, 0, 0, 320, 240, pixels, info, DIB_RGB_COLORS, SRCCOPY)
void PlatformPresentFrame(PlatformHandle dc, const uint32_t* pixels, const FrameBitmapInfo* info);
// Called by the main loop each time RunFrame has returned. Nothing on Win32 and
// SDL; the headless backend writes its trace here.
void PlatformFrameFinished();

// ---- Keyboard -------------------------------------------------------------
int16_t PlatformAsyncKeyState(int virtualKey);      // GetAsyncKeyState: bit 15 = held
PlatformHandle PlatformForegroundWindow();          // GetForegroundWindow
// No Win32 service: the player's key map and the game pads of the platform
// layer. The name of the key the map gives the action that reads this
// virtual key, for the help texts ("E"; without a key map the key's own).
const char* PlatformKeyLabel(int virtualKey);
// The pause menu item a game pad's A chooses now (1..5), 0 without a pad.
int PlatformPadMenuChoice();

// ---- Time -----------------------------------------------------------------
uint32_t PlatformTickCount();                       // GetTickCount
void PlatformSleep(uint32_t milliseconds);          // Sleep
void PlatformTimeBeginPeriod(uint32_t milliseconds);  // timeBeginPeriod
void PlatformTimeEndPeriod(uint32_t milliseconds);    // timeEndPeriod

// ---- Files ----------------------------------------------------------------
// Paths are the engine's own ('\' separators, relative to the working directory).
// CreateFileA(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL),
// then GetFileType == FILE_TYPE_DISK. Every reader gets only a plain file on
// disk: a FIFO, a device (on Windows also the reserved names CON, PRN, AUX,
// NUL, COM0-9 and LPT0-9 with any extension), a socket or a folder opens as a
// missing file, at once.
PlatformHandle PlatformOpenFileForReading(const char* path);
// PlatformOpenFileForReading with FILE_FLAG_OPEN_REPARSE_POINT, refusing a
// reparse point: a link (a symbolic link, a junction) opens as a missing
// file too. For files the game itself writes and reads back (saved games).
PlatformHandle PlatformOpenPlainFileForReading(const char* path);
// CreateDirectoryA(path, NULL): non-zero when the folder was made.
int PlatformCreateFolder(const char* path);
// CreateFileA(GENERIC_WRITE, no sharing, CREATE_NEW, FILE_ATTRIBUTE_NORMAL):
// fails when the name exists in any form, a link included.
PlatformHandle PlatformCreateNewFile(const char* path);
// MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING): non-zero on success. What
// stood at to (a file, a link) is replaced as a name, never written through.
int PlatformReplaceFile(const char* from, const char* to);
int PlatformDeleteFile(const char* path);           // DeleteFileA
// ReadFile / WriteFile: return non-zero on success; *done gets the byte count.
int PlatformReadFile(PlatformHandle file, void* buffer, uint32_t count, uint32_t* done);
int PlatformWriteFile(PlatformHandle file, const void* buffer, uint32_t count, uint32_t* done);
// GetFileSize with its high word: the full 64-bit size.
uint64_t PlatformFileSize(PlatformHandle file);
void PlatformCloseFile(PlatformHandle file);        // CloseHandle
// FindFirstChangeNotificationA on the file's folder (file names and last
// writes): a watch on one file, which the editor's test game reloads when the
// editor saves it. kNoHandle where nothing can be watched. One watch at a time.
PlatformHandle PlatformWatchFile(const char* path);
// WaitForSingleObject(watch, 0), then FindNextChangeNotificationA: 1 when the
// watched file was written or replaced since the last call, never blocking.
int PlatformWatchedFileChanged(PlatformHandle watch);

// ---- Sound ----------------------------------------------------------------
constexpr uint32_t kSndAsync = 0x0001;
constexpr uint32_t kSndNoDefault = 0x0002;
constexpr uint32_t kSndLoop = 0x0008;
constexpr uint32_t kSndFilename = 0x20000;
// PlaySoundA(path, NULL, flags). A null path stops whatever plays.
int PlatformPlaySound(const char* path, uint32_t flags);

// ---- Shared memory and the editor's process ---------------------------------
// OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name)
PlatformHandle PlatformOpenSharedMemory(const char* name);
// MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size); null on failure.
void* PlatformMapSharedMemory(PlatformHandle mapping, uint32_t size);
void PlatformUnmapSharedMemory(void* view, uint32_t size);  // UnmapViewOfFile
PlatformHandle PlatformOpenProcessForWaiting(uint32_t processId);  // OpenProcess(SYNCHRONIZE, FALSE, id)
// WaitForSingleObject(process, 0) == WAIT_OBJECT_0
int PlatformProcessHasEnded(PlatformHandle process);
void PlatformCloseHandle(PlatformHandle handle);    // CloseHandle
// The idle wait of preview mode: returns once *word may differ from seen, or
// after at most timeoutMs. Sleep(1) on Windows; on Linux a futex wait on the
// word, which the editor wakes after it writes a request.
void PlatformWaitForWord(const uint32_t* word, uint32_t seen, uint32_t timeoutMs);
// After preview mode hands a frame over: wakes an editor waiting on the word.
// Nothing on Windows (the editor there would poll); on Linux a futex wake.
void PlatformWakeWordWaiters(uint32_t* word);
