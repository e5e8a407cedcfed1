// A scene frame in the live view: the camera, subtitle and fade of a tick of
// the timeline as the preview link serves them.
#pragma once
#include "editor/core/preview_session.h"
#include "editor/core/scene_timeline.h"

namespace editor {

// Puts the frame's camera into the view and, while the scene plays, its
// subtitle and fade with the letterbox; after the end no overlay is drawn,
// as in the game.
void ApplySceneFrame(const SceneFrame& frame, ViewSettings& view);

}  // namespace editor
