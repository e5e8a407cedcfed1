// murok-level import and export: maps of the Tiled editor. The real Tiled
// (Debian's tiled) turns a TMX map into its JSON form, and both import to
// the same level; the demo's courtyard goes to Tiled and back unchanged; a
// broken map is named by its object's id and property.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_support.h"

#if defined(MUROK_LEVEL_EXE) && defined(MUROK_HAVE_TILED)

namespace {

// The tool inherits the working directory of the test, so bare file names refer to the current
// ScopedWorkDir.
ProcessResult Level(const std::vector<std::string>& args) { return RunProcess(MUROK_LEVEL_EXE, args); }

std::string Text(const ScopedWorkDir& dir, const std::string& file) {
  const std::vector<uint8_t> b = dir.ReadFile(file);
  return std::string(b.begin(), b.end());
}

// Tiled's own program, without a display; "" when it is not installed.
std::string TiledProgram() {
  // Tests that need the editor look here first and skip when the result is empty.
  for (const char* p : {"/usr/bin/tiled", "/usr/local/bin/tiled"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

ProcessResult TiledExport(const std::string& tiled, const std::string& in, const std::string& out) {
  // Qt reads this variable at start-up and then needs no screen. It is set in the test process
  // itself, so the child inherits it, and it stays set afterwards.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return RunProcess(tiled, {"--export-map", "json", in, out});
}

// A 32 by 32 map with walls around (tile 1 of its tileset, code 1), the
// start at (2, 2) and the given objects and map properties.
std::string MapWith(const std::string& objects, const std::string& properties = "",
                    const std::string& wallTile = "<property name=\"code\" type=\"int\" value=\"1\"/>") {
  // The numbers are Tiled's global tile ids: firstgid 1 plus tile id 1 makes 2 for a wall, and 0
  // is an empty cell. Row 0 is all 2, row 1 is 2, thirty times 0, then 2. A comma follows each
  // cell except the very last.
  std::string csv;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      csv += std::string(y == 0 || y == 31 || x == 0 || x == 31 ? "2" : "0") + (y == 31 && x == 31 ? "\n" : ",");
  // The start object lies at pixel 80 with 32-pixel tiles; 80 / 32 = 2.5 is the middle of cell 2.
  // The objects argument is placed after it in the same group, and wallTile replaces the
  // properties of the wall tile alone.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.8\" orientation=\"orthogonal\" width=\"32\" height=\"32\" tilewidth=\"32\" "
         "tileheight=\"32\" infinite=\"0\">\n"
         " <properties>" + properties + "</properties>\n"
         " <tileset firstgid=\"1\" name=\"walls\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"2\" columns=\"2\">\n"
         "  <tile id=\"0\"><properties><property name=\"code\" type=\"int\" value=\"0\"/></properties></tile>\n"
         "  <tile id=\"1\"><properties>" + wallTile + "</properties></tile>\n"
         " </tileset>\n"
         " <layer id=\"1\" name=\"ground\" width=\"32\" height=\"32\"><data encoding=\"csv\">\n" + csv +
         "</data></layer>\n"
         " <objectgroup id=\"2\" name=\"things\">\n"
         "  <object id=\"1\" type=\"start\" x=\"80\" y=\"80\"><point/></object>\n" + objects +
         " </objectgroup>\n"
         "</map>\n";
}

// The level is built, exported, imported and built again, and the two built files are compared
// byte for byte. Comparing the binaries rather than the level texts leaves the importer free to
// word or order its text differently.
TEST(Tiled, TheCourtyardGoesToTiledAndBackAsTheSameLevelFile) {
  ScopedWorkDir dir;
  ASSERT_EQ(Level({"build", std::string(MUROK_SOURCE_DIR) + "/levels/map.lvl", "-o", "map.dat"}).exitCode, 0);
  ProcessResult e = Level({"export", "map.dat", "-o", "court.tmx"});
  ASSERT_EQ(e.exitCode, 0) << e.err;
  // The export names a tile image after the map and puts it in the same folder.
  EXPECT_TRUE(std::filesystem::exists("court-tiles.bmp"));
  ProcessResult i = Level({"import", "court.tmx", "-o", "court.lvl"});
  ASSERT_EQ(i.exitCode, 0) << i.err;
  ASSERT_EQ(Level({"build", "court.lvl", "-o", "back.dat"}).exitCode, 0);
  EXPECT_EQ(dir.ReadFile("back.dat"), dir.ReadFile("map.dat"));

  const std::string tiled = TiledProgram();
  // The skip ends the test here, after the TMX round trip has been checked. Only the JSON half
  // depends on the editor.
  if (tiled.empty()) GTEST_SKIP() << "Tiled is not installed (scripts/setup.sh installs it)";
  ProcessResult t = TiledExport(tiled, "court.tmx", "court.tmj");
  ASSERT_EQ(t.exitCode, 0) << t.err;
  ProcessResult j = Level({"import", "court.tmj", "-o", "court-json.lvl"});
  ASSERT_EQ(j.exitCode, 0) << j.err;
  // Tiled sorts properties by name, so the options may come in another order.
  ASSERT_EQ(Level({"build", "court-json.lvl", "-o", "json.dat"}).exitCode, 0);
  // The JSON route is held to the original build, not just to the TMX route, so an error common to
  // both imports would still show.
  EXPECT_EQ(dir.ReadFile("json.dat"), dir.ReadFile("map.dat"));
}

// One drawing is imported twice, directly from TMX and through the JSON that Tiled writes from it.
// Equal binaries show that the two readers agree, and the text checks at the end show that what
// they agree on is right.
TEST(Tiled, AMapDrawnInTiledAndItsJsonFormImportToTheSameLevel) {
  const std::string tiled = TiledProgram();
  if (tiled.empty()) GTEST_SKIP() << "Tiled is not installed (scripts/setup.sh installs it)";
  ScopedWorkDir dir;
  // The shipped template with its external tileset, and objects of each class.
  for (const char* f : {"template.tmx", "murok.tsx", "murok-tiles.png"})
    std::filesystem::copy_file(std::string(MUROK_SOURCE_DIR) + "/tiled/" + f, f);
  std::string tmx = Text(dir, "template.tmx");
  const std::string objects =
      "  <object id=\"7\" type=\"entity\" x=\"300\" y=\"420\"><properties>"
      "<property name=\"kind\" value=\"enemy\"/><property name=\"health\" type=\"int\" value=\"60\"/>"
      "</properties><point/></object>\n"
      "  <object id=\"8\" type=\"light\" x=\"640\" y=\"640\"><properties>"
      "<property name=\"type\" value=\"pulse\"/><property name=\"colour\" type=\"color\" value=\"#ffff8040\"/>"
      "<property name=\"sight\" type=\"bool\" value=\"true\"/></properties><point/></object>\n"
      "  <object id=\"9\" type=\"portal\" x=\"1280\" y=\"1280\" width=\"64\" height=\"64\"><properties>"
      "<property name=\"target\" value=\"next.dat\"/><property name=\"to\" value=\"3 4\"/>"
      "<property name=\"fade\" type=\"bool\" value=\"true\"/></properties></object>\n";
  // The new objects go in just before the first closing objectgroup tag, inside the template's own
  // group. If the template had no such tag, insert would throw and the test would fail.
  tmx.insert(tmx.find(" </objectgroup>"), objects);
  dir.WriteText("drawn.tmx", tmx);
  ASSERT_EQ(TiledExport(tiled, "drawn.tmx", "drawn.tmj").exitCode, 0);
  ProcessResult x = Level({"import", "drawn.tmx", "-o", "x.lvl"});
  ASSERT_EQ(x.exitCode, 0) << x.err;
  ProcessResult j = Level({"import", "drawn.tmj", "-o", "j.lvl"});
  ASSERT_EQ(j.exitCode, 0) << j.err;
  ASSERT_EQ(Level({"build", "x.lvl", "-o", "x.dat"}).exitCode, 0);
  ASSERT_EQ(Level({"build", "j.lvl", "-o", "j.dat"}).exitCode, 0);
  EXPECT_EQ(dir.ReadFile("j.dat"), dir.ReadFile("x.dat"));
  const std::string lvl = Text(dir, "x.lvl");
  // The line breaks on both sides make the whole line count, so an extra or missing option fails
  // as well. The position 300 420 passes through unchanged in this template, unlike in the
  // 32-pixel map of the next test.
  EXPECT_NE(lvl.find("\nentity enemy 300 420 health=60\n"), std::string::npos) << lvl;
  // The portal's rectangle starts at pixel 1280 with a side of 64, and 1280 / 64 = 20 gives its
  // cell.
  EXPECT_NE(lvl.find("\nportal 20 20 \"next.dat\" to 3 4 fade\n"), std::string::npos) << lvl;
  // Tiled writes colours with alpha first, so #ffff8040 loses its leading ff and becomes #FF8040.
  EXPECT_NE(lvl.find("\nlight pulse 640 640 colour=#FF8040 sight\n"), std::string::npos) << lvl;
}

// The tiles here are 32 pixels wide while a cell measures 64 units, so object positions must
// double on import.
TEST(Tiled, AMapWithTileSizeOtherThanACellScalesPositions) {
  ScopedWorkDir dir;
  // The walls' tile gives its code by the tile's name.
  dir.WriteText("m.tmx", MapWith("  <object id=\"2\" type=\"entity\" x=\"48\" y=\"16\"><properties>"
                                 "<property name=\"kind\" value=\"ammo\"/></properties><point/></object>\n",
                                 "", "<property name=\"code\" value=\"Glass\"/>"));
  ProcessResult r = Level({"import", "m.tmx", "-o", "m.lvl"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string lvl = Text(dir, "m.lvl");
  // The start at pixel 80 becomes 160 units, and 160 / 64 lies in cell 2.
  EXPECT_NE(lvl.find("\nstart 2 2\n"), std::string::npos) << lvl;
  // The pixel position (48, 16) doubles to (96, 32).
  EXPECT_NE(lvl.find("\nentity ammo 96 32\n"), std::string::npos) << lvl;
  // A full row of 32 letters can only be the top or bottom wall, as the rows between have empty
  // cells inside. It shows that the name "Glass" was turned into a tile code.
  EXPECT_NE(lvl.find("\nGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG\n"), std::string::npos) << lvl;
}

TEST(Tiled, ABrokenMapIsNamedByObjectAndProperty) {
  // The opening and closing parts of entity object 5. A case puts its properties between them, and
  // the expected messages name the same id.
  const std::string entity = "<object id=\"5\" type=\"entity\" x=\"100\" y=\"100\"><properties>";
  const std::string end = "</properties><point/></object>\n";
  struct Case {
    const char* what;
    std::string map;
    const char* message;  // the first line printed
  };
  // Each map has one mistake, placed through the MapWith argument it belongs to: an object, a map
  // property or the wall tile. In the arrival case row 36 is past the last row, 31; in the light
  // case 300 is past 255. The tile cases report cell (0, 0) because the corner is the first wall
  // in the layer. "portal 0" and "light 0" count records from zero and are unrelated to the object
  // ids.
  const Case cases[] = {
      {"misspelt option", MapWith(entity + "<property name=\"kind\" value=\"enemy\"/>"
                                           "<property name=\"helth\" type=\"int\" value=\"60\"/>" + end),
       "m.tmx: object 5 (entity), property helth: unknown option helth=; did you mean \"health=\"?"},
      {"kind missing", MapWith(entity + end), "m.tmx: object 5 (entity): property kind is missing"},
      {"unknown kind", MapWith(entity + "<property name=\"kind\" value=\"medkat\"/>" + end),
       "m.tmx: object 5 (entity), property kind: unknown entity kind \"medkat\"; did you mean \"medkit\"?"},
      {"unknown class", MapWith("<object id=\"6\" type=\"entiy\" x=\"1\" y=\"1\"><point/></object>\n"),
       "m.tmx: object 6 (entiy): class entiy is unknown; did you mean \"entity\"?"},
      {"arrival outside the map",
       MapWith("<object id=\"7\" type=\"portal\" x=\"64\" y=\"128\" width=\"32\" height=\"32\"><properties>"
               "<property name=\"target\" value=\"next.dat\"/><property name=\"to\" value=\"2 36\"/></properties>"
               "</object>\n"),
       "m.tmx: object 7 (portal), property to: portal 0: destination cell outside the grid: (2, 36)"},
      {"light too bright", MapWith("<object id=\"8\" type=\"light\" x=\"64\" y=\"64\"><properties>"
                                   "<property name=\"type\" value=\"steady\"/>"
                                   "<property name=\"intensity\" type=\"int\" value=\"300\"/></properties>"
                                   "<point/></object>\n"),
       "m.tmx: object 8 (light), property intensity: light 0: base intensity above 255"},
      {"unknown map property", MapWith("", "<property name=\"lightning\" value=\"mode=baked\"/>"),
       "m.tmx: map property lightning is unknown; did you mean \"lighting\"?"},
      {"bad lighting option", MapWith("", "<property name=\"lighting\" value=\"mode=dinamic\"/>"),
       "m.tmx: map property lighting, property lighting: unknown lighting mode \"dinamic\"; did you mean \"dynamic\"?"},
      {"tile of an unknown name", MapWith("", "", "<property name=\"code\" value=\"brik wall\"/>"),
       "m.tmx: tile layer \"ground\", cell (0, 0): tile 1 of tileset \"walls\" has code \"brik wall\", not 0 to 15 "
       "or a tile's name; did you mean \"brick wall\"?"},
      {"tile without a code", MapWith("", "", "<property name=\"cdoe\" type=\"int\" value=\"1\"/>"),
       "m.tmx: tile layer \"ground\", cell (0, 0): tile 1 of tileset \"walls\" has no property code (0 to 15); "
       "did you mean \"code\"?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case, so an m.lvl left by one case cannot affect the check for
    // its absence in the next.
    ScopedWorkDir dir;
    dir.WriteText("m.tmx", c.map);
    ProcessResult r = Level({"import", "m.tmx", "-o", "m.lvl"});
    EXPECT_EQ(r.exitCode, 1);
    // Only the beginning is compared, which allows further output after the expected message.
    EXPECT_EQ(r.err.substr(0, std::string(c.message).size()), c.message) << r.err;
    EXPECT_FALSE(std::filesystem::exists("m.lvl"));
  }
}

// These inputs fail at different depths: cut-off XML, JSON that parses but holds values of the
// wrong type, a tile encoding the importer does not take, and a file that does not exist. Each
// must end in an ordinary exit with 1; a child killed by a signal would give -1.
TEST(Tiled, FilesThatAreNoMapsAreRefused) {
  ScopedWorkDir dir;
  dir.WriteText("a.tmx", std::string("<map width=\"32\""));
  dir.WriteText("b.tmj", std::string("{\"type\": \"map\", \"width\": \"many\", \"layers\": 7}"));
  // The syntax is valid here, but the layer's type and both names are numbers where text is
  // expected.
  dir.WriteText("d.tmj", std::string("{\"type\": \"map\", \"width\": 32, \"layers\": [{\"type\": 5, \"name\": 1}],"
                                     " \"properties\": [{\"name\": 3}]}"));
  // Both calls of MapWith return the same text, so the position found in one is valid in the
  // other. 14 is the length of encoding="csv"; the encoding in the XML declaration does not match
  // the search. The cell data stays plain text, only its declared form changes.
  dir.WriteText("c.tmx", MapWith("").replace(MapWith("").find("encoding=\"csv\""), 14, "encoding=\"base64\" compression=\"zlib\""));
  for (const char* f : {"a.tmx", "b.tmj", "c.tmx", "d.tmj", "missing.tmx"}) {
    SCOPED_TRACE(f);
    ProcessResult r = Level({"import", f, "-o", "x.lvl"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists("x.lvl"));
  }
  // Exit code 2 is for the command line: the first call has no -o, the second names a tileset that
  // climbs out of the folder.
  EXPECT_EQ(Level({"import", "a.tmx"}).exitCode, 2);
  EXPECT_EQ(Level({"export", "x.dat", "-o", "m.tmx", "--tileset", "../t.tsx"}).exitCode, 2);
}

// Deep nesting and tilesets outside the map's folder: a clear error, exit 1,
// no level written (and no crash from the depth).
TEST(Tiled, MapsTooDeepOrWithTilesetsOutsideTheirFolderAreRefused) {
  ScopedWorkDir dir;
  std::string deepJson = "{\"type\": \"map\", \"width\": 32, \"height\": 32, \"layers\": [";
  std::string deepXml = "<map width=\"32\" height=\"32\">";
  // Both documents open 20000 groups and the next loop closes them all, so they are well formed
  // and only the depth, far past the limit of 64, is wrong. A reader that recursed without a limit
  // could run out of stack here.
  for (int i = 0; i < 20000; ++i) {
    deepJson += "{\"type\": \"group\", \"layers\": [";
    deepXml += "<group>";
  }
  for (int i = 0; i < 20000; ++i) {
    deepJson += "]}";
    deepXml += "</group>";
  }
  dir.WriteText("deep.tmj", deepJson + "]}");
  dir.WriteText("deep.tmx", deepXml + "</map>");
  std::string wide = "<map width=\"32\" height=\"32\">";
  // These elements alone are one more than the limit of 1000000, and all sit at the same level, so
  // the depth limit plays no part.
  for (int i = 0; i < 1000001; ++i) wide += "<g/>";
  dir.WriteText("wide.tmx", wide + "</map>");
  // The tileset really exists, so the refusals below come from where it lies and not from a failed
  // read.
  dir.WriteText("outside.tsx", "<tileset name=\"t\"/>");
  std::filesystem::create_directory("maps");
  const std::string map = MapWith("");
  // Cuts out the embedded tileset from its leading space up to the layer tag, line break included,
  // so that the replacement fits in its place.
  const std::string embedded = map.substr(map.find(" <tileset"), map.find(" <layer") - map.find(" <tileset"));
  // Works on a copy, so each call starts from the same map and changes only the tileset's source.
  auto withSource = [&](const std::string& source) {
    std::string m = map;
    return m.replace(m.find(embedded), embedded.size(), " <tileset firstgid=\"1\" source=\"" + source + "\"/>\n");
  };
  dir.WriteText("maps/up.tmx", withSource("../outside.tsx"));
  // This names the same file as the relative path in up.tmx, but from the root, so a check for
  // ".." alone would miss it.
  dir.WriteText("maps/absolute.tmx", withSource(dir.path() + "/outside.tsx"));
  dir.WriteText("maps/up.tmj", "{\"type\": \"map\", \"width\": 32, \"height\": 32, \"tilesets\": "
                               "[{\"firstgid\": 1, \"source\": \"../outside.tsx\"}], \"layers\": []}");
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"deep.tmj", "nests deeper than 64 levels"},
      {"deep.tmx", "nests deeper than 64 levels"},
      {"wide.tmx", "holds more than 1000000 elements"},
      {"maps/up.tmx", "must lie beside the map"},
      {"maps/absolute.tmx", "must lie beside the map"},
      {"maps/up.tmj", "must lie beside the map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProcessResult r = Level({"import", c.file, "-o", "x.lvl"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The text may stand anywhere in the output, so the wording around it is left open.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists("x.lvl"));
  }
}

}  // namespace

#endif
