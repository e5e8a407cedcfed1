/*
 * Draws levels in a separate engine process that shares a block of memory with the editor. Start
 * creates the block and launches the engine on it; Render builds a request, tries it out in this
 * process, then sends it and copies the picture back. Failures of the engine go through
 * EngineFailed, which drops both engine and block and keeps the reason, so Start must be called
 * again before another frame can come.
 */
#include "editor/core/preview_session.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/angle_tables.h"
#include "app/textures_in_use.h"
#include "preview/preview.h"
#include "world/level_loader.h"
#include "world/textures.h"

namespace editor {
namespace mp = murok_preview;
namespace {

// The engine's renderer in this process, set up once, for the checks.
void PrepareEngineForChecks() {
  // The checks run for each rendered view, so the tables and textures are built on the first call
  // and kept.
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  BuildAngleTables();
  UseGeneratedTextures();
}

std::string EndedReason(int exitCode) {
  // Codes above 128 stand for a signal: 139 is reported as signal 11.
  if (exitCode > 128) return "The engine was killed (signal " + std::to_string(exitCode - 128) + ").";
  if (exitCode == 2) return "The engine stopped with exit code 2 (it refused the link or a request).";
  return "The engine ended with exit code " + std::to_string(exitCode) + ".";
}

// Where a rejected request breaks a rule, for the message; the verdict
// itself is the engine's.
std::string DescribeProblem(const mp::Request& r) {
  if (r.cameraX >= 2048 || r.cameraY >= 2048) return "the camera is outside the grid";
  // Looks at the first 32 entities at most; if nothing else below matches either, the general
  // message at the end is used.
  for (size_t i = 0; i < r.entities.size() && i < 32; ++i) {
    const mp::Entity& e = r.entities[i];
    // The casts turn negative coordinates into large numbers, so one comparison covers both ends:
    // -1 becomes 4294967295.
    if (e.texture >= 16 || static_cast<uint32_t>(e.x) >= 2048 || static_cast<uint32_t>(e.y) >= 2048 ||
        e.scale > 0x100000)
      return "entity " + std::to_string(i) + " has a value out of range";
  }
  for (size_t i = 0; i < r.map.size(); ++i)
    if (r.map[i] > 15) return "map cell " + std::to_string(i) + " holds a tile code above 15";
  for (size_t i = 0; i < r.lightmap.size(); ++i)
    if (r.lightmap[i] > 0xFFFFFF) return "lightmap cell " + std::to_string(i) + " has a colour above 0xFFFFFF";
  LightingHeader h{r.lighting.mode, r.lighting.ambient, r.lighting.flashlightOn, r.lighting.range,
                   r.lighting.intensity, r.lighting.cone, 1, 0};
  std::vector<LightRecord> lights(r.lights.size());
  // Copies the lights as raw bytes, which relies on mp::Light and LightRecord having the same
  // fields in the same order and size.
  if (!lights.empty()) std::memcpy(lights.data(), r.lights.data(), sizeof(LightRecord) * lights.size());
  // With a count of zero the header is judged alone, so a bad setting is not blamed on a light.
  if (!ValidateLighting(&h, nullptr, 0)) return "a lighting setting is out of range";
  // Checks ever longer runs of the list. If the first two lights pass and the first three do not,
  // the culprit is the last one added, and the message says light 2.
  for (uint32_t n = 1; n <= lights.size(); ++n)
    if (!ValidateLighting(&h, lights.data(), n)) return "light " + std::to_string(n - 1) + " has a value out of range";
  return "a value is out of range";
}

}  // namespace

namespace {
const char kBlockShrunkReason[] =
    "Another process shrank the block shared with the engine; the engine was stopped.";
}  // namespace

// Stops a bad request before it reaches the engine process, which ends when it refuses one. The
// price is that each view is drawn here once as well.
bool CheckPreviewRequest(const mp::Request& request, std::string& problem) {
  // The same block the engine reads, served by the engine's own code here:
  // memory of this process alone, which no other process can shrink.
  static std::unique_ptr<mp::Block> scratch;
  // Created on the first call and reused. If creation fails the pointer stays empty, so the next
  // call tries again.
  if (!scratch) {
    std::string error;
    scratch = mp::Block::CreatePrivate(&error);
    if (!scratch) {
      problem = "cannot check the request: " + error;
      return false;
    }
    scratch->WriteHeader(static_cast<uint32_t>(getpid()));
    scratch->SetWord(kPreviewTextureGeneration, 0xFFFFFFFF);
  }
  PrepareEngineForChecks();
  // The engine's own textures stay: the check draws, but nobody looks.
  KeepEngineTextures();
  scratch->WriteRequest(request);
  // The state is set after the request is in place, because it marks the block as holding one to
  // serve.
  scratch->SetState(kPreviewRequest);
  if (ServePreviewBlock(scratch->bytes()) == 0) return true;
  problem = "The engine would refuse this view: " + DescribeProblem(request) + ".";
  return false;
}

PreviewSession::PreviewSession(Options options) : options_(std::move(options)) {}

PreviewSession::~PreviewSession() { Stop(); }

std::string PreviewSession::EngineBeside(const std::string& selfPath) {
  std::error_code ec;
  // Resolves symbolic links, so an editor started through a link still looks for "murok" in the
  // folder of the real file. If that fails the path is used as given.
  std::filesystem::path self = std::filesystem::canonical(selfPath, ec);
  if (ec) self = selfPath;
  return (self.parent_path() / "murok").string();
}

pid_t PreviewSession::enginePid() const { return engine_ ? engine_->pid() : -1; }

bool PreviewSession::Start(std::string& error) {
  // Ends any earlier engine first, so a session has at most one and Start also serves as a
  // restart.
  Stop();
  if (access(options_.enginePath.c_str(), X_OK) != 0) {
    error = "Cannot start the engine: " + options_.enginePath + " is not an executable file.";
    EngineFailed(error);
    return false;
  }
  // Blocks of editors that were killed are of no use to anyone.
  mp::RemoveBlocksOfEndedProcesses();
  std::string why;
  block_ = mp::Block::Create(&why);
  if (!block_) {
    error = "Cannot create the shared block: " + why;
    EngineFailed(error);
    return false;
  }
  // The header and texture word are written before the launch, so the engine finds them filled in
  // when it opens the block.
  block_->WriteHeader(static_cast<uint32_t>(getpid()));
  block_->SetWord(kPreviewTextureGeneration, 0xFFFFFFFF);
  // A new block holds none of the textures sent earlier, so a stored set is marked to go out with
  // the next frame.
  texturesDirty_ = !textures_.empty();
  engine_ = mp::Engine::Start(options_.enginePath, block_->name(), &why);
  if (!engine_) {
    block_.reset();
    error = "Cannot start the engine: " + why;
    EngineFailed(error);
    return false;
  }
  firstFrame_ = true;
  // Clears the reason that the Stop above left behind; from here a failure text means this engine
  // has failed.
  failure_.clear();
  return true;
}

void PreviewSession::Stop() {
  // An engine still running is asked to quit and given 500 ms; one that has ended is not waited
  // for.
  if (engine_ && block_ && !engine_->HasEnded()) {
    block_->SetState(kPreviewQuit);
    engine_->WaitForEnd(500);
  }
  engine_.reset();  // kills and reaps an engine that is still there
  block_.reset();
  // An earlier failure says more than "stopped", so it is kept for the next message.
  if (failure_.empty()) failure_ = "The engine has been stopped.";
}

void PreviewSession::EngineFailed(const std::string& why) {
  failure_ = why;
  engine_.reset();
  block_.reset();
}

// More than a query: on finding that the engine has ended it records why and releases engine and
// block, so block_ must not be used after false.
bool PreviewSession::Running() {
  if (!engine_) return false;
  if (engine_->HasEnded()) {
    EngineFailed(EndedReason(engine_->exitCode()));
    return false;
  }
  return true;
}

void PreviewSession::SetTextures(std::vector<uint32_t> texels) {
  // A set of the wrong size is ignored and the current textures stay; an empty one is accepted and
  // clears them.
  if (!texels.empty() && texels.size() != static_cast<size_t>(kPreviewTextureTexels)) return;
  textures_ = std::move(texels);
  texturesDirty_ = true;
}

PreviewSession::Result PreviewSession::Render(const LevelData& level, const ViewSettings& view,
                                              std::vector<uint32_t>& frame, std::string& message) {
  const mp::Request request = BuildPreviewRequest(level, view);
  // Comes before the engine is looked at, so a rejected view leaves a running engine as it is and
  // the next valid view can be drawn.
  if (!CheckPreviewRequest(request, message)) return Result::kRejected;
  if (!Running()) {
    message = failure_;
    return Result::kEngineFailed;
  }
  if (block_->Shrunk()) {
    EngineFailed(kBlockShrunkReason);
    message = failure_;
    return Result::kEngineFailed;
  }
  block_->WriteRequest(request);
  if (texturesDirty_) {
    // The mask keeps the top bit of the generation clear, so a counted value cannot equal
    // 0xFFFFFFFF, the mark for no textures.
    if (textures_.empty()) block_->SetWord(kPreviewTextureGeneration, 0xFFFFFFFF);
    else block_->WriteTextures(++textureGeneration_ & 0x7FFFFFFF, textures_.data());
    // Cleared before the send is known to succeed: a failed send drops the block, and Start marks
    // the textures again.
    texturesDirty_ = false;
  }
  // The first frame has its own limit, since that wait also includes the engine's start.
  const int timeout = firstFrame_ ? options_.startTimeoutMs : options_.frameTimeoutMs;
  switch (mp::SendRequest(*block_, *engine_, timeout)) {
    case mp::Outcome::kDone:
      // The engine has the block mapped: without its name, no other process
      // can open it (nor shrink it), and no name is left if this one is killed.
      if (firstFrame_) block_->Unlink();
      firstFrame_ = false;
      frame.assign(block_->Frame(), block_->Frame() + kPreviewFramePixels);
      // Checked again after the copy, as the block may shrink meanwhile. The caller's frame has
      // been overwritten by then, so it counts only when the result is kFrame.
      if (!block_->Shrunk()) return Result::kFrame;
      EngineFailed(kBlockShrunkReason);  // shrunk while the frame was copied
      break;
    case mp::Outcome::kBlockShrunk:
      EngineFailed(kBlockShrunkReason);
      break;
    case mp::Outcome::kEngineEnded:
      EngineFailed(EndedReason(engine_->exitCode()));
      break;
    case mp::Outcome::kTimeout:
      EngineFailed("The engine gave no picture within " + std::to_string(timeout) + " ms and was stopped.");
      break;
  }
  // Each outcome that gets here has gone through EngineFailed, so failure_ holds the reason for
  // this call.
  message = failure_;
  return Result::kEngineFailed;
}

}  // namespace editor
