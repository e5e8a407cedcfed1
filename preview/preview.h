// Preview mode: a windowless renderer serving a level editor through a
// shared-memory block (its layout: preview/preview_block.h).
#pragma once
#include <cstdint>
#include "platform/platform.h"
#include "preview/preview_block.h"
#include "preview/preview_state.h"

// Returns at once unless LaunchLevelPath begins with "--preview:"; otherwise
// serves the editor and ends the process (0 normally, 2 on any error).
void RunPreview();
// One request from the block mapped at gEngine.preview.view, whose state word
// is 1: validates, renders, copies the frame out and sets the state to 2.
// A value that breaks a rule ends the process with code 2.
void ServePreviewRequest();
// The same request served from the block at view (kept in
// gEngine.preview.view) without ending the process: 0 when the frame was
// handed over (state 2), 2 when a value broke a rule (state word left at 1).
int ServePreviewBlock(uint8_t* view);

// The engine's own textures stay in use: only a block whose texture
// generation is not 0xFFFFFFFF hands over its texture area (the editor's
// checks and its web page, which serve blocks in their own process).
void KeepEngineTextures();
