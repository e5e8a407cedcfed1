// The editor side of the preview link: creates the shared block, starts the
// engine with "--preview:NAME", writes requests and reads the frames back.
// It knows only the block layout (preview/preview_block.h) and the level
// file format, not the engine.
#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_geometry.h"
#include "preview/preview_block.h"

namespace murok_preview {

// Records with the layout of the level file and the block.
struct Entity {
  int32_t x = 0, y = 0;
  uint32_t texture = 0, scale = 0, distanceSq = 0, behaviour = 0;
};
static_assert(sizeof(Entity) == 24);

struct Light {
  uint32_t x = 0, y = 0, radius = 0, baseIntensity = 0, currentIntensity = 0;
  uint32_t type = 0, flags = 0, colour = 0, fadeStep = 0, reserved = 0;
};
static_assert(sizeof(Light) == 40);

// The six settings of a level's lighting header (the defaults are those of a
// level without a lighting section).
struct Lighting {
  uint32_t mode = 0, ambient = 40, flashlightOn = 1, range = 384, intensity = 240, cone = 45;
};

struct Level {
  uint32_t version = 0;
  uint32_t startCx = 0, startCy = 0, startAngle = 0;
  uint32_t ceilingColour = 0, floorColour = 0;  // as stored, top byte included
  std::array<uint8_t, 1024> map{};
  std::vector<Entity> entities;  // positions already in world units (version 1 converted)
  Lighting lighting;
  std::vector<Light> lights;
  std::array<uint32_t, 1024> lightmap{};
};

// Reads a level file through the level tools' reader (ReadLevelFileView):
// the header, map and entities, and the lighting section of version 5
// (defaults below). Checks only the layout (magic, version, 32 by 32,
// counts, size); the engine checks the values.
bool ParseLevel(const std::vector<uint8_t>& bytes, Level* level, std::string* error);
bool ReadLevelFile(const std::string& path, Level* level, std::string* error);

struct Request {
  uint32_t cameraX = 0, cameraY = 0, cameraAngle = 0;
  uint32_t ceilingColour = 0, floorColour = 0;
  std::array<uint8_t, 1024> map{};
  std::vector<Entity> entities;  // at most 32 are written; the count is their number
  uint32_t sceneFlag = 0, fadeLevel = 0;
  std::string subtitle;          // Windows-1251 bytes; at most 96 are written
  Lighting lighting;
  std::vector<Light> lights;     // at most 13 are written; the count is their number
  std::array<uint32_t, 1024> lightmap{};
  uint32_t lightTick = 0;
};

// A request showing the level from its start cell (centre) and angle, with
// the level's colours taken as stored.
Request RequestForLevel(const Level& level);

// Writes every request input except the state word and the texture area
// into the block's bytes at view (what Block::WriteRequest does).
void WriteRequestWords(uint8_t* view, const Request& request);

// A shared block created by this process under a fresh name
// ("murok-preview-PID-N"); removed again when the object goes, or when the
// process is ended by SIGTERM, SIGINT or SIGHUP. Another process may shrink
// the block: an access past its end then reads zeros instead of killing
// this process, and Shrunk() says so.
class Block {
 public:
  static std::unique_ptr<Block> Create(std::string* error);
  // A block of this process alone: memory without a name or a file, which
  // no other process can reach.
  static std::unique_ptr<Block> CreatePrivate(std::string* error);
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  const std::string& name() const { return name_; }
  uint8_t* bytes() { return view_; }
  // Removes the name once the engine has the block open (after its first
  // frame): no other process can open it, or shrink it, by the name then.
  void Unlink();
  // True when the block is shorter than the layout (another process
  // shrank it): treat it like an ended engine.
  bool Shrunk() const;

  uint32_t Word(uint32_t offset) const;
  void SetWord(uint32_t offset, uint32_t value);
  // The state word: atomic load and store.
  uint32_t State() const;
  void SetState(uint32_t value);

  // Magic, version, state 0 and the editor's process id.
  void WriteHeader(uint32_t editorProcessId);
  // Every request input except the state word and the texture area.
  void WriteRequest(const Request& request);
  // The texture area and its generation number.
  void WriteTextures(uint32_t generation, const uint32_t* texels);
  const uint32_t* Frame() const;
  std::vector<uint32_t> CopyFrame() const;

 private:
  Block() = default;
  std::string name_;
  int fd_ = -1;
  uint8_t* view_ = nullptr;
  int guard_ = -1;        // the fault guard of the mapping
  int cleanupSlot_ = -1;  // the name's removal on a termination signal
};

// The engine started in preview mode as a child process. Killed and reaped
// when the object goes, unless it has ended already.
class Engine {
 public:
  static std::unique_ptr<Engine> Start(const std::string& executable, const std::string& blockName,
                                       std::string* error);
  // Starts with exactly this argument after the program name. With an
  // output file, the engine's standard output and error go into it.
  static std::unique_ptr<Engine> StartWithArgument(const std::string& executable,
                                                   const std::string& argument, std::string* error,
                                                   const std::string& outputFile = "");
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  pid_t pid() const { return pid_; }
  // True once the process has ended; its exit code (128 + signal when killed).
  bool HasEnded();
  int exitCode() const { return exitCode_; }
  // Waits up to timeoutMs for the end; false when it is still running.
  bool WaitForEnd(int timeoutMs);

 private:
  Engine() = default;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
};

enum class Outcome { kDone, kEngineEnded, kTimeout, kBlockShrunk };

// Sets the state word to 1 and waits until the engine has set it to 2, has
// ended, or timeoutMs has passed, or the block was shrunk.
Outcome SendRequest(Block& block, Engine& engine, int timeoutMs);
// Waits for the state word to become 2 without writing it.
Outcome WaitForDone(Block& block, Engine& engine, int timeoutMs);

// The frame as a 320 by 240 top-down 32-bit BMP, the layout of the game's screenshot.
bool WriteBmp(const std::string& path, const uint32_t* pixels, std::string* error);

// Removes the blocks in /dev/shm that processes which no longer run left
// behind (killed before they could remove them). Returns how many.
int RemoveBlocksOfEndedProcesses();

// UTF-8 to Windows-1251 for the Cyrillic and ASCII range; other characters become '?'.
std::string Utf8To1251(const std::string& text);

}  // namespace murok_preview
