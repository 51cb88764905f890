#pragma once
// Content tools write the shipped files; a test runs one into a scratch folder and compares every file it
// wrote with the shipped file of the same path, byte for byte.
#include <string>
#include <vector>

namespace ngtest {

// Runs `tool` (a path under tools/) with `args` followed by the scratch folder `out`, expects it to succeed,
// and compares each file written under `out` with the one at the same path under the shipped assets.
// Gives the number of files compared.
int expectToolRewritesShippedFiles(const std::string& tool, const std::string& out,
                                   const std::vector<std::string>& args = {});

}  // namespace ngtest
