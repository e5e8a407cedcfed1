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
#include "win_test_util.h"

namespace {
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

// Fills the request fields of the block from a level file; false when the file
// is not laid out as a level of versions 1 to 5.
bool WriteLevelRequest(const std::vector<uint8_t>& b, uint8_t* block) {
  if (b.size() < 38 + 1024 || std::memcmp(b.data(), "MRLV", 4) != 0) return false;
  uint32_t version = Get16(b, 4);
  if (version < 1 || version > 5) return false;
  uint32_t entities = Get16(b, 16);
  uint32_t portals = version >= 2 ? Get16(b, 26) : 0;
  uint32_t events = version >= 4 ? Get16(b, 28) : 0;
  uint32_t texts = version >= 4 ? Get16(b, 30) : 0;
  uint32_t lights = version == 5 ? Get16(b, 34) : 0;
  if (entities > kPreviewEntitySlots || lights > kPreviewLightSlots) return false;
  size_t size = 38 + 1024 + 24 * entities + 42 * portals + 16 * events + 96 * texts;
  if (version == 5) size += 32 + 40 * lights + 4096;
  if (b.size() != size) return false;

  Put32(block + kPreviewCameraX, Get16(b, 10) * 64 + 32);
  Put32(block + kPreviewCameraY, Get16(b, 12) * 64 + 32);
  Put32(block + kPreviewCameraAngle, Get16(b, 14));
  Put32(block + kPreviewCeilingColour, Get32(b, 18));  // colours as stored; the engine uses them unchanged
  Put32(block + kPreviewFloorColour, Get32(b, 22));
  Put32(block + kPreviewEntityCount, entities);
  std::memcpy(block + kPreviewMap, b.data() + 38, 1024);
  size_t at = 38 + 1024;
  for (uint32_t i = 0; i < entities; ++i, at += 24) {
    uint8_t* rec = block + kPreviewEntities + 24 * i;
    std::memcpy(rec, b.data() + at, 24);
    if (version == 1) {  // version 1 stores positions as 16.16
      int32_t x = static_cast<int32_t>(Get32(b, at)) >> 16, y = static_cast<int32_t>(Get32(b, at + 4)) >> 16;
      std::memcpy(rec, &x, 4);
      std::memcpy(rec + 4, &y, 4);
    }
  }
  at += 42 * portals + 16 * events + 96 * texts;
  uint32_t lighting[6] = {0, 40, 1, 384, 240, 45};  // a level without a lighting section
  if (version == 5) {
    for (int k = 0; k < 6; ++k) lighting[k] = Get32(b, at + 4 * k);
    at += 32;
    std::memcpy(block + kPreviewLights, b.data() + at, 40 * lights);
    at += 40 * lights;
    std::memcpy(block + kPreviewLightmap, b.data() + at, 4096);
  } else {
    for (int i = 0; i < 1024; ++i) Put32(block + kPreviewLightmap + 4 * i, 0x282828);
  }
  const uint32_t where[6] = {kPreviewLightingMode,     kPreviewAmbientLevel,        kPreviewFlashlightOn,
                             kPreviewFlashlightRange, kPreviewFlashlightIntensity, kPreviewFlashlightCone};
  for (int k = 0; k < 6; ++k) Put32(block + where[k], lighting[k]);
  Put32(block + kPreviewLightCount, lights);
  return true;
}

bool WriteBmp(const std::string& path, const uint8_t* pixels) {
  uint8_t h[54] = {'B', 'M'};
  Put32(h + 2, 54 + 307200);
  Put32(h + 10, 54);
  Put32(h + 14, 40);
  Put32(h + 18, 320);
  Put32(h + 22, static_cast<uint32_t>(-240));
  h[26] = 1;
  h[28] = 32;
  Put32(h + 34, 307200);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(h, 1, 54, f) == 54 && std::fwrite(pixels, 1, 307200, f) == 307200;
  return std::fclose(f) == 0 && ok;
}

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
