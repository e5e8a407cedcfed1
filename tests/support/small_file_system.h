// A small tmpfs of a private mount namespace, for tests of writes that run out
// of room or meet a read-only folder (root and a mount namespace needed).
#pragma once
#include <functional>
#include <string>

// Runs body in a child process whose own mount namespace has a 256 KiB tmpfs
// mounted at folder (which must exist). Returns 0 when body found nothing
// wrong, 1 with its findings in problems, 77 when no such mount can be had.
int WithSmallFileSystem(const std::string& folder, const std::function<std::string()>& body, std::string& problems);

// Fills the file system of folder until no byte more fits.
void FillFileSystem(const std::string& folder);

// Makes the file system mounted at folder read-only (in WithSmallFileSystem's body).
bool RemountReadOnly(const std::string& folder);
