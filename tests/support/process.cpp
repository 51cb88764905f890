#include "support/process.h"

#include <unistd.h>

namespace ngtest {

pid_t spawnProgram(const std::string& binary, const std::vector<std::string>& args, int outFd, int errFd) {
  // The argument strings are copied before the fork: the child only points into its own copies.
  std::string bin = binary;
  std::vector<std::string> copy = args;
  std::vector<char*> argv{bin.data()};
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (outFd >= 0) dup2(outFd, 1);
    if (errFd >= 0) dup2(errFd, 2);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

}  // namespace ngtest
