/*
 * Carries a scene frame's camera into the view, and clears the overlay, fade and subtitle when the
 * scene is not playing.
 */
#include "editor/core/scene_preview.h"

namespace editor {

void ApplySceneFrame(const SceneFrame& frame, ViewSettings& view) {
  view.cameraX = static_cast<int>(frame.cameraX);
  view.cameraY = static_cast<int>(frame.cameraY);
  view.cameraAngle = static_cast<int>(frame.cameraAngle);
  view.sceneOverlay = frame.playing;
  view.sceneFade = frame.playing ? frame.fadeLevel : 0;
  view.sceneSubtitle = frame.playing ? frame.subtitle : "";
}

}  // namespace editor
