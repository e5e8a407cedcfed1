// The editor's side of preview mode on Windows: creates the named mapping
// with CreateFileMappingA, starts murok.exe --preview:NAME with CreateProcessA,
// sends one request built from a level file and saves the frame as a BMP.
// The request is built the way murok-preview builds it on Linux (camera at the
// start cell's centre, the level's colours, entities and lighting), so the
// two frames can be compared byte for byte.
//   preview_test MUROK_EXE LEVEL.dat OUT.bmp [--pos X,Y] [--angle A]
//                [--lighting M] [--flashlight 0|1] [--tick N] [--subtitle TEXT] [--fade N]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "preview/preview_block.h"
#include "world/level_file.h"
#include "win_test_util.h"

namespace {
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Appends to out without clearing it, and returns false only if the file can't be opened. A file
// cut short is left for the size check in WriteLevelRequest.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

// Fills the request fields of the block from a level file, read by the
// engine's own reader of the layout; false when the file is not laid out as a
// level of versions 1 to 5.
bool WriteLevelRequest(const std::vector<uint8_t>& b, uint8_t* block) {
  static LevelFileContents file;
  LevelBytesSource source{b.data(), b.size()};
  LevelCounts c;
  if (ReadLevelFile(source, LevelHeaderRules::kLayout, file, c, nullptr) != LevelFileProblem::kNone) return false;
  static_assert(kPreviewEntitySlots >= kMaxEntities && kPreviewLightSlots >= kMaxLevelLights);

  const LevelHeader& h = file.header;
  Put32(block + kPreviewCameraX, h.startX * 64 + 32);
  Put32(block + kPreviewCameraY, h.startY * 64 + 32);
  Put32(block + kPreviewCameraAngle, h.startAngle);
  Put32(block + kPreviewCeilingColour, h.ceilingColour);  // colours as stored; the engine uses them unchanged
  Put32(block + kPreviewFloorColour, h.floorColour);
  Put32(block + kPreviewEntityCount, c.E);
  std::memcpy(block + kPreviewMap, file.map, sizeof file.map);
  for (uint32_t i = 0; i < c.E; ++i) {
    EntityRecord e = file.entities[i];
    e.x = EntityPositionInWorldUnits(c.version, e.x);
    e.y = EntityPositionInWorldUnits(c.version, e.y);
    std::memcpy(block + kPreviewEntities + sizeof e * i, &e, sizeof e);
  }
  // A level without a lighting section has the built-in one (the reader's).
  const LightingHeader& l = file.lightingHeader;
  const uint32_t lighting[6] = {l.mode, l.ambient, l.flashlightOn, l.flashlightRange, l.flashlightIntensity,
                                l.flashlightCone};
  const uint32_t where[6] = {kPreviewLightingMode,     kPreviewAmbientLevel,        kPreviewFlashlightOn,
                             kPreviewFlashlightRange, kPreviewFlashlightIntensity, kPreviewFlashlightCone};
  for (int k = 0; k < 6; ++k) Put32(block + where[k], lighting[k]);
  std::memcpy(block + kPreviewLights, file.lights, sizeof(LightRecord) * c.L);
  Put32(block + kPreviewLightCount, c.L);
  std::memcpy(block + kPreviewLightmap, file.lightmap, sizeof file.lightmap);
  return true;
}

bool WriteBmp(const std::string& path, const uint8_t* pixels) {
  uint8_t h[54] = {'B', 'M'};
  Put32(h + 2, 54 + 307200);
  Put32(h + 10, 54);
  Put32(h + 14, 40);
  Put32(h + 18, 320);
  // A negative height marks the rows as stored from top to bottom, the order of the frame in the
  // block, so no flipping is needed.
  Put32(h + 22, static_cast<uint32_t>(-240));
  h[26] = 1;
  h[28] = 32;
  Put32(h + 34, 307200);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(h, 1, 54, f) == 54 && std::fwrite(pixels, 1, 307200, f) == 307200;
  // fclose comes first so that the file is closed even after a failed write. Its result counts
  // because buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

// The class name alone decides, whichever process owns the window. The flag is only ever set, so
// the caller must start it at false.
BOOL CALLBACK FindClassWindow(HWND window, LPARAM param) {
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::strcmp(cls, "MurokEngine3DWndClass") == 0) *reinterpret_cast<bool*>(param) = true;
  return TRUE;
}

int Fail(const char* what) {
  std::fprintf(stderr, "FAIL: %s\n", what);
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: preview_test MUROK_EXE LEVEL.dat OUT.bmp [options]\n");
    return 2;
  }
  std::string exe = WindowsPath(argv[1]);
  std::vector<uint8_t> level;
  if (!ReadFileBytes(WindowsPath(argv[2]), &level)) return Fail("cannot read the level file");

  std::string name = "murok-preview-test-" + std::to_string(GetCurrentProcessId());
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPreviewBlockSize, name.c_str());
  if (!mapping) return Fail("CreateFileMappingA failed");
  auto* block = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kPreviewBlockSize));
  if (!block) return Fail("MapViewOfFile failed");
  std::memcpy(block + kPreviewMagic, "MRPV", 4);
  Put32(block + kPreviewVersion, kPreviewVersionNumber);
  Put32(block + kPreviewEditorProcessId, GetCurrentProcessId());
  Put32(block + kPreviewTextureGeneration, 0xFFFFFFFF);  // keep the engine's own textures
  if (!WriteLevelRequest(level, block)) return Fail("not a level file");

  for (int i = 4; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    const char* v = argv[i + 1];
    auto num = [](const char* s) { return static_cast<uint32_t>(std::strtoul(s, nullptr, 0)); };
    if (opt == "--pos") {
      const char* comma = std::strchr(v, ',');
      if (!comma) return Fail("--pos needs X,Y");
      Put32(block + kPreviewCameraX, num(v));
      Put32(block + kPreviewCameraY, num(comma + 1));
    } else if (opt == "--angle") {
      Put32(block + kPreviewCameraAngle, num(v));
    } else if (opt == "--lighting") {
      Put32(block + kPreviewLightingMode, num(v));
    } else if (opt == "--flashlight") {
      Put32(block + kPreviewFlashlightOn, num(v));
    } else if (opt == "--tick") {
      Put32(block + kPreviewLightTick, num(v));
    } else if (opt == "--subtitle") {
      Put32(block + kPreviewSceneFlag, 1);
      std::strncpy(reinterpret_cast<char*>(block + kPreviewSubtitle), v, kPreviewSubtitleBytes);
    } else if (opt == "--fade") {
      Put32(block + kPreviewSceneFlag, 1);
      Put32(block + kPreviewFadeLevel, num(v));
    } else {
      return Fail(("unknown option " + opt).c_str());
    }
  }

  PROCESS_INFORMATION pi;
  if (!StartProcess(exe, "--preview:" + name, MakeTempWorkDir("murok-preview-test"), &pi)) return 1;
  auto* state = reinterpret_cast<volatile LONG*>(block + kPreviewState);
  InterlockedExchange(state, kPreviewRequest);
  DWORD start = GetTickCount();
  while (*state != kPreviewDone) {
    if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(pi.hProcess, &code);
      std::fprintf(stderr, "FAIL: the engine ended with code %lu before the frame\n", code);
      return 1;
    }
    if (GetTickCount() - start > 30000) {
      TerminateProcess(pi.hProcess, 99);
      return Fail("no frame within 30 s");
    }
  }
  bool windowSeen = false;
  EnumWindows(FindClassWindow, reinterpret_cast<LPARAM>(&windowSeen));
  bool written = WriteBmp(WindowsPath(argv[3]), block + kPreviewFrame);

  InterlockedExchange(state, kPreviewQuit);
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    return Fail("the engine did not end after the quit request");
  }
  DWORD code = 1234;
  GetExitCodeProcess(pi.hProcess, &code);
  UnmapViewOfFile(block);
  CloseHandle(mapping);
  if (windowSeen) return Fail("preview mode opened a window");
  if (!written) return Fail("cannot write the frame");
  if (code != 0) {
    std::fprintf(stderr, "FAIL: the engine ended with code %lu after the quit request\n", code);
    return 1;
  }
  std::printf("frame written to %s, engine exit code 0\n", argv[3]);
  return 0;
}
