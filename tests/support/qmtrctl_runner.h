#pragma once
// Running the qmtrctl binary under test (named by the QMTRCTL environment
// variable) as a script would: through the shell, reading its standard output
// and its exit status.

#include <filesystem>
#include <string>

namespace qmtr::testing {

struct QmtrctlRun {
  int status = -1;  // the exit status; -1 when qmtrctl did not exit normally
  std::string out;  // everything it wrote to standard output
};

// Runs `<environment> '<qmtrctl>' <arguments> 2>'<stderrFile>'`. The arguments
// are shell text, quoted by the caller where needed; `environment` (such as
// "NAME='value'") may be empty.
QmtrctlRun runQmtrctl(const std::string& arguments, const std::filesystem::path& stderrFile,
                      const std::string& environment = {});

}  // namespace qmtr::testing
