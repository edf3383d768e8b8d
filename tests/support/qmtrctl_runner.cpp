/*
 * Runs the qmtrctl binary named by QMTRCTL through popen, with standard error redirected to a
 * file, and returns its standard output and exit status.
 */
#include "tests/support/qmtrctl_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace qmtr::testing {

QmtrctlRun runQmtrctl(const std::string& arguments, const std::filesystem::path& stderrFile,
                      const std::string& environment) {
  QmtrctlRun result;
  const char* binary = std::getenv("QMTRCTL");
  EXPECT_NE(binary, nullptr) << "QMTRCTL names the binary under test";
  if (binary == nullptr) return result;
  // Only the binary path and the stderr file are single-quoted here; the arguments and the
  // environment go in as shell text.
  const std::string command = (environment.empty() ? std::string() : environment + " ") + "'" + binary + "' " +
                              arguments + " 2>'" + stderrFile.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  while (const auto n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // pclose gives the wait status; a run that did not exit normally, such as one killed by a
  // signal, gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace qmtr::testing
