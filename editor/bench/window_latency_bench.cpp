// From an input event to its pixels on the screen, through the real editor
// window on an X display (scripts/editor-latency.sh starts Xvfb for it):
//   EditToPixels: a pencil click on an open cell in front of the camera (left
//     paints a wall, right paints it empty again), until both the map's cell
//     and the live view's picture have changed on the screen;
//   CameraTurn: Left or Right in the live view, until the live picture and
//     the map (the camera's cone) have changed.
// The events are synthetic (the X test extension), the pixels are polled
// from the screen. Each repetition is one event; the aggregates give the
// median and the 99th percentile.
#include <benchmark/benchmark.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// libXtst's three calls, loaded at run time (no development package needed).
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
using FakeButton = int (*)(Display*, unsigned, int, unsigned long);
using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
FakeMotion gFakeMotion = nullptr;
FakeButton gFakeButton = nullptr;
FakeKey gFakeKey = nullptr;

Display* gDisplay = nullptr;
pid_t gEditor = -1;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
struct Layout {
  int cellX = 0, cellY = 0, cellHalf = 0;
  Rect map, live;
} gLayout;

std::vector<char> Grab(const Rect& r) {
  XImage* image = XGetImage(gDisplay, DefaultRootWindow(gDisplay), r.x, r.y, static_cast<unsigned>(r.w),
                            static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<char> bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(r.h));
  XDestroyImage(image);
  return bytes;
}

// Waits until every rectangle differs from its picture before; the seconds
// from start, or a negative number after a second without the change.
double UntilChanged(const std::vector<Rect>& rects, const std::vector<std::vector<char>>& before, Clock::time_point start) {
  std::vector<bool> changed(rects.size(), false);
  while (Clock::now() - start < std::chrono::seconds(1)) {
    bool all = true;
    for (size_t i = 0; i < rects.size(); ++i) {
      if (!changed[i]) changed[i] = Grab(rects[i]) != before[i];
      all = all && changed[i];
    }
    if (all) return std::chrono::duration<double>(Clock::now() - start).count();
  }
  return -1;
}

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

double P99(const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s.empty() ? 0 : s[std::min(s.size() - 1, static_cast<size_t>(s.size() * 0.99))];
}

void EditToPixels(benchmark::State& state) {
  const Rect cell{gLayout.cellX - gLayout.cellHalf, gLayout.cellY - gLayout.cellHalf, 2 * gLayout.cellHalf, 2 * gLayout.cellHalf};
  static int n = 0;
  for (auto _ : state) {
    gFakeMotion(gDisplay, -1, gLayout.cellX, gLayout.cellY, 0);
    XFlush(gDisplay);
    Settle();
    const std::vector<std::vector<char>> before = {Grab(cell), Grab(gLayout.live)};
    const unsigned button = (n++ % 2) ? 3 : 1;  // paint a wall, then empty again
    const Clock::time_point start = Clock::now();
    gFakeButton(gDisplay, button, True, 0);
    gFakeButton(gDisplay, button, False, 0);
    XFlush(gDisplay);
    const double seconds = UntilChanged({cell, gLayout.live}, before, start);
    if (seconds < 0) {
      state.SkipWithError("the edit did not reach the screen within a second");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void CameraTurn(benchmark::State& state) {
  static int n = 0;
  static bool focused = false;
  if (!focused) {
    // A right click gives the live view the keyboard without picking anything.
    gFakeMotion(gDisplay, -1, gLayout.live.x + gLayout.live.w / 2, gLayout.live.y + gLayout.live.h / 2, 0);
    gFakeButton(gDisplay, 3, True, 0);
    gFakeButton(gDisplay, 3, False, 0);
    XFlush(gDisplay);
    Settle();
    focused = true;
  }
  for (auto _ : state) {
    Settle();
    const std::vector<std::vector<char>> before = {Grab(gLayout.live), Grab(gLayout.map)};
    const unsigned key = XKeysymToKeycode(gDisplay, (n++ % 2) ? XK_Left : XK_Right);
    const Clock::time_point start = Clock::now();
    gFakeKey(gDisplay, key, True, 0);
    gFakeKey(gDisplay, key, False, 0);
    XFlush(gDisplay);
    const double seconds = UntilChanged({gLayout.live, gLayout.map}, before, start);
    if (seconds < 0) {
      state.SkipWithError("the camera turn did not reach the screen within a second");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

bool ReadLayout(const std::string& file) {
  std::ifstream in(file);
  std::string word;
  int fields = 0;
  while (in >> word) {
    if (word == "cell") fields += static_cast<bool>(in >> gLayout.cellX >> gLayout.cellY >> gLayout.cellHalf);
    else if (word == "map") fields += static_cast<bool>(in >> gLayout.map.x >> gLayout.map.y >> gLayout.map.w >> gLayout.map.h);
    else if (word == "live") fields += static_cast<bool>(in >> gLayout.live.x >> gLayout.live.y >> gLayout.live.w >> gLayout.live.h);
  }
  return fields == 3;
}

void StopEditor() {
  if (gEditor > 0) {
    kill(gEditor, SIGTERM);
    waitpid(gEditor, nullptr, 0);
    gEditor = -1;
  }
}

}  // namespace

BENCHMARK(EditToPixels)->UseManualTime()->Iterations(1)->Repetitions(100)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p99", P99)->ReportAggregatesOnly(true);
BENCHMARK(CameraTurn)->UseManualTime()->Iterations(1)->Repetitions(100)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p99", P99)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* editor = std::getenv("MUROK_EDIT_EXE") ? std::getenv("MUROK_EDIT_EXE") : MUROK_EDIT_EXE;
  const char* level = std::getenv("MUROK_BENCH_LEVEL") ? std::getenv("MUROK_BENCH_LEVEL") : MUROK_BENCH_LEVEL;
  gDisplay = XOpenDisplay(nullptr);
  if (!gDisplay) {
    std::fprintf(stderr, "murok-edit-window-bench: needs an X display (scripts/editor-latency.sh starts one)\n");
    return 1;
  }
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  if (xtst) {
    gFakeMotion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    gFakeButton = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    gFakeKey = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
  }
  if (!gFakeMotion || !gFakeButton || !gFakeKey) {
    std::fprintf(stderr, "murok-edit-window-bench: needs libXtst.so.6 (the X test extension)\n");
    return 1;
  }
  char layoutFile[] = "/tmp/murok-edit-layout-XXXXXX";
  const int fd = mkstemp(layoutFile);
  if (fd < 0) return 1;
  close(fd);
  unlink(layoutFile);
  gEditor = fork();
  if (gEditor == 0) {
    setenv("MUROK_EDIT_LAYOUT", layoutFile, 1);
    execl(editor, editor, level, static_cast<char*>(nullptr));
    _exit(127);
  }
  bool laidOut = false;
  for (int i = 0; i < 300 && !laidOut; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    laidOut = access(layoutFile, R_OK) == 0 && ReadLayout(layoutFile);
  }
  unlink(layoutFile);
  if (!laidOut) {
    std::fprintf(stderr, "murok-edit-window-bench: the editor showed no window (%s %s)\n", editor, level);
    StopEditor();
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopEditor();
  XCloseDisplay(gDisplay);
  return 0;
}
