// How the Win32 backend puts the frame in the window.
#pragma once

// The window was exposed or changed: the next frame is drawn whole.
void Win32PresenterInvalidate();
