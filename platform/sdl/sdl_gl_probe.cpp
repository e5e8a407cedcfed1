#include "platform/sdl/sdl_gl_probe.h"

#include <SDL.h>
#include <glob.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr char kProbeVariable[] = "MUROK_GL_PROBE";

// Mesa names its CPU rasterisers in GL_RENDERER.
bool IsSoftwareRasteriser(const char* name) {
  static const char* const kSoftware[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"};
  for (const char* s : kSoftware)
    if (std::strstr(name, s)) return true;
  return false;
}

// A GPU shows as a render node of the kernel's DRM, or as the proprietary
// driver's own device; without either, OpenGL can only be a software rasteriser.
bool HasGpuDevice() {
  for (const char* pattern : {"/dev/dri/renderD*", "/dev/nvidia[0-9]*"}) {
    glob_t found{};
    const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    if (any) return true;
  }
  return false;
}

// Asks a throwaway hidden GL window what would draw.
bool AskOpenGl() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  bool gpu = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    gpu = name && !IsSoftwareRasteriser(name);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return gpu;
}

// The copy's answer, waited for at most a few seconds (a driver that hangs
// must not keep the game from starting).
bool AskInCopy() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kProbeVariable) + "=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char name[] = "murok";
  char* argv[] = {name, nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool OpenGlRunsOnGpu() { return HasGpuDevice() && AskInCopy(); }

bool IsOpenGlProbe() { return std::getenv(kProbeVariable) != nullptr; }

int RunOpenGlProbe() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const bool gpu = AskOpenGl();
  SDL_Quit();
  return gpu ? 0 : 1;
}
