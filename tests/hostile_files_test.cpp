// Names that stand for something other than a readable file: every reader
// of the game and of the tools ends at once with what a missing file gives.
// A reader that blocked would hang the test until CTest's timeout ends it.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/level_start.h"
#include "app/textures_in_use.h"
#include "game/entities.h"
#include "app/launch_options.h"
#include "app/screenshot.h"
#include "game/transitions.h"
#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "world/level_loader.h"
#include "world/textures.h"
#include "world/tile_codes.h"
#ifdef MUROK_HAVE_SDL_SOUND
#include "platform/sdl/sdl_sound_file.h"
#endif

namespace {

namespace fs = std::filesystem;

enum class Kind { kFifo, kFolder, kSocket, kDanglingLink, kLinkLoop, kLinkToDevZero, kUnreadable, kEmpty };
struct KindCase {
  Kind kind;
  const char* name;
};
const KindCase kKinds[] = {
    {Kind::kFifo, "FIFO"},
    {Kind::kFolder, "folder"},
    {Kind::kSocket, "socket"},
    {Kind::kDanglingLink, "dangling link"},
    {Kind::kLinkLoop, "link loop"},
    {Kind::kLinkToDevZero, "link to /dev/zero"},
    {Kind::kUnreadable, "unreadable file"},
    {Kind::kEmpty, "empty file"},
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

bool NotRegular(Kind k) {
  return k == Kind::kFifo || k == Kind::kFolder || k == Kind::kSocket || k == Kind::kLinkToDevZero;
}

// Permission bits do not stop root from reading.
bool RunningAsRoot() { return geteuid() == 0; }

// Puts a thing of the kind at path (relative to the working directory).
// An unreadable file holds valid content, so that only the permission
// stops it being read.
void MakeHostile(Kind kind, const std::string& path, const std::vector<uint8_t>& validContent) {
  fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
  switch (kind) {
    case Kind::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Kind::kFolder:
      fs::create_directory(path);
      break;
    case Kind::kSocket:
      ASSERT_TRUE(MakeListeningSocket(path));
      break;
    case Kind::kDanglingLink:
      fs::create_symlink("nowhere/none.bin", path);
      break;
    case Kind::kLinkLoop:
      fs::create_symlink(fs::path(path).filename(), path);
      break;
    case Kind::kLinkToDevZero:
      fs::create_symlink("/dev/zero", path);
      break;
    case Kind::kUnreadable: {
      FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(validContent.data(), 1, validContent.size(), f);
      std::fclose(f);
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
      break;
    }
    case Kind::kEmpty:
      std::fclose(std::fopen(path.c_str(), "wb"));
      break;
  }
}

// The live engine state: all of gEngine but the staging buffers, which a
// failed load may leave partly written.
std::vector<uint8_t> LiveState() {
  const auto* base = reinterpret_cast<const uint8_t*>(&gEngine);
  std::vector<uint8_t> bytes(base, base + sizeof gEngine);
  auto clear = [&](const void* field, size_t size) {
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(field) - base);
    std::memset(bytes.data() + at, 0, size);
  };
  clear(&gEngine.staging, sizeof gEngine.staging);
  clear(&gEngine.texturePackBuffer, sizeof gEngine.texturePackBuffer);
  return bytes;
}

std::vector<uint8_t> LevelBytes(const TestLevel& spec) {
  ScopedWorkDir scratch;
  WriteLevel(scratch, "level.dat", spec);
  return scratch.ReadFile("level.dat");
}

// One reader of the game: prepare puts the engine into the state the read
// starts from (files other than the one read included), read reads path.
struct EngineReader {
  const char* name;
  std::string path;
  std::vector<uint8_t> validContent;
  std::function<void(const ScopedWorkDir&)> prepare;
  std::function<void()> read;
};

std::vector<EngineReader> EngineReaders() {
  TestLevel start;
  start.SetCell(5, 5, kTilePortal);
  start.portals.push_back(MakePortal(5, 5, "next.dat", 3, 3, 0, 0));
  const std::vector<uint8_t> startLevel = LevelBytes(start);
  TestLevel other;
  other.startX = 7;
  const std::vector<uint8_t> otherLevel = LevelBytes(other);
  std::vector<uint8_t> pack = {'M', 'R', 'T', 'X', 1, 0, 1, 0};
  pack.resize(8 + 65536, 0x5A);
  const std::string project = "GameMode=0 ShowWeapons=0";

  return {
      {"level at start", "assets/map.dat", otherLevel, [](const ScopedWorkDir&) { BootEngineForTest(); },
       [] { LoadStartLevel(); }},
      {"level through a portal", "assets/next.dat", otherLevel,
       [startLevel](const ScopedWorkDir& dir) {
         BootEngineForTest();
         dir.WriteFile("assets/start.dat", startLevel);
         ASSERT_EQ(LoadLevel("start.dat", -1, -1, 0), 1);
         ResetEntityState();
       },
       [] { RequestTransition("next.dat", 3, 3, 0, 0); }},
      {"project file", "project.murokproj", std::vector<uint8_t>(project.begin(), project.end()),
       [](const ScopedWorkDir&) { BootEngineForTest(); }, [] { ReadProjectFile(); }},
      {"texture pack", "assets/textures/texturepack.bin", pack, [](const ScopedWorkDir&) { BootEngineForTest(); },
       [] { UseTexturePack(); }},
  };
}

// The live state after the reader ran in a fresh folder that putFile filled.
std::vector<uint8_t> LiveStateAfterReading(const EngineReader& reader,
                                           const std::function<void(const ScopedWorkDir&)>& putFile) {
  ScopedWorkDir dir;
  reader.prepare(dir);
  putFile(dir);
  reader.read();
  return LiveState();
}

std::vector<uint8_t> LiveStateWithTheFileMissing(const EngineReader& reader) {
  return LiveStateAfterReading(reader, [](const ScopedWorkDir&) {});
}

}  // namespace


// One kind of name for every reader.
class HostileName : public testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override {
    if (GetParam().kind == Kind::kUnreadable && RunningAsRoot())
      GTEST_SKIP() << "running as root: permission bits do not stop reads";
  }
  Kind kind() const { return GetParam().kind; }
};

TEST_P(HostileName, EngineReadersLeaveTheStateAMissingFileLeaves) {
  for (const EngineReader& reader : EngineReaders()) {
    SCOPED_TRACE(reader.name);
    const std::vector<uint8_t> missing = LiveStateWithTheFileMissing(reader);
    const std::vector<uint8_t> hostile = LiveStateAfterReading(
        reader, [&](const ScopedWorkDir&) { MakeHostile(kind(), reader.path, reader.validContent); });
    EXPECT_TRUE(hostile == missing) << "the live state differs from a missing file's";
  }
}

TEST(HostileFiles, TheEngineReadersTakeTheValidContentOfTheTable) {
  // So that the rows test the kind of name, not the content behind it.
  for (const EngineReader& reader : EngineReaders()) {
    SCOPED_TRACE(reader.name);
    const std::vector<uint8_t> missing = LiveStateWithTheFileMissing(reader);
    const std::vector<uint8_t> valid = LiveStateAfterReading(
        reader, [&](const ScopedWorkDir& dir) { dir.WriteFile(reader.path, reader.validContent); });
    EXPECT_FALSE(valid == missing) << "the valid file changes nothing";
  }
}

#ifdef MUROK_HAVE_SDL_SOUND
namespace {
SDL_AudioSpec StereoDevice() {
  SDL_AudioSpec device{};
  device.freq = 44100;
  device.format = AUDIO_S16SYS;
  device.channels = 2;
  return device;
}

// A valid header for 22050 Hz 16-bit stereo: RIFF, fmt, a data chunk of dataBytes.
std::vector<uint8_t> WavHeader(uint32_t dataBytes) {
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(22050, 4);
  put(22050 * 4, 4);
  put(4, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  return b;
}

std::vector<uint8_t> SmallWav() {
  std::vector<uint8_t> small = WavHeader(400);
  small.resize(small.size() + 400, 0x11);
  return small;
}
}  // namespace

TEST_P(HostileName, SoundIsSkippedLikeAMissingOne) {
  ScopedWorkDir dir;
  MakeHostile(kind(), "assets/sounds/x.wav", SmallWav());
  std::vector<uint8_t> out = {1};
  EXPECT_FALSE(LoadSoundFile("assets/sounds/x.wav", StereoDevice(), out));
  EXPECT_TRUE(out.empty());
}

TEST(HostileFiles, SoundsLargerThanTheBoundOrLyingAboutTheirSizeAreSafe) {
  const SDL_AudioSpec device = StereoDevice();
  const std::vector<uint8_t> small = SmallWav();
  ScopedWorkDir dir;
  dir.WriteFile("assets/sounds/x.wav", small);
  std::vector<uint8_t> out;
  EXPECT_TRUE(LoadSoundFile("assets/sounds/x.wav", device, out));
  EXPECT_EQ(out.size() % 4, 0u);
  EXPECT_GE(out.size(), 700u);  // 100 frames at twice the rate, 4 bytes each

  // 600 MiB with a valid header (sparse: no disk is used) is over the bound.
  std::vector<uint8_t> huge = WavHeader(600u << 20);
  dir.WriteFile("assets/sounds/huge.wav", huge);
  ASSERT_EQ(truncate("assets/sounds/huge.wav", (600ll << 20) + 44), 0);
  EXPECT_FALSE(LoadSoundFile("assets/sounds/huge.wav", device, out));
  EXPECT_TRUE(out.empty());

  // A few bytes that declare a data chunk of 4 GiB are read as what they hold.
  std::vector<uint8_t> liar = WavHeader(0xFFFFFFF0u);
  for (int i = 4; i < 8; ++i) liar[i] = 0xFF;  // and a RIFF of 4 GiB
  liar.resize(liar.size() + 400, 0x22);
  dir.WriteFile("assets/sounds/liar.wav", liar);
  EXPECT_TRUE(LoadSoundFile("assets/sounds/liar.wav", device, out));
  EXPECT_LE(out.size(), 4096u);
}
#endif

TEST(HostileFiles, ScreenshotReplacesWhatStandsAtItsNameAndNeverWritesThroughIt) {
  BootEngineForTest();
  auto isWholeScreenshot = [](const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kScreenshotFileSize;
  };
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.name);
    ScopedWorkDir dir;
    MakeHostile(k.kind, "screenshot.bmp", {1, 2, 3});
    WriteScreenshot();
    if (k.kind == Kind::kFolder) {
      EXPECT_TRUE(fs::is_directory("screenshot.bmp"));  // a folder is never replaced
    } else {
      EXPECT_TRUE(isWholeScreenshot("screenshot.bmp"));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status("screenshot.bmp.tmp")));
  }

  // A link to another file: the link is replaced, its target keeps its bytes.
  ScopedWorkDir dir;
  dir.WriteText("precious.txt", "keep me");
  fs::create_symlink("precious.txt", "screenshot.bmp");
  WriteScreenshot();
  EXPECT_TRUE(isWholeScreenshot("screenshot.bmp"));
  EXPECT_EQ(dir.ReadFile("precious.txt"), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));

  // A temporary file left behind (or a link in its place) does not stop the next one.
  fs::create_symlink("precious.txt", "screenshot.bmp.tmp");
  WriteScreenshot();
  EXPECT_TRUE(isWholeScreenshot("screenshot.bmp"));
  EXPECT_FALSE(fs::exists(fs::symlink_status("screenshot.bmp.tmp")));
  EXPECT_EQ(dir.ReadFile("precious.txt").size(), 7u);
}

namespace {
// Runs body in a child process and returns its exit code (-1 on a signal).
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// F12 where the new file cannot be written whole: the old screenshot and
// nothing else is left. Returns 0 when that holds.
int ScreenshotWithoutRoom() {
  const std::vector<uint8_t> old(kScreenshotFileSize, 0xAB);
  WriteScreenshot();
  struct stat st {};
  if (stat("screenshot.bmp", &st) != 0 || st.st_size != kScreenshotFileSize) return 10;
  FILE* f = std::fopen("screenshot.bmp", "rb");
  std::vector<uint8_t> now(old.size() + 1);
  const size_t got = f ? std::fread(now.data(), 1, now.size(), f) : 0;
  if (f) std::fclose(f);
  now.resize(got);
  if (now != old) return 11;
  if (fs::exists(fs::symlink_status("screenshot.bmp.tmp"))) return 12;
  return 0;
}

void WriteOldScreenshot() {
  FILE* f = std::fopen("screenshot.bmp", "wb");
  const std::vector<uint8_t> old(kScreenshotFileSize, 0xAB);
  std::fwrite(old.data(), 1, old.size(), f);
  std::fclose(f);
}
}  // namespace

TEST(HostileFiles, ScreenshotOnAFullDiskLeavesThePreviousOneWhole) {
  // The file size limit of the process stands in for the disk: the writes
  // stop short as they would with no space left.
  BootEngineForTest();
  ScopedWorkDir dir;
  WriteOldScreenshot();
  EXPECT_EQ(InChild([] {
              std::signal(SIGXFSZ, SIG_IGN);
              rlimit limit{100000, 100000};
              if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 20;
              return ScreenshotWithoutRoom();
            }),
            0);
}

TEST(HostileFiles, ScreenshotOnASmallFileSystemThatIsFullLeavesThePreviousOneWhole) {
  BootEngineForTest();
  ScopedWorkDir dir;
  const int code = InChild([] {
    // A private mount namespace: the small file system goes with the child.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    fs::create_directory("small");
    // Room for the old screenshot and a third of another.
    if (mount("tmpfs", "small", "tmpfs", 0, "size=400k") != 0) return 77;
    if (chdir("small") != 0) return 21;
    WriteOldScreenshot();
    return ScreenshotWithoutRoom();
  });
  if (code == 77) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
  EXPECT_EQ(code, 0);
}

// ---- The tools -------------------------------------------------------------------

namespace {
struct ToolRun {
  const char* name;
  std::string program;
  std::function<std::vector<std::string>(const std::string& input)> args;
};

std::vector<ToolRun> ToolRuns() {
  std::vector<ToolRun> runs;
#ifdef MUROK_LEVEL_EXE
  runs.push_back({"murok-level dump", MUROK_LEVEL_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"dump", in};
                  }});
  runs.push_back({"murok-level build", MUROK_LEVEL_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"build", in, "-o", "out.dat"};
                  }});
  runs.push_back({"murok-level check", MUROK_LEVEL_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"check", in};
                  }});
  for (const char* command : {"map", "render", "export"}) {
    runs.push_back({command, MUROK_LEVEL_EXE, [command](const std::string& in) {
                      return std::vector<std::string>{command, in, "-o", "out.bin"};
                    }});
  }
  // The pack of --textures: the level is a missing file in both runs.
  runs.push_back({"map --textures", MUROK_LEVEL_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"map", "none.dat", "-o", "out.bmp", "--textures", in};
                  }});
#ifdef MUROK_HAVE_TILED
  runs.push_back({"import", MUROK_LEVEL_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"import", in + ".tmx", "-o", "out.lvl"};
                  }});
#endif
#endif
#ifdef MUROK_TEXPACK_EXE
  runs.push_back({"murok-texpack dump", MUROK_TEXPACK_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"dump", in, "-o", "dumped"};
                  }});
  runs.push_back({"murok-texpack build", MUROK_TEXPACK_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"build", in, "-o", "pack.bin"};
                  }});
#endif
  runs.push_back({"murok-headless --input", MUROK_HEADLESS_EXE, [](const std::string& in) {
                    return std::vector<std::string>{"--frames", "1", "--input", in};
                  }});
#ifdef MUROK_GAME_EXE
  const std::string preview = fs::path(MUROK_GAME_EXE).parent_path() / "murok-preview";
  if (access(preview.c_str(), X_OK) == 0) {
    runs.push_back({"murok-preview", preview, [](const std::string& in) {
                      return std::vector<std::string>{in, "out.bmp"};
                    }});
  }
#endif
  return runs;
}
}  // namespace

TEST_P(HostileName, ToolsRefuseWhatIsNoRegularFileWithExit2AndOtherwiseActAsForAMissingFile) {
  for (const ToolRun& tool : ToolRuns()) {
    SCOPED_TRACE(tool.name);
    ScopedWorkDir missingDir;
    const ProcessResult missing = RunProcess(tool.program, tool.args("input.bin"), missingDir.path());
    ASSERT_NE(missing.exitCode, 0) << missing.err;
    ScopedWorkDir dir;
    MakeHostile(kind(), "input.bin", {'x'});
    fs::create_symlink("input.bin", "input.bin.tmx");  // the name the map reader takes
    const ProcessResult r = RunProcess(tool.program, tool.args("input.bin"), dir.path());
    if (NotRegular(kind())) {
      EXPECT_EQ(r.exitCode, 2) << r.err;
      EXPECT_NE(r.err.find("input.bin"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
      for (const char* out : {"out.bin", "out.bmp", "out.lvl", "out.dat", "pack.bin"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(out))) << out;
    } else if (kind() == Kind::kEmpty) {
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << " " << r.err;  // the format decides
    } else {
      EXPECT_EQ(r.exitCode, missing.exitCode) << r.err;
    }
  }
}

TEST(HostileFiles, ToolsRefuseInputsLargerThanTheLargestValidFileOfTheirFormat) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    long long bytes;
  };
  std::vector<Case> cases;
#ifdef MUROK_LEVEL_EXE
  cases.push_back({"level dump", MUROK_LEVEL_EXE, {"dump", "big"}, 12271});
  cases.push_back({"level source", MUROK_LEVEL_EXE, {"build", "big", "-o", "out.dat"}, (16ll << 20) + 1});
  cases.push_back({"check, 2 GiB", MUROK_LEVEL_EXE, {"check", "big"}, 2ll << 30});
  cases.push_back({"map", MUROK_LEVEL_EXE, {"map", "big", "-o", "out.bmp"}, 12271});
  cases.push_back({"render", MUROK_LEVEL_EXE, {"render", "big", "-o", "out.bmp"}, 12271});
  cases.push_back({"export", MUROK_LEVEL_EXE, {"export", "big", "-o", "out.tmx"}, 12271});
  cases.push_back({"--textures", MUROK_LEVEL_EXE, {"map", "none.dat", "-o", "out.bmp", "--textures", "big"},
                   16 * 65536 + 9});
#ifdef MUROK_HAVE_TILED
  cases.push_back({"import", MUROK_LEVEL_EXE, {"import", "big.tmx", "-o", "out.lvl"}, (16ll << 20) + 1});
#endif
#endif
#ifdef MUROK_TEXPACK_EXE
  cases.push_back({"texture pack", MUROK_TEXPACK_EXE, {"dump", "big", "-o", "d"}, 16 * 65536 + 9});
#endif
  cases.push_back({"input script", MUROK_HEADLESS_EXE, {"--frames", "1", "--input", "big"}, (16ll << 20) + 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    std::fclose(std::fopen("big", "wb"));
    ASSERT_EQ(truncate("big", c.bytes), 0);
    fs::create_symlink("big", "big.tmx");
    const ProcessResult r = RunProcess(c.program, c.args, dir.path());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("is larger than"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status("out.bmp")) || fs::exists(fs::symlink_status("out.tmx")));
  }
}

#ifdef MUROK_LEVEL_EXE
TEST(HostileFiles, CheckerAndGameLoadTheSameLevelFromALongWorkingDirectory) {
  // Longer than the 258 characters a level path may have: only a relative
  // name fits, and the checker must use it as the game does.
  ScopedWorkDir top;
  std::string deep = top.path();
  while (deep.size() < 300) deep += "/a-rather-long-folder-name";
  fs::create_directories(deep);
  const std::string cwd = fs::current_path().string();
  fs::current_path(deep);
  WriteLevel(top, fs::path(deep).lexically_relative(top.path()).string() + "/assets/map.dat", TestLevel());
  BootEngineForTest();
  EXPECT_EQ(LoadLevel("assets\\map.dat", -1, -1, 0), 1);
  EXPECT_EQ(LoadLevel(nullptr, -1, -1, 0), 1);
  fs::current_path(cwd);
  const ProcessResult r = RunProcess(MUROK_LEVEL_EXE, {"check", "assets/map.dat"}, deep);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "assets/map.dat: ok\n");
}
#endif

INSTANTIATE_TEST_SUITE_P(Kinds, HostileName, testing::ValuesIn(kKinds), [](const auto& test) {
  std::string name;
  for (const char* c = test.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});
