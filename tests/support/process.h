#pragma once
// Starts a program of the build (the game, ghost-tool) as a child process for tests that check a run
// from outside: its exit status, its output, the files it leaves.
#include <sys/types.h>

#include <string>
#include <vector>

namespace ngtest {

// Forks and runs `binary` with `args`. When given, the child's standard output and error go to the
// descriptors `outFd` and `errFd` (the same one may serve both). Returns the child's pid (-1 when the
// fork fails); a program that cannot be started exits with 127.
pid_t spawnProgram(const std::string& binary, const std::vector<std::string>& args, int outFd = -1,
                   int errFd = -1);

}  // namespace ngtest
