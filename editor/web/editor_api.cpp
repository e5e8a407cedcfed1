// The editor's core for the web page: one document and the engine's preview
// serve, called from the page's script through plain C functions. Every
// rule stays in editor/core and the engine; this file only passes values
// across and answers in JSON (editor/web/json_writer.h).
//
// Files live in the module's memory file system under /edit: the page hands
// a file's bytes in, the core opens or saves it by its name there, and the
// page takes the saved bytes back out.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/angle_tables.h"
#include "app/textures_in_use.h"
#include "editor/core/authoring_edits.h"
#include "editor/core/document.h"
#include "editor/core/edits.h"
#include "editor/core/level_files.h"
#include "editor/core/lighting_model.h"
#include "editor/core/map_analysis.h"
#include "editor/core/preview_request.h"
#include "editor/core/scene_preview.h"
#include "editor/core/scene_timeline.h"
#include "editor/core/texture_bank.h"
#include "editor/core/vocabulary.h"
#include "editor/web/inspector_fields.h"
#include "editor/web/json_writer.h"
#include "preview/preview.h"
#include "world/grid_units.h"
#include "world/tile_codes.h"

using namespace editor;
namespace mp = murok_preview;

namespace {

constexpr char kFolder[] = "/edit";

struct Session {
  Document doc;
  std::vector<uint8_t> block;   // the preview block the engine serves, in our memory
  std::string text;             // the last answer handed to the page
  std::vector<uint8_t> bytes;   // the last file handed to the page
  uint32_t textureGeneration = 0;
  TileClip clipboard;           // cells copied or cut
  bool inFolder = false;        // the level's folder is in /edit (its portal targets can be looked up)
  std::vector<uint32_t> tileColours = std::vector<uint32_t>(16, 0x808080);  // of the textures drawn with
};

Session& S() {
  static Session session;
  return session;
}

const char* Answer(std::string text) {
  S().text = std::move(text);
  return S().text.c_str();
}

const char* Result(bool ok, const std::string& error) {
  JsonWriter j;
  j.Begin();
  j.Bool("ok", ok);
  if (!ok) j.String("error", error);
  j.End();
  return Answer(j.Take());
}

// A plain file name inside /edit (no folders), so a name from the page can
// never reach another part of the memory file system.
std::string FileNameOf(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") base = "untitled.dat";
  return base;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void WriteObject(JsonWriter& j, ObjectRef ref) {
  static const char* const kKinds[] = {"start", "entity", "light", "portal"};
  j.BeginObject();
  j.String("kind", kKinds[static_cast<int>(ref.kind)]);
  j.Number("index", ref.index);
  j.EndObject();
}

bool ParseKind(const char* kind, ObjectKind& out) {
  static const std::pair<const char*, ObjectKind> kNames[] = {
      {"start", ObjectKind::kStart}, {"entity", ObjectKind::kEntity},
      {"light", ObjectKind::kLight}, {"portal", ObjectKind::kPortal}};
  for (const auto& [name, value] : kNames)
    if (std::strcmp(kind, name) == 0) {
      out = value;
      return true;
    }
  return false;
}

// The page's word for what a tile code does (the tiles' colours on its map).
const char* RoleWord(TileRole role) {
  switch (role) {
    case kRoleEmpty: return "empty";
    case kRoleWall: return "wall";
    case kRoleClosedDoor: return "closedDoor";
    case kRoleOpenDoor: return "openDoor";
    case kRoleGlass: return "glass";
    case kRolePortal: return "portal";
  }
  return "wall";
}

}  // namespace

extern "C" {

// Sets the engine up as preview mode does, and a new level.
EMSCRIPTEN_KEEPALIVE void murok_edit_init() {
  mkdir(kFolder, 0755);
  chdir(kFolder);
  BuildAngleTables();
  UseGeneratedTextures();
  Session& s = S();
  s.block.assign(kPreviewBlockSize, 0);
  std::memcpy(s.block.data() + kPreviewMagic, "MRPV", 4);
  const uint32_t version = kPreviewVersionNumber, noTextures = 0xFFFFFFFF;
  std::memcpy(s.block.data() + kPreviewVersion, &version, 4);
  // The engine's generated textures: the texture area is never taken.
  std::memcpy(s.block.data() + kPreviewTextureGeneration, &noTextures, 4);
  KeepEngineTextures();
  std::string error;
  s.tileColours = AverageColours(BuildTextureBank("", error));
  s.doc.New();
}

EMSCRIPTEN_KEEPALIVE void murok_edit_new() { S().doc.New(); }

// Opens a level file or source handed in as bytes under its file name. On
// failure the document stays as it was; the answer says why.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_open(const char* name, const uint8_t* data, int size) {
  const std::string file = FileNameOf(name);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), size);
    if (!out) return Result(false, file + ": cannot be stored in the page");
  }
  std::string error;
  const bool ok = S().doc.Open(file, error);
  return Result(ok, error);
}

// A file of the level's folder, kept in /edit beside the level without
// opening it (the levels its portals lead to).
EMSCRIPTEN_KEEPALIVE const char* murok_edit_store(const char* name, const uint8_t* data, int size) {
  const std::string file = FileNameOf(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), size);
  return Result(static_cast<bool>(out), file + ": cannot be stored in the page");
}

// Whether /edit holds the level's whole folder: only then does the map
// analysis look its portal targets up there.
EMSCRIPTEN_KEEPALIVE void murok_edit_in_folder(int inFolder) { S().inFolder = inFolder != 0; }

// Empties /edit before another folder's files come in, so no level of the
// last one is taken for a portal target.
EMSCRIPTEN_KEEPALIVE void murok_edit_clear_files() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder, ec))
    if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
  S().inFolder = false;
}

// Saves the document as NAME (.lvl a source, else a level file) and keeps
// the bytes for murok_edit_bytes; the document takes the name.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_save(const char* name) {
  const std::string file = FileNameOf(name);
  std::string error;
  if (!S().doc.SaveAs(file, error)) return Result(false, error);
  if (!ReadAll(file, S().bytes)) return Result(false, file + ": cannot be read back");
  return Result(true, "");
}

// The level file (version 5) a save as .dat writes, without saving.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_level_bytes() {
  std::string error;
  if (!BuildLevelFileBytes(S().doc.level(), S().bytes, error)) return Result(false, error);
  return Result(true, "");
}

EMSCRIPTEN_KEEPALIVE const uint8_t* murok_edit_bytes() { return S().bytes.data(); }
EMSCRIPTEN_KEEPALIVE int murok_edit_bytes_size() { return static_cast<int>(S().bytes.size()); }

EMSCRIPTEN_KEEPALIVE const char* murok_edit_source_text() {
  std::string text, error;
  if (!LevelSourceText(S().doc.level(), text, error)) return Result(false, error);
  JsonWriter j;
  j.Begin();
  j.Bool("ok", true);
  j.String("text", text);
  j.End();
  return Answer(j.Take());
}

// ---- Tiles. shape: 0 a line (the pencil's stroke), 1 a rectangle's outline,
// 2 a filled rectangle, 3 a flood fill from (x0, y0). mergeKey as Document::Apply.
EMSCRIPTEN_KEEPALIVE int murok_edit_paint(int shape, int x0, int y0, int x1, int y1, int code, int mergeKey) {
  Document& doc = S().doc;
  if (code < 0 || code > 15) return 0;
  std::vector<Cell> cells;
  const Cell a{x0, y0}, b{x1, y1};
  switch (shape) {
    case 0: cells = LineCells(a, b); break;
    case 1: cells = RectCells(CellRect::Spanning(a, b), false); break;
    case 2: cells = RectCells(CellRect::Spanning(a, b), true); break;
    case 3:
      if (!InGrid(x0, y0)) return 0;
      cells = FloodCells(doc.level().map, a);
      break;
    default: return 0;
  }
  std::erase_if(cells, [](Cell c) { return !InGrid(c.x, c.y); });
  return PaintCells(doc, cells, static_cast<uint8_t>(code), mergeKey) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void murok_edit_end_merge() { S().doc.EndMerge(); }

// ---- The selected cells (x0, y0)-(x1, y1), as the Qt editor's Edit menu:
// 0 move by (dx, dy), 1 delete, 2 cut, 3 copy, 4 paste at (x0, y0),
// 5 flip left to right, 6 flip top to bottom, 7 rotate clockwise.
EMSCRIPTEN_KEEPALIVE int murok_edit_cells(int op, int x0, int y0, int x1, int y1, int dx, int dy, int mergeKey) {
  Session& s = S();
  Document& doc = s.doc;
  const CellRect rect = CellRect::Spanning({x0, y0}, {x1, y1}).ClippedToGrid();
  if (op != 4 && rect.empty()) return 0;
  const std::string cells = std::to_string(rect.width() * rect.height()) + " cells";
  switch (op) {
    case 0: return MoveTiles(doc, rect, dx, dy, mergeKey) ? 1 : 0;
    case 1: return ClearTiles(doc, rect) ? 1 : 0;
    case 2:
      s.clipboard = CopyClip(doc.level().map, rect);
      return ClearTiles(doc, rect, "Cut") ? 1 : 0;
    case 3:
      s.clipboard = CopyClip(doc.level().map, rect);
      return 1;
    case 4:
      return !s.clipboard.codes.empty() && InGrid(x0, y0) && PasteTiles(doc, s.clipboard, x0, y0) ? 1 : 0;
    case 5: return TransformTiles(doc, rect, FlipClipHorizontally, "Flip " + cells) ? 1 : 0;
    case 6: return TransformTiles(doc, rect, FlipClipVertically, "Flip " + cells) ? 1 : 0;
    case 7: return TransformTiles(doc, rect, RotateClipClockwise, "Rotate " + cells) ? 1 : 0;
    default: return 0;
  }
}

// The start's view angle (a drag that turns it; one step per mergeKey).
EMSCRIPTEN_KEEPALIVE int murok_edit_turn_start(int angle, int mergeKey) {
  Document& doc = S().doc;
  const LevelData& l = doc.level();
  return SetStart(doc, static_cast<int>(l.startX), static_cast<int>(l.startY), ReduceAngle(angle), mergeKey) ? 1 : 0;
}

// ---- Objects. kind: an entity kind's word ("enemy"), "light" (or
// "light:pulse", a light of that type), "portal" or "start"; (x, y) in world
// units (the start and portals take its cell).
EMSCRIPTEN_KEEPALIVE const char* murok_edit_place(const char* kind, int x, int y, int mergeKey) {
  Document& doc = S().doc;
  ObjectRef placed;
  std::string error;
  bool ok = false;
  const std::string k = kind;
  if (k == "start") {
    ok = InGrid(x / 64, y / 64) && x >= 0 && y >= 0;
    if (ok) {
      SetStart(doc, x / 64, y / 64, static_cast<int>(doc.level().startAngle), mergeKey);
      placed = {ObjectKind::kStart, 0};
    } else {
      error = "The start must be on the grid.";
    }
  } else if (k == "portal") {
    ok = x >= 0 && y >= 0 && PlacePortal(doc, x / 64, y / 64, &placed, &error);
  } else if (k == "light" || k.rfind("light:", 0) == 0) {
    // "light" is a steady one, as the Qt editor's default; "light:WORD" names the type.
    const editor::LightTypeInfo* type = &editor::kLightTypes[1];
    for (const editor::LightTypeInfo& t : editor::kLightTypes)
      if (k == std::string("light:") + t.name) type = &t;
    ok = PlaceLight(doc, type->type, x, y, &placed, &error);
  } else {
    int found = -1;
    for (int i = 0; i < kEntityKindCount; ++i)
      if (k == kEntityKinds[i].name) found = i;
    if (found < 0) error = "Unknown kind \"" + k + "\".";
    else ok = PlaceEntity(doc, found, x, y, &placed, &error);
  }
  if (!ok && error.empty()) error = "Nothing was placed.";
  JsonWriter j;
  j.Begin();
  j.Bool("ok", ok);
  if (ok) {
    j.Key("object");
    WriteObject(j, placed);
  } else {
    j.String("error", error);
  }
  j.End();
  return Answer(j.Take());
}

// Moves the objects named in refs ("entity:0,light:2") by (dx, dy) world
// units from where they stood before the open step (a drag).
EMSCRIPTEN_KEEPALIVE int murok_edit_move(const char* kind, int index, int dx, int dy, int mergeKey) {
  ObjectKind k;
  if (!ParseKind(kind, k)) return 0;
  return MoveObjects(S().doc, {ObjectRef{k, index}}, dx, dy, mergeKey) ? 1 : 0;
}

// One arrow-key step of an object: entities and lights by step units, the
// start and portals by a cell.
EMSCRIPTEN_KEEPALIVE int murok_edit_nudge(const char* kind, int index, int dirX, int dirY, int step) {
  ObjectKind k;
  if (!ParseKind(kind, k)) return 0;
  return NudgeObjects(S().doc, {ObjectRef{k, index}}, dirX, dirY, step) ? 1 : 0;
}

// A copy of an entity or light a quarter cell away: {"ok", "object"} or why not.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_duplicate(const char* kind, int index) {
  ObjectKind k;
  std::vector<ObjectRef> copies;
  std::string error = "Only entities and lights are duplicated.";
  const bool ok = ParseKind(kind, k) && (k == ObjectKind::kEntity || k == ObjectKind::kLight) &&
                  DuplicateObjects(S().doc, {ObjectRef{k, index}}, &copies, &error) && !copies.empty();
  JsonWriter j;
  j.Begin();
  j.Bool("ok", ok);
  if (ok) {
    j.Key("object");
    WriteObject(j, copies.front());
  } else {
    j.String("error", error);
  }
  j.End();
  return Answer(j.Take());
}

EMSCRIPTEN_KEEPALIVE int murok_edit_delete(const char* kind, int index) {
  ObjectKind k;
  if (!ParseKind(kind, k)) return 0;
  return DeleteObjects(S().doc, {ObjectRef{k, index}});
}

// The object nearest to (x, y) within radius world units: {"object": ...} or {}.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_object_at(int x, int y, int radius) {
  const std::vector<ObjectRef> near = ObjectsNear(S().doc.level(), x, y, radius);
  JsonWriter j;
  j.Begin();
  if (!near.empty()) {
    j.Key("object");
    WriteObject(j, near.front());
  }
  j.End();
  return Answer(j.Take());
}

// The inspector's fields of an object ("level" for the level's own), with
// their ranges and values.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_fields(const char* kind, int index) {
  return Answer(InspectorFieldsJson(S().doc.level(), kind, index));
}

// Sets one field; the answer says why when the value is refused.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_set(const char* kind, int index, const char* field, const char* value) {
  std::string error;
  const bool ok = SetInspectorField(S().doc, kind, index, field, value, error);
  return Result(ok, error);
}

// ---- History
EMSCRIPTEN_KEEPALIVE int murok_edit_undo() { return S().doc.Undo() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int murok_edit_redo() { return S().doc.Redo() ? 1 : 0; }

// ---- The whole document for the shell's panels.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_state() {
  const Document& doc = S().doc;
  const LevelData& l = doc.level();
  JsonWriter j;
  j.Begin();
  j.String("path", doc.path());
  j.Bool("modified", doc.modified());
  j.Number("revision", static_cast<double>(doc.revision()));
  j.String("undo", doc.UndoName());
  j.String("redo", doc.RedoName());
  j.Key("map");
  j.BeginArray();
  for (uint8_t c : l.map) j.Value(c);
  j.EndArray();
  j.Key("start");
  j.BeginArray();
  j.Value(l.startX);
  j.Value(l.startY);
  j.Value(l.startAngle);
  j.EndArray();
  j.Key("entities");
  j.BeginArray();
  for (const EntityRecord& e : l.entities) {
    j.BeginObject();
    j.Number("x", e.x);
    j.Number("y", e.y);
    j.Number("kind", EntityKindOf(e));
    j.EndObject();
  }
  j.EndArray();
  j.Key("lights");
  j.BeginArray();
  for (const LightRecord& li : l.lights) {
    j.BeginObject();
    j.Number("x", li.x);
    j.Number("y", li.y);
    j.Number("radius", li.radius);
    j.Number("colour", li.colour);
    j.EndObject();
  }
  j.EndArray();
  j.Key("portals");
  j.BeginArray();
  for (const PortalRecord& p : l.portals) {
    j.BeginObject();
    j.Number("x", p.cellX);
    j.Number("y", p.cellY);
    j.String("target", PortalTarget(p));
    j.EndObject();
  }
  j.EndArray();
  j.Number("floor", l.floorColour & 0xFFFFFF);
  j.Key("tileColours");
  j.BeginArray();
  for (uint32_t c : S().tileColours) j.Value(c);
  j.EndArray();
  j.Number("events", static_cast<double>(l.events.size()));
  j.Number("sceneEnd", SceneEndTick(l));
  j.End();
  return Answer(j.Take());
}

// The tiles and entity kinds, for the palette and the map, and the grid's
// numbers, which the page checks its own against (grid.ts).
EMSCRIPTEN_KEEPALIVE const char* murok_edit_vocabulary() {
  JsonWriter j;
  j.Begin();
  j.Key("tiles");
  j.BeginArray();
  for (const TileInfo& t : kTiles) {
    j.BeginObject();
    j.String("name", t.name);
    j.String("role", RoleWord(t.role));
    j.EndObject();
  }
  j.EndArray();
  j.Key("mapColours");
  j.BeginObject();
  j.Number("glass", kMapGlassColour);
  j.Number("portal", kMapPortalColour);
  j.EndObject();
  j.Key("grid");
  j.BeginObject();
  j.Number("mapSide", kMapSide);
  j.Number("cellUnits", kCellUnits);
  j.Number("angleUnits", kAngleUnits);
  j.EndObject();
  j.Key("lightTypes");
  j.BeginArray();
  for (const editor::LightTypeInfo& t : editor::kLightTypes) j.Value(std::string(t.name));
  j.EndArray();
  j.Key("entityKinds");
  j.BeginArray();
  for (const EntityKindInfo& k : kEntityKinds) {
    j.BeginObject();
    j.String("name", k.name);
    j.String("label", k.label);
    j.String("letter", std::string(1, k.letter));
    j.Number("colour", k.mapColour);
    j.EndObject();
  }
  j.EndArray();
  j.End();
  return Answer(j.Take());
}

// ---- Map analysis: the findings of `murok-level build` with their cells.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_analysis() {
  const LevelData& level = S().doc.level();
  AnalysisOptions options;
  if (S().inFolder && !S().doc.path().empty()) options.levelPath = std::string(kFolder) + "/" + S().doc.path();
  const std::vector<LevelFinding> findings = AnalyseLevel(level, options);
  JsonWriter j;
  j.BeginArray();
  for (const LevelFinding& f : findings) {
    j.BeginObject();
    j.String("severity", f.severity == FindingSeverity::kError ? "error" : "warning");
    j.String("message", f.message);
    int cx = -1, cy = -1;
    if (FindingCell(f, level, cx, cy)) {
      j.Key("cell");
      j.BeginArray();
      j.Value(cx);
      j.Value(cy);
      j.EndArray();
    }
    j.EndObject();
  }
  j.EndArray();
  return Answer(j.Take());
}

// The light animation tick after ms milliseconds of playing from start (the game's clock).
EMSCRIPTEN_KEEPALIVE int murok_edit_light_tick_after(int start, double ms) {
  return static_cast<int>(LightTickAfter(static_cast<uint32_t>(start), static_cast<uint64_t>(ms)));
}

// ---- Lighting: "Bake lightmap" over the ambient grey.
EMSCRIPTEN_KEEPALIVE int murok_edit_bake() {
  Document& doc = S().doc;
  return BakeLightmapInto(doc, AmbientGrey(doc.level().lighting.ambient)) ? 1 : 0;
}

// ---- The live view: the engine's preview serve on our own block. sceneTick
// < 0 shows the level; else the scene's frame at that tick (its camera,
// subtitle and fade). Answers 0 with the frame at murok_edit_frame, or 2 when
// the engine refuses the view (the level's values break a rule).
EMSCRIPTEN_KEEPALIVE int murok_edit_render(int cameraX, int cameraY, int angle, int lightingMode, int flashlight,
                                           int lightTick, int sceneTick) {
  Session& s = S();
  ViewSettings view;
  view.cameraX = cameraX;
  view.cameraY = cameraY;
  view.cameraAngle = angle;
  view.lightingMode = lightingMode;
  view.flashlight = flashlight;
  view.lightTick = static_cast<uint32_t>(lightTick);
  if (sceneTick >= 0) ApplySceneFrame(SceneFrameAt(s.doc.level(), static_cast<uint32_t>(sceneTick)), view);
  mp::WriteRequestWords(s.block.data(), BuildPreviewRequest(s.doc.level(), view));
  const uint32_t request = kPreviewRequest;
  std::memcpy(s.block.data() + kPreviewState, &request, 4);
  return ServePreviewBlock(s.block.data());
}

// The textures the live view draws with: the engine's generated bank with a
// texture pack over it (the pack's bytes), or the generated bank alone
// (size 0). A pack that cannot be used is refused with why.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_texture_pack(const uint8_t* data, int size) {
  Session& s = S();
  std::string path, error;
  if (size > 0) {
    path = "texturepack.bin";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), size);
  }
  const std::vector<uint32_t> bank = BuildTextureBank(path, error);
  if (!error.empty()) return Result(false, error);
  std::memcpy(s.block.data() + kPreviewTextures, bank.data(), bank.size() * 4);
  s.tileColours = AverageColours(bank);
  const uint32_t generation = ++s.textureGeneration & 0x7FFFFFFF;
  std::memcpy(s.block.data() + kPreviewTextureGeneration, &generation, 4);
  return Result(true, "");
}

EMSCRIPTEN_KEEPALIVE const uint32_t* murok_edit_frame() {
  return reinterpret_cast<const uint32_t*>(S().block.data() + kPreviewFrame);
}

// The camera of a scene tick, for the live view's own camera after a scrub.
EMSCRIPTEN_KEEPALIVE const char* murok_edit_scene_frame(int tick) {
  const SceneFrame f = SceneFrameAt(S().doc.level(), static_cast<uint32_t>(tick));
  JsonWriter j;
  j.Begin();
  j.Bool("playing", f.playing);
  j.Number("x", f.cameraX);
  j.Number("y", f.cameraY);
  j.Number("angle", f.cameraAngle);
  j.Number("fade", f.fadeLevel);
  j.String("subtitle", f.subtitle);
  j.End();
  return Answer(j.Take());
}

}  // extern "C"
