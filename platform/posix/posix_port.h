// What a POSIX system needs to look like the system the engine was made for:
// engine paths use '\' and are case-insensitive (level packs are authored on
// Windows), and the engine parses its command line from one string.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Turns an engine path into a host path in out (outSize bytes): '\' becomes
// '/', and when the path does not exist as written it is looked up again
// ignoring ASCII letter case, component by component. With forCreate the last
// component may be missing (it keeps its spelling). Returns 1 when out names
// an existing file or directory (or, with forCreate, an existing folder for
// the new file), 0 otherwise (out then holds the path with '/' only).
// The lookup does bounded work: a few spellings per component at most, and
// a folder reached again through another spelling is not searched twice.
int PosixResolvePath(const char* enginePath, char* out, std::size_t outSize, int forCreate);

// Opens a host path for reading without blocking (a FIFO without a writer or a
// device answers at once), never as the controlling terminal, not inherited by
// children. Returns the descriptor of a regular file; -1 when the name cannot
// be opened (missing, no permission, a dangling link or a loop of links);
// kPosixNotRegularFile when it names something else (a FIFO, a device, a
// socket, a folder), which nothing reads.
// With followLinks false a symbolic link is refused too (-1).
constexpr int kPosixNotRegularFile = -2;
int PosixOpenRegularFile(const char* hostPath, bool followLinks = true);

// The command line as one string, the way Windows hands it to a program: the
// program name followed by the arguments, separated by single spaces; an
// argument that holds a space or a tab, or is empty, goes in double quotes.
std::string PosixBuildCommandLine(const std::string& program, const std::vector<std::string>& args);
