// Instruction counts of the renderer, measured by callgrind in this same
// program: `murok-bench --figures` for the fixed figures (the frame fill, the
// stress level's turn and the demo path in each lighting mode, and the
// floating-point raycaster on the same poses), `murok-bench --worst-poses`
// for the search of every open cell by 32 angles on the stress level and the
// demo levels in all three modes. The search times every pose here, then
// counts the instructions of the slowest ones under callgrind (each in all
// three modes) and reports the worst of them, and the poses where the
// floating-point raycaster comes closest to the engine in mode 0.
//
// The program starts itself again under valgrind for the counts; valgrind
// must be on the PATH.
#include "bench/render_figures.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "bench/float_raycaster.h"
#include "bench/render_poses.h"
#include "bench/render_scenes.h"
#include "render/raycaster.h"

extern char** environ;

namespace {

uint32_t gFloatFrame[kScreenWidth * kScreenHeight];

// ---- Under callgrind -------------------------------------------------------

std::string gCallgrindOut;  // --callgrind-out-file of this run
int gDumps = 0;

// Instructions of fn, from a callgrind dump of just that call.
uint64_t CountInstructions(const std::function<void()>& fn) {
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  fn();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS;
  const std::string file = gCallgrindOut + "." + std::to_string(++gDumps);
  std::ifstream in(file);
  std::string line;
  uint64_t total = 0;
  while (std::getline(in, line)) {
    if (line.rfind("totals:", 0) == 0) total = std::strtoull(line.c_str() + 7, nullptr, 10);
  }
  in.close();
  std::remove(file.c_str());
  return total;
}

// Mean instructions per frame of the engine over the poses, each rendered once
// beforehand so that nothing of a first frame is counted.
uint64_t EngineInstructions(const std::vector<RenderPose>& poses, int32_t mode) {
  uint64_t total = 0;
  for (const RenderPose& p : poses) {
    UseRenderScene(p.scene, mode);
    ApplyPose(p);
    RenderWorld();
    total += CountInstructions([] { RenderWorld(); });
  }
  return poses.empty() ? 0 : total / poses.size();
}

uint64_t FloatInstructions(const std::vector<RenderPose>& poses) {
  uint64_t total = 0;
  for (const RenderPose& p : poses) {
    UseRenderScene(p.scene, 0);
    ApplyPose(p);
    total += CountInstructions([] { RenderFloatRaycaster(gFloatFrame); });
  }
  return poses.empty() ? 0 : total / poses.size();
}

std::string Thousands(uint64_t n) {
  char text[32];
  if (n >= 1000000) {
    std::snprintf(text, sizeof(text), "%.2fM", static_cast<double>(n) / 1e6);
  } else {
    std::snprintf(text, sizeof(text), "%.1fk", static_cast<double>(n) / 1e3);
  }
  return text;
}

void PrintFigures() {
  BootRenderScene();
  const uint64_t fill = CountInstructions([] {
    uint32_t* p = gEngine.frame.pixels;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) p[i] = 0x383838;
  });
  std::printf("Instructions per frame (callgrind, RenderWorld alone):\n\n");
  std::printf("| frame | mode 0 | mode 1 | mode 2 | float raycaster | float / mode 0 |\n");
  std::printf("|---|---|---|---|---|---|\n");
  std::printf("| fill of the 320 by 240 frame | %s | | | | |\n", Thousands(fill).c_str());
  struct Row {
    const char* label;
    std::vector<RenderPose> poses;
  };
  const Row rows[] = {{"stress level, the benchmark's turn (48 poses, mean)", StressTurn()},
                      {"demo path, 50 poses (mean)", DemoPath()}};
  for (const Row& row : rows) {
    uint64_t modes[3];
    for (int32_t mode = 0; mode < 3; ++mode) modes[mode] = EngineInstructions(row.poses, mode);
    const uint64_t flt = FloatInstructions(row.poses);
    std::printf("| %s | %s | %s | %s | %s | %.1f |\n", row.label, Thousands(modes[0]).c_str(),
                Thousands(modes[1]).c_str(), Thousands(modes[2]).c_str(), Thousands(flt).c_str(),
                static_cast<double>(flt) / static_cast<double>(modes[0]));
  }
  std::printf("\n");
}

struct Candidate {
  RenderPose pose;
  int32_t mode;
  int kind;  // 0 slow in its mode, 1 closest to the float raycaster (mode 0)
};

void PrintPoseCounts(const std::vector<Candidate>& candidates) {
  struct Counted {
    Candidate c;
    uint64_t engine, flt;
  };
  std::vector<Counted> counted;
  for (const Candidate& c : candidates) {
    const std::vector<RenderPose> one = {c.pose};
    counted.push_back({c, EngineInstructions(one, c.mode), c.kind == 1 || c.mode == 0 ? FloatInstructions(one) : 0});
  }
  const std::vector<std::string>& names = RenderSceneNames();
  std::printf("Worst poses (every open cell x 32 angles; instructions per frame, callgrind):\n\n");
  std::printf("| level | mode | worst pose (x, y, angle) | instructions | next worst |\n|---|---|---|---|---|\n");
  for (size_t scene = 0; scene < names.size(); ++scene) {
    for (int32_t mode = 0; mode < 3; ++mode) {
      std::vector<Counted> group;
      for (const Counted& k : counted) {
        if (k.c.kind == 0 && k.c.pose.scene == static_cast<int>(scene) && k.c.mode == mode) group.push_back(k);
      }
      if (group.empty()) continue;
      std::sort(group.begin(), group.end(), [](const Counted& a, const Counted& b) { return a.engine > b.engine; });
      const Counted& w = group[0];
      std::printf("| %s | %d | %d, %d, %d | %s | %s |\n", names[scene].c_str(), mode, w.c.pose.x, w.c.pose.y,
                  w.c.pose.angle, Thousands(w.engine).c_str(),
                  group.size() > 1 ? Thousands(group[1].engine).c_str() : "");
    }
  }
  // The smallest ratio of the float raycaster to the engine in mode 0.
  const Counted* closest = nullptr;
  for (const Counted& k : counted) {
    if (k.c.mode != 0 || k.engine == 0) continue;
    if (!closest || k.flt * closest->engine < closest->flt * k.engine) closest = &k;
  }
  if (closest) {
    std::printf("\nClosest pose of the float raycaster to mode 0: %s %d, %d, %d: engine %s, float %s, ratio %.2f\n",
                names[static_cast<size_t>(closest->c.pose.scene)].c_str(), closest->c.pose.x, closest->c.pose.y,
                closest->c.pose.angle, Thousands(closest->engine).c_str(), Thousands(closest->flt).c_str(),
                static_cast<double>(closest->flt) / static_cast<double>(closest->engine));
  }
  std::printf("\n");
}

// ---- The search, natively --------------------------------------------------

int64_t Nanoseconds(const std::function<void()>& fn) {
  int64_t best = INT64_MAX;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ns);
  }
  return best;
}

// The slowest poses of each scene by time in any mode, each to be counted in
// every mode (a pose slow in one mode is mostly slow in all, and timing on a
// busy machine is rough), and the poses of mode 0 where the float raycaster
// is closest to the engine, for callgrind to count.
std::vector<Candidate> SearchWorstPoses() {
  constexpr size_t kKeep = 12;
  std::vector<Candidate> out;
  size_t total = 0;
  for (size_t scene = 0; scene < RenderSceneNames().size(); ++scene) {
    const std::vector<RenderPose> poses = EveryOpenCellPose(static_cast<int>(scene));
    std::vector<RenderPose> slow;
    for (int32_t mode = 0; mode < 3; ++mode) {
      if (!UseRenderScene(static_cast<int>(scene), mode)) continue;
      struct Timed {
        RenderPose pose;
        int64_t engine, flt;
      };
      std::vector<Timed> timed;
      for (const RenderPose& p : poses) {
        ApplyPose(p);
        const int64_t engine = Nanoseconds([] { RenderWorld(); });
        const int64_t flt = mode == 0 ? Nanoseconds([] { RenderFloatRaycaster(gFloatFrame); }) : 0;
        timed.push_back({p, engine, flt});
      }
      total += timed.size();
      std::sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.engine > b.engine; });
      for (size_t i = 0; i < timed.size() && i < kKeep; ++i) {
        const RenderPose& p = timed[i].pose;
        const bool known = std::any_of(slow.begin(), slow.end(), [&](const RenderPose& q) {
          return q.x == p.x && q.y == p.y && q.angle == p.angle;
        });
        if (!known) slow.push_back(p);
      }
      if (mode == 0) {
        std::sort(timed.begin(), timed.end(),
                  [](const Timed& a, const Timed& b) { return a.flt * b.engine < b.flt * a.engine; });
        for (size_t i = 0; i < timed.size() && i < kKeep; ++i) out.push_back({timed[i].pose, mode, 1});
      }
    }
    for (const RenderPose& p : slow) {
      for (int32_t mode = 0; mode < 3; ++mode) out.push_back({p, mode, 0});
    }
  }
  std::printf("Searched %zu poses; counting the %zu slowest under callgrind.\n\n", total, out.size());
  std::fflush(stdout);
  return out;
}

// ---- Running under callgrind ---------------------------------------------

std::string SelfPath() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

// A mkdtemp/mkstemp pattern in TMPDIR (or /tmp).
std::string TempPattern(const char* stem) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
}

int RunUnderCallgrind(const std::vector<std::string>& arguments) {
  std::string pattern = TempPattern("murok-figures");
  char* dir = pattern.data();
  if (!mkdtemp(dir)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string out = std::string(dir) + "/callgrind.out";
  std::vector<std::string> args = {"valgrind", "-q", "--tool=callgrind", "--collect-atstart=no",
                                   "--callgrind-out-file=" + out, SelfPath(), "--callgrind-out", out};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "valgrind", nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "murok-bench: cannot start valgrind (needed for instruction counts)\n");
    status = 1 << 8;
  } else {
    waitpid(pid, &status, 0);
  }
  std::remove(out.c_str());
  rmdir(dir);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

bool IsRenderFiguresCall(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--figures" || a == "--worst-poses" || a == "--callgrind-out") return true;
  }
  return false;
}

int RunRenderFigures(int argc, char** argv, const std::string& pack) {
  bool figures = false, search = false;
  std::string posesFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--figures") {
      figures = true;
    } else if (a == "--worst-poses") {
      search = true;
    } else if (a == "--callgrind-out" && i + 1 < argc) {
      gCallgrindOut = argv[++i];
    } else if (a == "--count-poses" && i + 1 < argc) {
      posesFile = argv[++i];
    } else {
      std::fprintf(stderr, "murok-bench: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (!gCallgrindOut.empty()) {
    // The child under callgrind.
    if (!RUNNING_ON_VALGRIND) {
      std::fprintf(stderr, "murok-bench: --callgrind-out is for the run under callgrind\n");
      return 2;
    }
    std::printf("Textures: %s\n\n", pack.empty() ? "generated" : ("the pack " + pack).c_str());
    if (figures) PrintFigures();
    if (!posesFile.empty()) {
      std::vector<Candidate> candidates;
      std::ifstream in(posesFile);
      Candidate c;
      while (in >> c.pose.scene >> c.mode >> c.pose.x >> c.pose.y >> c.pose.angle >> c.kind) candidates.push_back(c);
      PrintPoseCounts(candidates);
    }
    return 0;
  }
  std::vector<std::string> child;
  if (!pack.empty()) child.insert(child.end(), {"--pack", pack});
  if (figures) child.push_back("--figures");
  std::string listFile;
  if (search) {
    const std::vector<Candidate> candidates = SearchWorstPoses();
    std::string pattern = TempPattern("murok-poses");
    char* name = pattern.data();
    const int fd = mkstemp(name);
    if (fd < 0) {
      std::perror("mkstemp");
      return 1;
    }
    close(fd);
    listFile = name;
    std::ofstream list(listFile);
    for (const Candidate& k : candidates) {
      list << k.pose.scene << " " << k.mode << " " << k.pose.x << " " << k.pose.y << " " << k.pose.angle << " "
           << k.kind << "\n";
    }
    list.close();
    child.push_back("--count-poses");
    child.push_back(listFile);
  }
  const int rc = RunUnderCallgrind(child);
  if (!listFile.empty()) std::remove(listFile.c_str());
  return rc;
}
