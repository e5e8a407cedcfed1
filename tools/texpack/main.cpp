// murok-texpack: builds the game's texture pack (assets/textures/texturepack.bin)
// from 128x128 images and turns a pack back into images. The pack layout is
// in tools/texpack/texture_pack.h.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "murok_version.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/bmp_image.h"
#include "tools/texpack/texture_pack.h"

namespace {

// Status 2 covers a bad command line and also an input whose read comes back as kRefused. Other
// read failures, rejected contents, failed writes and more than 16 images give 1.
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

void Help(FILE* out) {
  std::fprintf(out,
               "usage: murok-texpack build IMAGE... -o texturepack.bin\n"
               "       murok-texpack dump texturepack.bin -o DIR\n"
               "       murok-texpack --version\n"
               "\n"
               "build  packs 1 to 16 images of 128x128 pixels (BMP: 8-bit palette,\n"
               "       24-bit or 32-bit, bottom-up or top-down) into a texture pack.\n"
               "       The first image becomes texture slot 0, the next slot 1, and so\n"
               "       on; the game keeps its own textures in the slots after the last.\n"
               "       Slots 10 to 15 are sprites: magenta (#FF00FF) is transparent\n"
               "       there. The alpha byte of 32-bit images is not used.\n"
               "dump   writes each texture of a pack as DIR/textureNN.bmp (24-bit).\n"
               "\n"
               "The game reads assets/textures/texturepack.bin at start-up.\n"
               "\n"
               "Exit status: 0 on success, 1 when an input is rejected or an output\n"
               "cannot be written, 2 on a usage error.\n");
}

// Splits "ARGS... -o OUT" into the inputs and the output.
bool SplitArgs(int argc, char** argv, std::vector<std::string>& inputs, std::string& output) {
  // After "--" each argument is an input, even one starting with a dash, so -o has to come before
  // it: "build -o p.bin -- -a.bmp" packs the file -a.bmp.
  bool optionsDone = false;
  for (int i = 2; i < argc; ++i) {
    const char* a = argv[i];
    if (!optionsDone && !std::strcmp(a, "--")) {
      optionsDone = true;
    } else if (!optionsDone && !std::strcmp(a, "-o")) {
      if (i + 1 >= argc) return false;
      // Taking the value here steps over it, so an output name may start with a dash. When -o is
      // repeated, the last one counts.
      output = argv[++i];
    } else if (!optionsDone && a[0] == '-' && a[1] != 0) {
      std::fprintf(stderr, "murok-texpack: unknown option '%s'\n", a);
      return false;
    } else {
      inputs.emplace_back(a);
    }
  }
  // A missing -o and an empty output name both fail here; the number of inputs is left to Build
  // and Dump.
  return !output.empty();
}

// Reads and checks every image before the output is touched, so one rejected image leaves an
// existing pack as it was. The order of the inputs is the slot order.
int Build(const std::vector<std::string>& inputs, const std::string& output) {
  if (inputs.empty()) {
    std::fprintf(stderr, "murok-texpack build: no image given\n");
    return kExitUsage;
  }
  if (inputs.size() > 16) {
    std::fprintf(stderr, "murok-texpack build: a pack holds at most 16 textures, %zu images given\n", inputs.size());
    return kExitFailed;
  }
  std::vector<Image> textures;
  for (const std::string& path : inputs) {
    std::vector<uint8_t> bytes;
    std::string readError;
    const ReadOutcome read = ReadInputFile(path, kMaxImageFileBytes, bytes, readError);
    if (read == ReadOutcome::kRefused) {
      std::fprintf(stderr, "murok-texpack build: %s: %s\n", path.c_str(), readError.c_str());
      return kExitUsage;
    }
    if (read != ReadOutcome::kRead) {
      std::fprintf(stderr, "murok-texpack build: %s: cannot read the file\n", path.c_str());
      return kExitFailed;
    }
    Image image;
    std::string error;
    if (!DecodeBmp(bytes, image, error)) {
      std::fprintf(stderr, "murok-texpack build: %s: %s\n", path.c_str(), error.c_str());
      return kExitFailed;
    }
    // EncodeTexturePack writes the pixels without looking at the size. A 64x64 image would add
    // 16384 bytes instead of 65536 and shift every texture after it.
    if (const std::string problem = TextureImageProblem(image); !problem.empty()) {
      std::fprintf(stderr, "murok-texpack build: %s: %s\n", path.c_str(), problem.c_str());
      return kExitFailed;
    }
    textures.push_back(std::move(image));
  }
  const std::vector<uint8_t> pack = EncodeTexturePack(textures);
  if (!WriteWholeFile(output, pack)) {
    std::fprintf(stderr, "murok-texpack build: cannot write %s\n", output.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

// Decodes the whole pack before creating anything, so a bad pack leaves no directory or images
// behind. A write that fails midway keeps the images already written.
int Dump(const std::vector<std::string>& inputs, const std::string& dir) {
  if (inputs.size() != 1) {
    std::fprintf(stderr, "murok-texpack dump: give one pack\n");
    return kExitUsage;
  }
  const std::string& path = inputs[0];
  std::vector<uint8_t> b;
  std::string readError;
  const ReadOutcome read = ReadInputFile(path, kMaxTexturePackBytes, b, readError);
  if (read == ReadOutcome::kRefused) {
    std::fprintf(stderr, "murok-texpack dump: %s: %s\n", path.c_str(), readError.c_str());
    return kExitUsage;
  }
  if (read != ReadOutcome::kRead) {
    std::fprintf(stderr, "murok-texpack dump: %s: cannot read the file\n", path.c_str());
    return kExitFailed;
  }
  std::vector<Image> textures;
  std::string error;
  if (!DecodeTexturePack(b, textures, error)) {
    std::fprintf(stderr, "murok-texpack dump: %s: %s\n", path.c_str(), error.c_str());
    return kExitFailed;
  }
  std::error_code ec;
  // With ec the call reports a failure without throwing. A directory that could not be made then
  // shows up as a failed write in the loop below.
  std::filesystem::create_directories(dir, ec);
  for (size_t t = 0; t < textures.size(); ++t) {
    Image image = textures[t];
    // The decoder keeps the top byte as stored, and a 24-bit image has no place for it: 0xFF123456
    // becomes 0x123456.
    for (uint32_t& c : image.pixels) c &= 0xFFFFFF;
    char name[32];
    // t is at most 15, so two digits are enough and the names sort in slot order: slot 3 gives
    // texture03.bmp.
    std::snprintf(name, sizeof name, "texture%02zu.bmp", t);
    const std::string out = (std::filesystem::path(dir) / name).string();
    if (!WriteWholeFile(out, EncodeBmp24(image))) {
      std::fprintf(stderr, "murok-texpack dump: cannot write %s\n", out.c_str());
      return kExitFailed;
    }
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Help(stderr);
    return kExitUsage;
  }
  const std::string command = argv[1];
  // Looks through the whole line before the command is checked, so help wins over an unknown
  // command or a missing -o, and -h cannot be used as a file name.
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Help(stdout);
      return kExitOk;
    }
  if (command == "--version") {
    std::printf("murok-texpack %s\n", MUROK_VERSION);
    return kExitOk;
  }
  if (command != "build" && command != "dump") {
    std::fprintf(stderr, "murok-texpack: unknown command '%s'\n\n", command.c_str());
    Help(stderr);
    return kExitUsage;
  }
  std::vector<std::string> inputs;
  std::string output;
  if (!SplitArgs(argc, argv, inputs, output)) {
    Help(stderr);
    return kExitUsage;
  }
  // Only the two names that passed the check above get here, so anything but build means dump.
  return command == "build" ? Build(inputs, output) : Dump(inputs, output);
}
