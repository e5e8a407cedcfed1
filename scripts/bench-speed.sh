#!/usr/bin/env bash
# The speed figures of the third speed round, before and after, side by side
# in one run on one machine:
#   scripts/bench-speed.sh [--before REV] [--seconds N] [--no-windows]
# Builds the commit REV (default: the last one before the round) and the
# working tree in build-bench/before and build-bench/after (Release), and
# the Windows game of both in build-bench/*-windows where mingw-w64 and Wine
# are installed; then measures under one Xvfb:
# - the game's automatic presentation and the forced X RENDER one: threads,
#   resident memory two seconds in, milliseconds from the start to the first
#   frame (medians of five starts);
# - the CPU share of one core of the paced demo, the Linux game and
#   murok.exe under Wine (N seconds, default 10);
# - murok-headless: frames a second over 3,000 frames without and with --trace;
# - instructions of the worst stress pose in modes 0 and 2 and of the float
#   raycaster there, and of the courtyard's worst pose with the generated
#   textures and with the demo's pack (callgrind; valgrind must be installed);
# - the idle preview engine's wake-ups a second and CPU share, and the
#   edit-to-picture median of the editor core's benchmark.
# Speed figures move with the machine's load: compare them within one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before_rev=db0a5e4 seconds=10 windows=1
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before_rev=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --no-windows) windows=0; shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) echo "bench-speed: unknown argument $1" >&2; exit 2 ;;
  esac
done
out=$root/build-bench
mkdir -p "$out"
command -v i686-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null || windows=0

# ---- Builds -------------------------------------------------------------------
rm -rf "$out/before-src"
mkdir -p "$out/before-src"
git -C "$root" archive "$before_rev" | tar -x -C "$out/before-src"
targets="murok murok-headless murok-bench murok-edit-bench murok-x11-probe"
build() {  # SOURCE BUILD
  echo "== building $2" >&2
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release >/dev/null
  # shellcheck disable=SC2086
  cmake --build "$2" -j4 --target $targets >/dev/null
  if [ "$windows" = 1 ]; then
    cmake -S "$1" -B "$2-windows" -DCMAKE_TOOLCHAIN_FILE="$1/cmake/toolchain-mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DMUROK_BUILD_TESTS=OFF -DMUROK_BUILD_BENCH=OFF -DMUROK_WERROR=OFF >/dev/null
    cmake --build "$2-windows" -j4 --target murok >/dev/null
  fi
}
build "$out/before-src" "$out/before"
build "$root" "$out/after"

# ---- A display and a Wine prefix ------------------------------------------------
xvfb_pid=""
cleanup() {
  [ "$windows" = 1 ] && timeout 20 wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$out/display")" SDL_AUDIODRIVER=dummy
if [ "$windows" = 1 ]; then
  export WINEPREFIX=$out/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/system.reg" ] || timeout 300 wineboot -i >/dev/null 2>&1
  timeout 120 wineserver -w || true
fi

# ---- The figures ------------------------------------------------------------------
python3 - "$out" "$seconds" "$windows" <<'PY'
import mmap, os, re, struct, subprocess, sys, tempfile, time
out, seconds, windows = sys.argv[1], float(sys.argv[2]), sys.argv[3] == "1"
builds = {"before": out + "/before", "after": out + "/after"}
hz = os.sysconf("SC_CLK_TCK")
rows = []

def status(pid):
    return dict(l.split(":", 1) for l in open("/proc/%d/status" % pid))

def cpu_ticks(pid):
    f = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(f[11]) + int(f[12])

def cpu_share(pid, secs):
    c0, t0 = cpu_ticks(pid), time.monotonic()
    time.sleep(secs)
    return 100.0 * (cpu_ticks(pid) - c0) / hz / (time.monotonic() - t0)

def game(build, present, share_seconds=0):
    """Threads, resident MB, ms to the first frame, and the CPU share."""
    times = tempfile.mktemp(prefix="murok-frames-")
    env = dict(os.environ, MUROK_FRAME_TIMES=times)
    env.pop("MUROK_PRESENT", None)
    if present != "auto":
        env["MUROK_PRESENT"] = present
    start = time.monotonic_ns() // 1000
    p = subprocess.Popen([build + "/murok"], cwd=build, env=env, stderr=subprocess.DEVNULL)
    probe = build + "/tests/murok-x11-probe"
    wid = subprocess.run([probe, "wait", "MUROK ENGINE 3D", "20000"], capture_output=True, text=True).stdout.strip()
    time.sleep(2)
    st = status(p.pid)
    share = cpu_share(p.pid, share_seconds) if share_seconds else None
    subprocess.run([probe, "close", wid])
    p.wait(timeout=20)
    first = int(open(times).readline())
    os.remove(times)
    return int(st["Threads"]), int(st["VmRSS"].split()[0]) / 1024, (first - start) / 1000, share

def wine_share(build):
    p = subprocess.Popen(["wine", build + "-windows/murok.exe"], cwd=build, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    time.sleep(4)
    share = cpu_share(p.pid, seconds)
    p.terminate()
    p.wait(timeout=10)
    subprocess.run(["wineserver", "-w"], timeout=60)
    return share

def headless_fps(build, traced):
    args = [build + "/murok-headless", "--frames", "3000", "--dir", build]
    if traced:
        args += ["--trace", os.devnull]
    best = None
    for _ in range(3):
        t0 = time.monotonic()
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        fps = 3000 / (time.monotonic() - t0)
        best = fps if best is None else max(best, fps)
    return best

def pose_counts(build, scene, x, y, angle, pack=None):
    """Instructions per frame in modes 0, 1, 2 and of the float raycaster."""
    d = tempfile.mkdtemp(prefix="murok-pose-")
    poses = d + "/poses"
    with open(poses, "w") as f:
        for mode in range(3):
            f.write("%d %d %d %d %d 0\n" % (scene, mode, x, y, angle))
    cg = d + "/callgrind.out"
    args = ["valgrind", "-q", "--tool=callgrind", "--collect-atstart=no", "--callgrind-out-file=" + cg,
            build + "/murok-bench"] + (["--pack", pack] if pack else []) + ["--callgrind-out", cg, "--count-poses", poses]
    text = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    for name in os.listdir(d):
        os.remove(os.path.join(d, name))
    os.rmdir(d)
    modes = [m.group(1) for m in re.finditer(r"^\|\s*\w+\s*\|\s*\d\s*\|[^|]*\|\s*([\d.]+[kM])", text, re.M)]
    flt = re.search(r"float ([\d.]+[kM])", text)
    return modes, flt.group(1) if flt else "-"

def idle_preview(build):
    name = "murok-bench-idle-%d" % os.getpid()
    size = 1362408
    fd = os.open("/dev/shm/" + name, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
    try:
        os.ftruncate(fd, size)
        m = mmap.mmap(fd, size)
        m[0:16] = b"MRPV" + struct.pack("<III", 2, 0, os.getpid())
        p = subprocess.Popen([build + "/murok", "--preview:" + name], env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
        time.sleep(1)
        def switches():
            st = status(p.pid)
            return int(st["voluntary_ctxt_switches"]) + int(st["nonvoluntary_ctxt_switches"])
        s0, c0, t0 = switches(), cpu_ticks(p.pid), time.monotonic()
        time.sleep(seconds)
        s1, c1, t1 = switches(), cpu_ticks(p.pid), time.monotonic()
        m[8:12] = struct.pack("<I", 3)
        p.wait(timeout=5)
        return (s1 - s0) / (t1 - t0), 100.0 * (c1 - c0) / hz / (t1 - t0)
    finally:
        os.close(fd)
        os.unlink("/dev/shm/" + name)

def edit_to_picture(build):
    text = subprocess.run([build + "/editor/murok-edit-bench", "--benchmark_filter=EditToPicture"],
                          capture_output=True, text=True).stdout
    m = re.search(r"median_ms=([\d.]+)", text)
    return float(m.group(1)) if m else None

def row(label, before, after):
    rows.append((label, before, after))
    print("  %-62s %14s %14s" % (label, before, after), flush=True)

def both(fn):
    return fn(builds["before"]), fn(builds["after"])

print("%-64s %14s %14s" % ("figure", "before", "after"))
def started(build, present):
    """The medians of five starts of game()."""
    runs = [game(build, present) for _ in range(5)]
    return tuple(sorted(r[i] for r in runs)[2] for i in range(3))

g = {k: started(b, "auto") for k, b in builds.items()}
x = {k: started(b, "xrender") for k, b in builds.items()}
row("automatic presentation: threads", g["before"][0], g["after"][0])
row("forced X RENDER: threads", x["before"][0], x["after"][0])
row("automatic presentation: resident MB", "%.0f" % g["before"][1], "%.0f" % g["after"][1])
row("forced X RENDER: resident MB", "%.0f" % x["before"][1], "%.0f" % x["after"][1])
row("automatic presentation: ms to the first frame", "%.0f" % g["before"][2], "%.0f" % g["after"][2])
row("forced X RENDER: ms to the first frame", "%.0f" % x["before"][2], "%.0f" % x["after"][2])
share = {k: game(b, "auto", seconds)[3] for k, b in builds.items()}
row("Linux game, paced demo: CPU % of a core", "%.1f" % share["before"], "%.1f" % share["after"])
if windows:
    w = both(wine_share)
    row("murok.exe under Wine, paced demo: CPU % of a core", "%.1f" % w[0], "%.1f" % w[1])
plain, traced = both(lambda b: headless_fps(b, False)), both(lambda b: headless_fps(b, True))
row("murok-headless: frames a second", "%.0f" % plain[0], "%.0f" % plain[1])
row("murok-headless --trace: frames a second", "%.0f" % traced[0], "%.0f" % traced[1])
row("  traced run, times slower", "%.1f" % (plain[0] / traced[0]), "%.1f" % (plain[1] / traced[1]))
stress = both(lambda b: pose_counts(b, 0, 288, 928, 80))
row("worst stress pose (288, 928, 80), mode 0", stress[0][0][0], stress[1][0][0])
row("worst stress pose, mode 2", stress[0][0][2], stress[1][0][2])
row("worst stress pose, float raycaster", stress[0][1], stress[1][1])
court = pose_counts(builds["after"], 1, 480, 1568, 0)
court_pack = pose_counts(builds["after"], 1, 480, 1568, 0, builds["after"] + "/assets/textures/texturepack.bin")
row("courtyard (480, 1568, 0), mode 0: generated / --pack", court[0][0], court_pack[0][0])
row("courtyard, mode 2: generated / --pack", court[0][2], court_pack[0][2])
idle = both(idle_preview)
row("idle preview engine: wake-ups a second", "%.0f" % idle[0][0], "%.0f" % idle[1][0])
row("idle preview engine: CPU % of a core", "%.2f" % idle[0][1], "%.2f" % idle[1][1])
e = both(edit_to_picture)
row("edit to picture, median ms", "%.2f" % e[0] if e[0] else "-", "%.2f" % e[1] if e[1] else "-")
PY
