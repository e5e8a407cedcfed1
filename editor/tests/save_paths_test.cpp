// Every way the editor writes a file: a link at the target or at any of the
// writer's temporary names is never written through, and a save that cannot
// finish (every temporary name taken, a read-only folder, a full file
// system) reports it and leaves the old file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/core/document.h"
#include "editor/core/level_files.h"
#include "editor/core/texture_slots.h"
#include "editor_test_support.h"
#include "support/small_file_system.h"
#include "tools/level/file_io.h"

namespace {
using namespace editor;
using editor_test::ReadBytes;
using editor_test::TempDir;
using editor_test::WriteText;
namespace fs = std::filesystem;

// One way of writing a file. The name in file matters too: both level entries call the same
// function and differ only in the extension.
struct SavePath {
  const char* name;
  const char* file;
  std::function<bool(const std::string& path, std::string& error)> save;
};

// The tests below loop over this list, so a writer added here is put through all of them. Each
// entry makes its own data and needs nothing but the target path.
std::vector<SavePath> SavePaths() {
  return {
      {"level source", "level.lvl",
       [](const std::string& path, std::string& error) { return SaveLevelFile(path, NewLevelData(), error); }},
      {"level file", "level.dat",
       [](const std::string& path, std::string& error) { return SaveLevelFile(path, NewLevelData(), error); }},
      {"document", "doc.lvl",
       [](const std::string& path, std::string& error) {
         Document doc;
         return doc.SaveAs(path, error);
       }},
      {"texture pack", "texturepack.bin",
       [](const std::string& path, std::string& error) {
         TextureSlots slots;
         // A failed import returns early with its own error, so it cannot be mistaken for the
         // failure to write that a test expects.
         if (!slots.Import(0, Image(128, 128, 0xFF102030u), error)) return false;
         return slots.SavePack(path, error);
       }},
      {"any file", "texture.png",
       [](const std::string& path, std::string& error) { return WriteFileReplacing(path, {'p', 'n', 'g'}, error); }},
  };
}

const std::string kOld = "old file";
const std::string kPrecious = "keep";

// lstat describes the name itself. With stat, a link to a regular file would pass as a plain file
// and the link test would prove nothing.
bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Only entries directly in the folder are looked at, since temporaries are made beside the target.
// Links are passed over, and symlink_status is what recognises them, because it does not follow
// the link.
bool NoTemporaryLeft(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".tmp" && !fs::is_symlink(e.symlink_status())) return false;
  return true;
}

TEST(SavePaths, ALinkAtTheTargetIsReplacedAndItsTargetUntouched) {
  for (const SavePath& p : SavePaths()) {
    SCOPED_TRACE(p.name);
    TempDir dir;
    WriteText(dir.File("precious"), kPrecious);
    fs::create_symlink(dir.File("precious"), dir.File(p.file));
    std::string error;
    EXPECT_TRUE(p.save(dir.File(p.file), error)) << error;
    // Two checks are needed here: the name must have stopped being a link, and the file it pointed
    // to must still hold its own text. A writer that opened the link would fail both.
    EXPECT_TRUE(IsPlainFile(dir.File(p.file)));
    EXPECT_EQ(Text(dir.File("precious")), kPrecious);
    EXPECT_TRUE(NoTemporaryLeft(dir.path()));
  }
}

TEST(SavePaths, LinksAtEveryTemporaryNameFailTheSaveAndChangeNothing) {
  for (const SavePath& p : SavePaths()) {
    SCOPED_TRACE(p.name);
    TempDir dir;
    WriteText(dir.File("precious"), kPrecious);
    WriteText(dir.File(p.file), kOld);
    // Every index the writer can try is occupied. A single free name would let the save succeed.
    // The links lead to a real file, so writing through one of them would change its text.
    for (int n = 0; n < kTemporaryOutputNames; ++n)
      fs::create_symlink(dir.File("precious"), TemporaryOutputName(dir.File(p.file), n));
    std::string error;
    EXPECT_FALSE(p.save(dir.File(p.file), error));
    EXPECT_NE(error.find("every temporary name beside it is taken"), std::string::npos) << error;
    EXPECT_EQ(Text(dir.File(p.file)), kOld);
    EXPECT_EQ(Text(dir.File("precious")), kPrecious);
  }
}

TEST(SavePaths, AFullFileSystemOrAReadOnlyFolderFailsTheSaveAndKeepsTheOldFile) {
  for (const bool readOnly : {false, true}) {
    for (const SavePath& p : SavePaths()) {
      SCOPED_TRACE(std::string(p.name) + (readOnly ? ", read-only folder" : ", full file system"));
      TempDir dir;
      const std::string folder = dir.File("small");
      fs::create_directory(folder);
      std::string problems;
      // The body gathers its findings in a string instead of using test macros, as the helper
      // hands the outcome back as a code and a text. An empty string means nothing went wrong.
      const int code = WithSmallFileSystem(
          folder,
          [&] {
            const std::string target = folder + "/" + p.file;
            // The old file has to be written first: once the file system is full or read-only,
            // this could no longer be done.
            WriteText(target, kOld);
            // Filling has no result to test, so the comma expression turns that branch into false.
            // Only a failed remount ends the body here with "no set-up".
            if (readOnly ? !RemountReadOnly(folder) : (FillFileSystem(folder), false)) return std::string("no set-up");
            std::string error;
            std::string found;
            if (p.save(target, error)) found += "saved; ";
            if (error.empty()) found += "no reason given; ";
            if (Text(target) != kOld) found += "the old file changed; ";
            // On a full file system a temporary may have been started before the space ran out, so
            // the failed save has to remove it.
            if (!NoTemporaryLeft(folder)) found += "a temporary was left; ";
            return found;
          },
          problems);
      // The skip leaves the whole test at the first combination that cannot be mounted, not just
      // this round of the loop.
      if (code == 77) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
      EXPECT_EQ(code, 0) << problems;
    }
  }
}

}  // namespace
