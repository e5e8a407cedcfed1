// Every file a tool writes goes into a new temporary file beside it and is
// renamed into place: a link at the output or at any temporary name is never
// written through, and a write that cannot finish (a read-only folder, a full
// file system, every temporary name taken) leaves the old output whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/level_builder.h"
#include "support/run_process.h"
#include "support/small_file_system.h"
#include "support/test_support.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/bmp_image.h"

namespace {
namespace fs = std::filesystem;

// Bytes of the file that planted links point to. A write that followed a link would change them,
// so comparing the file with this value shows whether that happened.
const std::vector<uint8_t> kPrecious = {'k', 'e', 'e', 'p'};
const std::vector<uint8_t> kOldOutput = {'o', 'l', 'd', ' ', 'o', 'u', 't', 'p', 'u', 't'};

// Reads the whole file, following a link if the path is one. A file that cannot be opened gives an
// empty vector, so comparing it with non-empty expected bytes fails without an exception.
std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates an existing file and follows links, so it is for setting up plain files before any
// link is planted at the same name.
void Put(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Uses lstat because stat would follow a link: a link to a regular file must count as not plain
// here.
bool IsPlainFile(const fs::path& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Names in the folder that end in ".tmp": temporaries left behind.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened yields an empty list instead of an
  // exception. Symbolic links are passed over, since the tests plant links at temporary names
  // themselves and those must not count as leftovers.
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".tmp" && !fs::is_symlink(e.symlink_status())) found.push_back(e.path().string());
  return found;
}

// ---- The writer itself -------------------------------------------------------

TEST(OutputFiles, TheWriterReplacesALinkAndSkipsTakenTemporaryNames) {
  ScopedWorkDir dir;
  Put("precious", kPrecious);
  std::string error;

  // The relative target resolves from the folder of the link, so "out" leads to the precious file
  // beside it.
  fs::create_symlink("precious", "out");
  ASSERT_TRUE(WriteOutputFile("out", {'n', 'e', 'w'}, error)) << error;
  EXPECT_TRUE(IsPlainFile("out"));
  EXPECT_EQ(Bytes("out"), std::vector<uint8_t>({'n', 'e', 'w'}));
  EXPECT_EQ(Bytes("precious"), kPrecious);

  // A few names taken (a link, a folder, a dangling link): the next free one is used.
  fs::create_symlink("precious", TemporaryOutputName("out", 0));
  fs::create_directory(TemporaryOutputName("out", 1));
  // A dangling link looks absent to any check that follows links, yet its name is taken. The
  // writer has to step over it as it does over the link at 0 and the folder at 1.
  fs::create_symlink("nowhere", TemporaryOutputName("out", 2));
  ASSERT_TRUE(WriteOutputFile("out", {'x'}, error)) << error;
  EXPECT_EQ(Bytes("out"), std::vector<uint8_t>({'x'}));
  EXPECT_EQ(Bytes("precious"), kPrecious);
  EXPECT_TRUE(fs::is_symlink(TemporaryOutputName("out", 0)));
  // Name 3 was the first free one. The rename moved it to "out", so nothing may remain there;
  // symlink_status makes even a dangling link count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(TemporaryOutputName("out", 3))));

  // Every name taken: nothing is written, the old file stays.
  for (int n = 3; n < kTemporaryOutputNames; ++n) fs::create_symlink("precious", TemporaryOutputName("out", n));
  // Names 0 to 2 are still held from the step above, so together with the loop from 3 no name is
  // free.
  EXPECT_FALSE(WriteOutputFile("out", {'y'}, error));
  EXPECT_EQ(error, "every temporary name beside it is taken");
  EXPECT_EQ(Bytes("out"), std::vector<uint8_t>({'x'}));
  EXPECT_EQ(Bytes("precious"), kPrecious);
}

TEST(OutputFiles, ARefusedCheckLeavesTheOldFileAndNoTemporary) {
  ScopedWorkDir dir;
  Put("out", kOldOutput);
  std::string error, seen;
  EXPECT_FALSE(WriteOutputFile("out", {'n'}, error, [&](const std::string& written, std::string& why) {
    seen = written;
    why = "no";
    // Refuses exactly when the temporary already holds the complete new bytes. If the check ran
    // before they were written, it would accept, the write would succeed and the test would fail.
    return Bytes(written) != std::vector<uint8_t>({'n'});
  }));
  EXPECT_EQ(error, "no");
  EXPECT_EQ(seen, TemporaryOutputName("out", 0));
  EXPECT_EQ(Bytes("out"), kOldOutput);
  EXPECT_TRUE(Leftovers(".").empty());
}

TEST(OutputFiles, APrivateTemporaryFolderIsOnlyOursAndGoesAway) {
  // Declared outside the block so that the path can still be looked up after the folder object is
  // destroyed.
  std::string path, file;
  {
    PrivateTemporaryFolder folder;
    path = folder.path();
    ASSERT_FALSE(path.empty());
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and keeps the permissions: all rights for the owner, none
    // for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    file = folder.WriteFile("a.dat", {1, 2});
    EXPECT_EQ(Bytes(file), std::vector<uint8_t>({1, 2}));
    EXPECT_TRUE(folder.WriteFile("a.dat", {3}).empty());  // never over an existing name
  }
  // The folder still held a.dat when its object was destroyed, so the clean-up has to remove
  // contents as well.
  EXPECT_FALSE(fs::exists(path));
}

// ---- Every output of every tool ---------------------------------------------

struct ToolOutput {
  const char* name;
  std::string program;
  // Arguments, run in the output folder; inputs are absolute paths into IN.
  std::function<std::vector<std::string>(const std::string& in)> args;
  // Order matters: the test with every temporary name taken holds only the last entry to its old
  // bytes, so a file that may be written before a later one fails must not come last.
  std::vector<std::string> outputs;  // the files it writes, in the output folder
  int failedWriteExit;               // the documented exit status when it cannot write
};

// Lists the tools this build provides; a tool whose macro is undefined is left out and the tests
// loop over the rest. The arguments are functions because the input folder is known only once a
// fixture has made it.
std::vector<ToolOutput> ToolOutputs() {
  std::vector<ToolOutput> tools;
  using Args = std::vector<std::string>;
#ifdef MUROK_LEVEL_EXE
  const std::string level = MUROK_LEVEL_EXE;
  tools.push_back({"level dump", level, [](const std::string& in) { return Args{"dump", in + "/in.dat", "-o", "out.lvl"}; },
                   {"out.lvl"}, 1});
  tools.push_back({"level build", level,
                   [](const std::string& in) { return Args{"build", in + "/in.lvl", "-o", "out.dat"}; }, {"out.dat"}, 1});
  tools.push_back({"level map", level, [](const std::string& in) { return Args{"map", in + "/in.dat", "-o", "out.bmp"}; },
                   {"out.bmp"}, 1});
  tools.push_back({"level render", level,
                   [](const std::string& in) { return Args{"render", in + "/in.dat", "-o", "out.bmp"}; }, {"out.bmp"}, 1});
#ifdef MUROK_HAVE_TILED
  tools.push_back({"level import", level,
                   [](const std::string& in) { return Args{"import", in + "/in.tmx", "-o", "out.lvl"}; }, {"out.lvl"}, 1});
  tools.push_back({"level export", level,
                   [](const std::string& in) {
                     // One command with three outputs, so a failed run has to leave all three old
                     // files whole.
                     return Args{"export", in + "/in.dat", "-o", "out.tmx", "--tileset", "set.tsx"};
                   },
                   {"out.tmx", "set-tiles.bmp", "set.tsx"}, 1});
#endif
#endif
#ifdef MUROK_TEXPACK_EXE
  const std::string texpack = MUROK_TEXPACK_EXE;
  tools.push_back({"texpack build", texpack,
                   [](const std::string& in) { return Args{"build", in + "/a.bmp", "-o", "pack.bin"}; }, {"pack.bin"}, 1});
  // Here -o names a folder, not a file. The pack is built from the single image a.bmp, hence one
  // expected texture file.
  tools.push_back({"texpack dump", texpack, [](const std::string& in) { return Args{"dump", in + "/pack.bin", "-o", "."}; },
                   {"texture00.bmp"}, 1});
#endif
  // The two headless runs need no input file, so they ignore the folder passed in. Their
  // failed-write status is 2, where the other tools use 1.
  tools.push_back({"headless shot", MUROK_HEADLESS_EXE,
                   [](const std::string&) { return Args{"--frames", "1", "--shot", "1:shot.bmp"}; }, {"shot.bmp"}, 2});
  tools.push_back({"headless trace", MUROK_HEADLESS_EXE,
                   [](const std::string&) { return Args{"--frames", "2", "--trace", "trace.txt"}; }, {"trace.txt"}, 2});
#ifdef MUROK_GAME_EXE
  const std::string preview = fs::path(MUROK_GAME_EXE).parent_path() / "murok-preview";
  // The preview program is looked for beside the game and listed only if it can be executed.
  if (access(preview.c_str(), X_OK) == 0)
    tools.push_back({"preview", preview, [](const std::string& in) { return Args{"--engine", MUROK_GAME_EXE, in + "/in.dat", "out.bmp"}; },
                     {"out.bmp"}, 1});
#endif
  return tools;
}

// The inputs every tool above reads, made once per test in IN.
void MakeInputs(const ScopedWorkDir& dir, const std::string& in) {
  // WriteLevel is given a name relative to the work folder, so the absolute input path is turned
  // back into one: <work>/in becomes in/in.dat.
  WriteLevel(dir, fs::path(in).lexically_relative(dir.path()).string() + "/in.dat", TestLevel());
#ifdef MUROK_LEVEL_EXE
  // Needs in.dat from the step above. A failed ASSERT leaves only this function, but the fatal
  // failure during SetUp keeps gtest from running the test body.
  ASSERT_EQ(RunProcess(MUROK_LEVEL_EXE, {"dump", in + "/in.dat", "-o", in + "/in.lvl"}).exitCode, 0);
#ifdef MUROK_HAVE_TILED
  ASSERT_EQ(RunProcess(MUROK_LEVEL_EXE, {"export", in + "/in.dat", "-o", in + "/in.tmx"}).exitCode, 0);
#endif
#endif
  Put(in + "/a.bmp", EncodeBmp24(Image(128, 128, 0xFF336699u)));
#ifdef MUROK_TEXPACK_EXE
  ASSERT_EQ(RunProcess(MUROK_TEXPACK_EXE, {"build", in + "/a.bmp", "-o", in + "/pack.bin"}).exitCode, 0);
#endif
}

// What a failed write must leave: every old output whole, every planted
// link still a link, the precious file as it was, no temporary behind.
std::string ProblemsAfterFailedWrite(const ToolOutput& tool, const fs::path& out, const ProcessResult& r) {
  // Problems are gathered as text because the caller runs this inside a callback that returns a
  // string; an empty result means none were found.
  std::string problems;
  if (r.exitCode != tool.failedWriteExit)
    problems += "exit " + std::to_string(r.exitCode) + " (" + r.err + "); ";
  // Stricter than the test with taken names: every output must still be old, including the first
  // of several.
  for (const std::string& o : tool.outputs)
    if (Bytes(out / o) != kOldOutput) problems += o + " is not the old output; ";
  if (!Leftovers(out).empty()) problems += "a temporary was left: " + Leftovers(out)[0] + "; ";
  return problems;
}

// Lays out in, out and the precious file side by side in a work folder. The precious file is
// outside out, so emptying out between tools removes links to it but never the file itself.
class ToolOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_.path() + "/in";
    out_ = dir_.path() + "/out";
    fs::create_directories(in_);
    fs::create_directories(out_);
    MakeInputs(dir_, in_);
    Put(dir_.path() + "/precious", kPrecious);
  }
  ScopedWorkDir dir_;
  std::string in_, out_;
};

TEST_F(ToolOutputTest, ALinkAtTheOutputIsReplacedNeverWrittenThrough) {
  for (const ToolOutput& tool : ToolOutputs()) {
    SCOPED_TRACE(tool.name);
    for (const std::string& o : tool.outputs) fs::create_symlink(dir_.path() + "/precious", out_ + "/" + o);
    const ProcessResult r = RunProcess(tool.program, tool.args(in_), out_);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const std::string& o : tool.outputs) EXPECT_TRUE(IsPlainFile(out_ + "/" + o)) << o;
    EXPECT_EQ(Bytes(dir_.path() + "/precious"), kPrecious);
    EXPECT_TRUE(Leftovers(out_).empty());
    // Removes the links themselves, not their targets. Each tool needs an empty folder because
    // output names repeat, such as out.bmp for map and render, and create_symlink throws if the
    // name exists.
    fs::remove_all(out_);
    fs::create_directories(out_);
  }
}

TEST_F(ToolOutputTest, LinksAtEveryTemporaryNameStopTheWriteAndAreLeftAlone) {
  for (const ToolOutput& tool : ToolOutputs()) {
    SCOPED_TRACE(tool.name);
    for (const std::string& o : tool.outputs) {
      Put(out_ + "/" + o, kOldOutput);
      // Takes every temporary name of every output, so the tool has no free name for any of its
      // files.
      for (int n = 0; n < kTemporaryOutputNames; ++n)
        fs::create_symlink(dir_.path() + "/precious", TemporaryOutputName(out_ + "/" + o, n));
    }
    const ProcessResult r = RunProcess(tool.program, tool.args(in_), out_);
    EXPECT_EQ(r.exitCode, tool.failedWriteExit) << r.err;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    // The first output may be written before a later one fails; none through a link.
    EXPECT_EQ(Bytes(out_ + "/" + tool.outputs.back()), kOldOutput);
    for (const std::string& o : tool.outputs)
      for (int n = 0; n < kTemporaryOutputNames; ++n) EXPECT_TRUE(fs::is_symlink(TemporaryOutputName(out_ + "/" + o, n)));
    EXPECT_EQ(Bytes(dir_.path() + "/precious"), kPrecious);
    fs::remove_all(out_);
    fs::create_directories(out_);
  }
}

TEST_F(ToolOutputTest, AFullFileSystemOrAReadOnlyFolderLeavesTheOldOutputWhole) {
  for (const bool readOnly : {false, true}) {
    for (const ToolOutput& tool : ToolOutputs()) {
      SCOPED_TRACE(std::string(tool.name) + (readOnly ? ", read-only folder" : ", full file system"));
      std::string problems;
      const int code = WithSmallFileSystem(
          out_,
          [&] {
            // The old outputs must be in place before the file system is filled or made read-only,
            // since they could not be written afterwards. The inputs lie outside out_ and stay
            // readable.
            for (const std::string& o : tool.outputs) Put(out_ + "/" + o, kOldOutput);
            if (readOnly) {
              if (!RemountReadOnly(out_)) return std::string("cannot make the folder read-only");
            } else {
              FillFileSystem(out_);
            }
            return ProblemsAfterFailedWrite(tool, out_, RunProcess(tool.program, tool.args(in_), out_));
          },
          problems);
      // Code 77 means the mount was not possible. The skip returns from the whole test, so no
      // further tool or mode is tried.
      if (code == 77) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
      EXPECT_EQ(code, 0) << problems;
    }
  }
}

}  // namespace
