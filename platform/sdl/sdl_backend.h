// Shared between the files of the SDL2 backend.
#pragma once

// Closes the audio device if it was opened (before SDL_Quit at exit).
void SdlCloseSound();

// Game pads (sdl_pads.cpp): start the controller system and open the pads
// already there; hear pads plugged in and out; hand every pad's state to
// the pad mapper; close them at exit.
union SDL_Event;
void SdlStartPads();
void SdlPadEvent(const SDL_Event& ev);
void SdlPollPads();
void SdlStopPads();
