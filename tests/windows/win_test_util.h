// Helpers shared by the Windows test programs that drive murok.exe.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

// CTest hands us host paths; under Wine the host root is drive Z:.
inline std::string WindowsPath(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p[0] == '/') p = "Z:" + p;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// A fresh empty working directory, so the game uses its built-in level.
inline std::string MakeTempWorkDir(const char* tag) {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::string dir = std::string(base) + tag + "-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// Starts exe with the given arguments in workDir; false when it cannot start.
inline bool StartProcess(const std::string& exe, const std::string& args, const std::string& workDir,
                         PROCESS_INFORMATION* pi) {
  std::string commandLine = "\"" + exe + "\"";
  if (!args.empty()) commandLine += " " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  *pi = PROCESS_INFORMATION{};
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      workDir.c_str(), &si, pi)) {
    std::fprintf(stderr, "CreateProcessA(%s) failed: %lu\n", exe.c_str(), GetLastError());
    return false;
  }
  return true;
}

// 320x240 pixels of a top-down 32-bit BMP as written by the game and the runner.
inline bool ReadFrameBmp(const std::string& path, uint32_t* pixels) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char header[54];
  bool ok = std::fread(header, 1, 54, f) == 54 && header[0] == 'B' && header[1] == 'M';
  if (ok) ok = std::fread(pixels, 4, 320 * 240, f) == 320 * 240;
  std::fclose(f);
  return ok;
}
