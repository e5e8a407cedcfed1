// murok-autopilot: plays a level route by itself, the way a player would, and
// writes the keys it pressed as an input script of murok-headless. Replaying
// that script with murok-headless gives the very same run, so the script can
// be kept as a test of the whole episode.
//
//   murok-autopilot ROUTE -o SCRIPT [--dir DIR] [--max-frames N]
//
// ROUTE lists, per level file, the cells to walk to in order:
//   level map.dat
//   visit 6 10
// It watches every scene to its end, opens closed doors on its way with E,
// and stops to shoot (pistol, Ctrl) every living enemy it can see within
// eight cells. It ends once the last level of the route has been reached and
// its scene has played, and prints the frame count for --frames.
// Exit codes: 0 route played, 1 a bad route or the player died or got stuck,
// 2 usage.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/posix/posix_port.h"
#include "tools/headless/input_script.h"
#include "tools/level/file_io.h"
#include "world/grid_units.h"
#include "world/map_grid.h"

namespace {

struct Leg {
  std::string level;
  std::vector<int> cells;  // CellIndex(column, row)
};

enum Key { kForward, kBack, kLeft, kRight, kFire, kUse, kKeyCount };
const char* const kKeyNames[kKeyCount] = {"W", "S", "LEFT", "RIGHT", "CTRL", "E"};

struct Pilot {
  std::vector<Leg> route;
  size_t leg = 0;
  size_t target = 0;           // index into route[leg].cells
  std::vector<int> path;       // cells still to walk to the target
  bool held[kKeyCount] = {};
  uint32_t decidedFrame = 0;
  uint32_t maxFrames = 60000;
  bool finalScenePlayed = false;
  bool done = false;
  int result = 0;
  uint32_t stuckSince = 0;
  int lastCell = -1;
  std::ostringstream script;
  std::string outPath;
  uint32_t ignoreUntil[kMaxEntities] = {};  // enemies seen but hidden behind the wall ahead
  uint32_t frame = 0;
};
Pilot gPilot;

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "murok-autopilot: %s\nusage: murok-autopilot ROUTE -o SCRIPT [--dir DIR] [--max-frames N]\n", why);
  std::exit(2);
}

// A route the autopilot cannot follow: FILE:LINE:COLUMN: message, exit 1.
[[noreturn]] void Reject(const std::string& path, int line, const std::string& why) {
  std::fprintf(stderr, "%s:%d:1: %s\n", path.c_str(), line, why.c_str());
  std::exit(1);
}

std::vector<Leg> ReadRoute(const std::string& path) {
  std::ifstream in(path);
  if (!in) Usage(("cannot read " + path).c_str());
  std::vector<Leg> legs;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "level") {
      Leg leg;
      words >> leg.level;
      legs.push_back(leg);
    } else if (word == "visit" && !legs.empty()) {
      int x = -1, y = -1;
      words >> x >> y;
      if (x < 0 || x > 31 || y < 0 || y > 31) Reject(path, number, "expected a cell: visit X Y, each 0 to 31");
      legs.back().cells.push_back(CellIndex(x, y));
    } else {
      Reject(path, number, "expected 'level NAME' or 'visit X Y'");
    }
  }
  if (legs.empty()) Reject(path, number, "the route names no level");
  return legs;
}

bool OnLevel(const std::string& name) {
  const std::string path = gEngine.world.levelPath;
  return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

int PlayerCell() { return CellIndex(CellOf(gEngine.player.x), CellOf(gEngine.player.y)); }

bool Passable(int cell, int goal) {
  const int t = TileAt(cell % 32, cell / 32);
  if (t == kTilePortal) return cell == goal;  // never step on a portal by the way
  return t == kTileEmpty || t == kTileOpenDoor || t == kTileClosedDoor;
}

// The shortest four-way walk from the player's cell to goal (without the start).
std::vector<int> FindPath(int goal) {
  const int start = PlayerCell();
  std::vector<int> from(1024, -2);
  std::deque<int> open{start};
  from[start] = -1;
  while (!open.empty()) {
    const int c = open.front();
    open.pop_front();
    if (c == goal) break;
    const int x = c % 32, y = c / 32;
    const int next[4] = {x > 0 ? c - 1 : -1, x < 31 ? c + 1 : -1, y > 0 ? c - 32 : -1, y < 31 ? c + 32 : -1};
    for (int n : next)
      if (n >= 0 && from[n] == -2 && Passable(n, goal)) {
        from[n] = c;
        open.push_back(n);
      }
  }
  std::vector<int> path;
  if (from[goal] == -2) return path;
  for (int c = goal; c != start; c = from[c]) path.insert(path.begin(), c);
  return path;
}

// Signed angle units (-256..255) to turn from the player's view to (x, y).
int TurnTo(int32_t x, int32_t y) {
  const double a = std::atan2(static_cast<double>(y - gEngine.player.y), static_cast<double>(x - gEngine.player.x));
  const int want = ReduceAngle(static_cast<int>(std::lround(a * 256.0 / M_PI)));
  return ReduceAngle(want - gEngine.player.angle + 256) - 256;
}

// The nearest living enemy in sight within eight cells, or -1.
int EnemyToFight() {
  int best = -1;
  int64_t bestD2 = 512LL * 512LL;
  for (int i = 0; i < gEngine.entities.count; ++i) {
    const EntityRecord& r = gEngine.entities.records[i];
    if (r.texture == 0 || gEngine.entityState.kind[i] != 1 || gEngine.entityState.state[i] == 3) continue;
    if (gPilot.ignoreUntil[i] > gPilot.frame) continue;
    const int64_t dx = r.x - gEngine.player.x, dy = r.y - gEngine.player.y;
    const int64_t d2 = dx * dx + dy * dy;
    if (d2 < bestD2 && HasLineOfSight(gEngine.player.x, gEngine.player.y, r.x, r.y)) {
      best = i;
      bestD2 = d2;
    }
  }
  return best;
}

void Steer(bool want[kKeyCount], int turn, int slack) {
  if (turn > slack) want[kRight] = true;
  if (turn < -slack) want[kLeft] = true;
}

void Decide(uint32_t frame, bool want[kKeyCount]) {
  Pilot& p = gPilot;
  const EngineState& e = gEngine;
  p.frame = frame;
  if (e.stats.dead != 0) {
    std::fprintf(stderr, "murok-autopilot: the player died at frame %u on %s\n", frame, e.world.levelPath);
    p.result = 1;
    p.done = true;
    return;
  }
  // Follow the route's level: a portal may have moved the player on.
  for (size_t i = p.leg; i < p.route.size(); ++i)
    if (OnLevel(p.route[i].level) && i != p.leg) {
      p.leg = i;
      p.target = 0;
      p.path.clear();
    }

  const bool lastLeg = p.leg + 1 == p.route.size() && OnLevel(p.route.back().level);
  if (e.scene.playing != 0) {
    if (lastLeg) p.finalScenePlayed = true;
    return;  // watch it
  }
  if (e.transition.phase != 0 || e.scene.autostart != 0) return;
  if (lastLeg && p.finalScenePlayed) {
    p.done = true;
    return;
  }

  const int enemy = EnemyToFight();
  if (enemy >= 0) {
    const EntityRecord& r = e.entities.records[enemy];
    const int turn = TurnTo(r.x, r.y);
    Steer(want, turn, 1);
    const int64_t dx = r.x - e.player.x, dy = r.y - e.player.y;
    if (dx * dx + dy * dy < 80 * 80) want[kBack] = true;  // keep out of its reach
    if (std::abs(turn) <= 2) {
      // The shot stops at the wall in the middle of the view: get closer first.
      const int64_t depth = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      if (depth + 8 >= e.WallDepth[160]) {
        p.ignoreUntil[enemy] = frame + 90;
        want[kRight] = want[kLeft] = want[kBack] = false;
      } else if (e.stats.fireCooldown == 0 && !p.held[kFire]) {
        want[kFire] = true;
        return;
      } else {
        return;
      }
    } else {
      return;
    }
  }

  const Leg& leg = p.route[p.leg];
  if (p.target >= leg.cells.size()) return;  // waiting for the portal's fade
  const int goal = leg.cells[p.target];
  if (PlayerCell() == goal) {
    const int32_t cx = CellCentre(goal % kMapSide), cy = CellCentre(goal / kMapSide);
    if (std::abs(cx - e.player.x) < 12 && std::abs(cy - e.player.y) < 12) {
      ++p.target;
      p.path.clear();
      return;
    }
  }
  // A fresh path every frame: fights and wall slides move the player off the old one.
  p.path = FindPath(goal);
  if (p.path.empty() && PlayerCell() != goal) {
    std::fprintf(stderr, "murok-autopilot: no way to cell %d,%d on %s\n", goal % 32, goal / 32, e.world.levelPath);
    p.result = 1;
    p.done = true;
    return;
  }
  const int here = PlayerCell();
  const int next = p.path.empty() ? goal : p.path.front();
  int32_t tx = CellCentre(next % kMapSide), ty = CellCentre(next / kMapSide);
  // Move along the line through the cell centres: back to the centre line of
  // this cell first when the player stands off it.
  const int32_t hx = CellCentre(here % kMapSide), hy = CellCentre(here / kMapSide);
  const bool acrossX = next % 32 != here % 32;
  if (next != here && (acrossX ? std::abs(e.player.y - hy) > 8 : std::abs(e.player.x - hx) > 8)) {
    tx = hx;
    ty = hy;
  }
  const int turn = TurnTo(tx, ty);
  Steer(want, turn, 3);
  const bool toCentre = tx == hx && ty == hy && next != here;
  if (!toCentre && TileAt(next % 32, next / 32) == kTileClosedDoor) {
    // Face the door and open it.
    const int32_t fx = CellOf(e.player.x + ((e.tables.CosTable[ReduceAngle(e.player.angle)] * 60) >> 16));
    const int32_t fy = CellOf(e.player.y + ((e.tables.SinTable[ReduceAngle(e.player.angle)] * 60) >> 16));
    if (fx == next % 32 && fy == next / 32) {
      if (std::abs(turn) <= 8 && !p.held[kUse]) want[kUse] = true;
    } else if (std::abs(turn) < 40) {
      want[kForward] = true;  // not near enough to reach it yet
    }
    return;
  }
  if (std::abs(turn) < 40) want[kForward] = true;
}

void BeforeDrain() {
  Pilot& p = gPilot;
  const uint32_t upcoming = HeadlessFramesPresented() + 1;
  if (upcoming == p.decidedFrame) return;
  p.decidedFrame = upcoming;
  if (p.done || upcoming > p.maxFrames) {
    if (!p.done) {
      std::fprintf(stderr, "murok-autopilot: no ending after %u frames\n", p.maxFrames);
      p.result = 1;
    }
    HeadlessRequestQuit();
    return;
  }
  bool want[kKeyCount] = {};
  if (upcoming > 1) Decide(upcoming, want);

  // Stuck: the same cell for 20 seconds without a fight or a scene.
  const int cell = PlayerCell();
  if (cell != p.lastCell || gEngine.scene.playing != 0 || want[kFire]) {
    p.lastCell = cell;
    p.stuckSince = upcoming;
  } else if (upcoming - p.stuckSince > 1250 && !p.done) {
    std::fprintf(stderr, "murok-autopilot: stuck in cell %d,%d of %s\n", cell % 32, cell / 32, gEngine.world.levelPath);
    p.result = 1;
    p.done = true;
  }
  for (int k = 0; k < kKeyCount; ++k) {
    if (want[k] == p.held[k]) continue;
    p.held[k] = want[k];
    HeadlessSetKey(KeyCode(kKeyNames[k]), want[k]);
    p.script << upcoming << ' ' << kKeyNames[k] << (want[k] ? " down\n" : " up\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string routePath, outPath, dir, rules;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::puts("usage: murok-autopilot ROUTE -o SCRIPT [--dir DIR] [--max-frames N] [--rules classic|modern]\n"
                "Plays the route, writes the keys as a murok-headless input script.\n"
                "--rules starts the game as 'murok map.dat classic' (or modern) does;\n"
                "without it the game folder's project file chooses.");
      return 0;
    } else if (a == "--version") {
      std::puts("murok-autopilot 1");
      return 0;
    } else if (a == "-o" && i + 1 < argc) {
      outPath = argv[++i];
    } else if (a == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a == "--rules" && i + 1 < argc) {
      rules = argv[++i];
      if (rules != "classic" && rules != "modern") Usage(("unknown rule set " + rules).c_str());
    } else if (a == "--max-frames" && i + 1 < argc) {
      gPilot.maxFrames = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (routePath.empty() && a[0] != '-') {
      routePath = a;
    } else {
      Usage(("unexpected argument " + a).c_str());
    }
  }
  if (routePath.empty() || outPath.empty()) Usage("need ROUTE and -o SCRIPT");
  gPilot.route = ReadRoute(routePath);
  outPath = std::filesystem::absolute(outPath).string();  // taken from where it was started
  if (!dir.empty() && chdir(dir.c_str()) != 0) Usage(("cannot change to " + dir).c_str());

  static std::string commandLine =
      rules.empty() ? PosixBuildCommandLine("murok", {}) : PosixBuildCommandLine("murok", {"map.dat", rules});
  ResetEngineState();
  HeadlessReset();
  HeadlessSetCommandLine(commandLine.c_str());
  HeadlessSetHooks(nullptr, BeforeDrain);
  gPilot.outPath = outPath;
  HeadlessSetExitHook([](uint32_t) {
    Pilot& p = gPilot;
    // Kept also when the route failed: replaying it shows where.
    const std::string text =
        "# Written by murok-autopilot; " + std::to_string(HeadlessFramesPresented()) + " frames.\n" + p.script.str();
    if (!WriteWholeFile(p.outPath, std::vector<uint8_t>(text.begin(), text.end())))
      std::fprintf(stderr, "murok-autopilot: cannot write %s\n", p.outPath.c_str());
    std::printf("%u\n", HeadlessFramesPresented());
    std::fflush(stdout);
    std::_Exit(p.result);
  });
  MurokMain();
}
