// Files that must not outlive this process: the preview blocks in /dev/shm
// and the test play files. They are removed when the process is ended by
// SIGTERM, SIGINT or SIGHUP (the signal then takes its default course); a
// process killed outright leaves them, and the next one removes them by the
// process id in their names.
#pragma once
#include <string>

namespace murok_preview {

// Removes path (a file's full path) if the process is ended by one of those
// signals; -1 when every slot is taken. Installs the handlers on first use.
int RemoveOnTermination(const std::string& path);
// path is gone or kept by the caller now: the signal leaves it alone.
void ForgetOnTermination(int slot);

// The process id in a name "PREFIX<pid>-N...", or -1 when the name has
// another form.
long ProcessIdInName(const std::string& name, const std::string& prefix);
// True when no process with that id runs (any more).
bool ProcessHasEnded(long pid);
// Removes every file of folder named "PREFIX<pid>-..." whose process has
// ended. Returns how many were removed.
int RemoveLeftoversOfEndedProcesses(const std::string& folder, const std::string& prefix);

}  // namespace murok_preview
