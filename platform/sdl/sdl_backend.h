// Shared between the files of the SDL2 backend.
#pragma once

// Closes the audio device if it was opened (before SDL_Quit at exit).
void SdlCloseSound();
