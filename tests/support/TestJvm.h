#pragma once
// Starting the one Java VM of a test program, with -Xcheck:jni, and reading
// back everything the VM printed (misuse reports land there).
#include <string>
#include <vector>

namespace testjvm {

// Starts the VM once per process; later calls give the first result.
// A failure is reported as a test failure.
bool start(const std::vector<std::string>& classPath, const std::vector<std::string>& options);
// Everything the VM has printed so far.
std::string output();

}  // namespace testjvm
