// The live view's link to the engine: a `murok --preview:NAME` process that
// this session starts and owns, fed with the document's level and the
// editor's camera. Every wait on the engine is bounded, and a request the
// engine would refuse is never sent.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/level_data.h"
#include "editor/core/preview_request.h"
#include "tools/preview/preview_client.h"

namespace editor {

// Runs the engine's own handling of the request inside this process: true
// when the engine would draw it, else false with what is wrong.
bool CheckPreviewRequest(const murok_preview::Request& request, std::string& problem);

class PreviewSession {
 public:
  struct Options {
    std::string enginePath;      // the murok program
    int startTimeoutMs = 5000;   // for the first frame after a start
    int frameTimeoutMs = 2000;   // for every later frame
  };
  enum class Result {
    kFrame,         // the frame is in frame
    kRejected,      // not sent: the engine would refuse it (message says why); the engine still runs
    kEngineFailed,  // the engine is not running (message says why); Start again to retry
  };

  explicit PreviewSession(Options options);
  ~PreviewSession();
  PreviewSession(const PreviewSession&) = delete;
  PreviewSession& operator=(const PreviewSession&) = delete;

  // Creates the shared block and starts the engine. False with the reason.
  bool Start(std::string& error);
  // Asks the engine to end, waits a moment, and ends it if it has not.
  void Stop();
  // True while the engine process lives (reaps it when it has ended).
  bool Running();
  // Why the engine is not running (empty while it is).
  const std::string& failure() const { return failure_; }
  pid_t enginePid() const;

  // 16 slots of 128 by 128 texels to draw with; empty: the engine's own textures.
  void SetTextures(std::vector<uint32_t> texels);

  Result Render(const LevelData& level, const ViewSettings& view, std::vector<uint32_t>& frame,
                std::string& message);

  // Where `murok` is expected beside the program at selfPath.
  static std::string EngineBeside(const std::string& selfPath);

 private:
  void EngineFailed(const std::string& why);

  Options options_;
  std::unique_ptr<murok_preview::Block> block_;
  std::unique_ptr<murok_preview::Engine> engine_;
  bool firstFrame_ = true;
  std::string failure_ = "The engine has not been started.";
  std::vector<uint32_t> textures_;
  uint32_t textureGeneration_ = 0;
  bool texturesDirty_ = false;
};

}  // namespace editor
