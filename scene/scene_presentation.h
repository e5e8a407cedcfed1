// Letterbox, skip hint, subtitles and the scene fade.
#pragma once

void DrawSceneOverlay();
void ApplySceneFade();
