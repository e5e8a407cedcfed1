// murok-level import MAP.tmx|MAP.tmj -o LEVEL.lvl and
// murok-level export LEVEL -o MAP.tmx: levels to and from the Tiled editor.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/engine_state.h"
#include "tools/level/commands.h"
#include "tools/level/file_io.h"
#include "tools/levelsrc/engine_load.h"
#include "tools/levelsrc/engine_view.h"
#include "tools/levelsrc/level_source.h"
#include "tools/levelsrc/tiled/tiled_export.h"
#include "tools/levelsrc/tiled/tiled_import.h"

namespace fs = std::filesystem;

namespace {

void ImportHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level import MAP.tmx|MAP.tmj -o LEVEL.lvl\n"
               "\n"
               "Turns a map of the Tiled map editor (TMX or its JSON form TMJ) into a\n"
               "level source text that can be edited further and built with\n"
               "'murok-level build'. The map is 32 by 32 tiles with one tile layer;\n"
               "each tile of its tilesets gives its tile code in a property named\n"
               "code (0 to 15, or the tile's name such as glass), so any tileset\n"
               "picture can be used. Objects of\n"
               "class start, entity, portal and light give those statements: an\n"
               "entity's property kind, a light's type, a portal's target and to\n"
               "(\"DX DY\"); every other custom property is the option of that name\n"
               "(a bool property is a bare word such as fade or sight). Positions\n"
               "come from the objects' places, a tile being a cell. Map properties\n"
               "give version, ceiling, floor, scene, lighting (the lighting options),\n"
               "header, and scene-script and lightmap (text, event and lightmap lines\n"
               "as written in the source). See docs/level-format.md and tiled/.\n"
               "\n"
               "The level is checked as 'murok-level build' checks it; errors and\n"
               "warnings name the object's id and property. Nothing is written when\n"
               "there is an error.\n"
               "\n"
               "Exit status: 0 when LEVEL.lvl was written, 1 when the map is\n"
               "rejected or LEVEL.lvl cannot be written, 2 on a usage error or a\n"
               "map that is no regular file or larger than 16 MiB.\n");
}

void ExportHelp(FILE* out) {
  std::fprintf(out,
               "usage: murok-level export LEVEL.dat|LEVEL.lvl -o MAP.tmx [--tileset NAME.tsx]\n"
               "                          [--textures PACK]\n"
               "\n"
               "Writes a level as a Tiled map (TMX) that opens in the Tiled map editor:\n"
               "the map as a tile layer, the start, entities, portals and lights as\n"
               "objects, the rest as map properties. 'murok-level import' of the map\n"
               "gives the same level file again. Beside MAP.tmx it writes the tileset's\n"
               "picture MAP-tiles.bmp, drawn from the game's textures (the texture\n"
               "pack of assets/, or PACK). With --tileset the tileset is not embedded\n"
               "but written beside the map as NAME.tsx with its picture NAME-tiles.bmp,\n"
               "for other maps to share.\n"
               "\n"
               "Exit status: 0 when the map was written, 1 when the level cannot be\n"
               "read or the map cannot be written, 2 on a usage error or an input\n"
               "that is no regular file or larger than its format allows.\n");
}

// LEVEL, -o OUT and (for export) --textures PACK.
int ParseArguments(int argc, char** argv, const char* command, void (*help)(FILE*), bool exporting,
                   std::string& input, std::string& output, std::string& pack, std::string& tileset) {
  // Arguments are handled from left to right and the first one that ends the run decides the
  // status: --help after an unknown option is not reached. A repeated -o, --textures or --tileset
  // replaces the earlier value.
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      help(stdout);
      return kExitOk;
    }
    // The word after an option is taken as its value even when it begins with a dash. An option
    // that is the last argument has no value, fails this test and ends up as an unknown option
    // below.
    if (!std::strcmp(a, "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (exporting && !std::strcmp(a, "--textures") && i + 1 < argc) {
      pack = argv[++i];
    } else if (exporting && !std::strcmp(a, "--tileset") && i + 1 < argc) {
      tileset = argv[++i];
      // RunExport joins this name to the map's folder and builds the picture's name from its stem,
      // so it has to be a bare file name. A name that is just ".tsx" has no extension for the path
      // class and is refused too.
      if (tileset.find('/') != std::string::npos || tileset.find('\\') != std::string::npos ||
          fs::path(tileset).extension() != ".tsx") {
        std::fprintf(stderr, "murok-level %s: --tileset takes a file name ending in .tsx, written beside the map\n",
                     command);
        return kExitUsage;
      }
    } else if (a[0] == '-' && a[1] != 0) {
      std::fprintf(stderr, "murok-level %s: unknown option '%s'\n\n", command, a);
      help(stderr);
      return kExitUsage;
    } else if (input.empty()) {
      // A lone "-" also arrives here, as the option test above wants a second character.
      input = a;
    } else {
      std::fprintf(stderr, "murok-level %s: one map at a time\n\n", command);
      help(stderr);
      return kExitUsage;
    }
  }
  if (input.empty() || output.empty()) {
    help(stderr);
    return kExitUsage;
  }
  // No exit status is negative, so -1 tells the caller to go on; RunImport and RunExport return at
  // once on anything from 0 up.
  return -1;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteWholeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Reads the map, converts it in memory and writes the source text last. A map that cannot be read
// or converted returns before the output path is used, so a file already there keeps its contents.
int RunImport(int argc, char** argv) {
  std::string input, output, unused, unusedToo;
  // With exporting false, --textures and --tileset count as unknown options, so the last two
  // strings stay empty.
  if (int status = ParseArguments(argc, argv, "import", ImportHelp, false, input, output, unused, unusedToo);
      status >= 0)
    return status;
  // Comes before ReadTiledMap so that a refused input ends with the usage status and never reaches
  // the map readers.
  if (ReportRefusedInput("murok-level import", input, kMaxTextFileBytes)) return kExitUsage;
  TiledMap map;
  std::string error;
  if (!ReadTiledMap(input, map, error)) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return kExitRejected;
  }
  const TiledImport result = ImportTiledMap(map, input);
  for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
  // Warnings are printed before the errors decide the outcome, so a rejected map shows both in one
  // run.
  for (const std::string& w : result.warnings) std::fprintf(stderr, "%s\n", w.c_str());
  if (!result.errors.empty()) return kExitRejected;
  if (!WriteText(output, result.source)) {
    std::fprintf(stderr, "murok-level import: cannot write %s\n", output.c_str());
    return kExitRejected;
  }
  return kExitOk;
}

// Brings either kind of input to level bytes, makes the map text and the picture in memory, and
// only then writes the files. A failure in any earlier step leaves the output folder as it was.
int RunExport(int argc, char** argv) {
  std::string input, output, pack, tileset;
  if (int status = ParseArguments(argc, argv, "export", ExportHelp, true, input, output, pack, tileset); status >= 0)
    return status;
  // The comparison is exact: only a lower-case .lvl is parsed as source text, and any other name
  // is read as level bytes. The choice also sets the size limit for reading.
  const bool source = fs::path(input).extension() == ".lvl";
  std::vector<uint8_t> bytes;
  std::string readError;
  const ReadOutcome read = ReadInputFile(input, source ? kMaxTextFileBytes : kMaxLevelFileBytes, bytes, readError);
  if (read != ReadOutcome::kRead) {
    std::fprintf(stderr, "murok-level export: %s: %s\n", input.c_str(), readError.c_str());
    // A refused input is a usage error; any other failure to read counts as a rejected level.
    return read == ReadOutcome::kRefused ? kExitUsage : kExitRejected;
  }
  // An empty pack means that --textures was not given, so there is no file to check; the empty
  // string is passed on to the engine setup.
  if (!pack.empty() && ReportRefusedInput("murok-level export", pack, kMaxTexturePackBytes)) return kExitUsage;
  if (source) {
    std::vector<uint8_t> built;
    LevelSourceError e;
    if (!ParseLevelSource(std::string(bytes.begin(), bytes.end()), built, e)) {
      std::fprintf(stderr, "%s:%d:%d: %s\n", input.c_str(), e.line, e.column, e.message.c_str());
      return kExitRejected;
    }
    // From here on both kinds of input are treated alike.
    bytes = built;
  }
  const fs::path out(output);
  // The picture is named after the tileset when there is one, otherwise after the map:
  // "maps/cave.tmx" gives "cave-tiles.bmp", and with --tileset shared.tsx it is
  // "shared-tiles.bmp". The map text gets this name without a folder because the picture is
  // written beside the map.
  const std::string image =
      (tileset.empty() ? out.stem().string() : fs::path(tileset).stem().string()) + "-tiles.bmp";
  std::string tmx, error;
  if (!ExportTiledMap(bytes, image, tileset, tmx, error)) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return kExitRejected;
  }
  // The tiles are drawn with the level's own textures where the engine
  // takes the level; a level it rejects gets the generated ones.
  TemporaryFile level(bytes);
  std::string ignored;
  // rfind with position 0 tests for a prefix. A message that starts with "rejected: " is about the
  // level and the export goes on; any other failure ends it with status 1.
  if (!SetUpEngineWithLevel(level.path(), pack, ignored) && ignored.rfind("rejected: ", 0) != 0) {
    std::fprintf(stderr, "murok-level export: %s\n", ignored.c_str());  // the pack
    return kExitRejected;
  }
  // Has to follow the engine setup, as the floor colour is read from the engine's state.
  const std::vector<uint8_t> bmp = EncodeBmp24(TilesetImage(gEngine.world.floorColour));
  // The files are written in the order map, picture, tileset. The first failure skips the rest,
  // and files written before it stay. For an output without a folder parent_path() is empty, so
  // the others also go to the current folder.
  if (!WriteText(output, tmx) || !WriteWholeFile((out.parent_path() / image).string(), bmp) ||
      (!tileset.empty() && !WriteText((out.parent_path() / tileset).string(), TilesetTsx(image)))) {
    std::fprintf(stderr, "murok-level export: cannot write %s\n", output.c_str());
    return kExitRejected;
  }
  return kExitOk;
}

}  // namespace

// Both records carry the help function that the command also hands to ParseArguments, so the usage
// text exists once.
const LevelCommand kImportCommand = {"import", "turn a Tiled map (TMX or TMJ) into a level source text", RunImport,
                                     ImportHelp};
const LevelCommand kExportCommand = {"export", "write a level as a Tiled map (TMX)", RunExport, ExportHelp};
