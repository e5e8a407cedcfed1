// Rules of the Windows file system that the Win32 backend and the tools share.
#pragma once

// True when the last component of path is one of the names Windows keeps for
// devices in every folder: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9 and
// LPT0-9, in any letter case, with any extension ("COM1.dat", "aux.tar.gz"),
// trailing spaces and dots ignored. Opening one reaches the device (a serial
// port can block forever), never a file.
bool Win32IsReservedDeviceName(const char* path);
