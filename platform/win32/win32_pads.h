// XInput pads of the Win32 backend (win32_pads.cpp).
#pragma once

// Reads the pads into the pad mapper; called at every drain of the messages.
void Win32PollPads();
