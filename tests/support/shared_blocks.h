// The preview blocks of a process, seen from outside as another process of
// the same user sees them: by name in /dev/shm, and through the process's
// open descriptors once the name is gone.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The names in /dev/shm of blocks made by process pid ("murok-preview-PID-N").
std::vector<std::string> PreviewBlockNamesOf(pid_t pid);

// Shrinks every preview block process pid has open (through /proc/PID/fd,
// which also reaches a block whose name was removed) to size bytes.
// Returns how many were shrunk.
int ShrinkPreviewBlocksOf(pid_t pid, off_t size);
