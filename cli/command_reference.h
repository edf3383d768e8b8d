#pragma once
// The shell completions and the manual page of qmtrctl, written from the
// command table itself at build time, so that neither can drift from what
// qmtrctl really accepts.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmtr::cli {

std::string bashCompletion(const CLI::App& app);
std::string zshCompletion(const CLI::App& app);
// A man(7) page; `version` goes to its footer.
std::string manualPage(const CLI::App& app, std::string_view version);

struct ReferenceRequest {
  std::string text;  // what to print on stdout
  bool understood = true;
};

// `qmtrctl --completion bash|zsh` and `qmtrctl --man`, for the build. Not
// shown by --help: they serve packagers, not users. Nothing when the
// arguments ask for something else.
std::optional<ReferenceRequest> referenceRequested(const std::vector<std::string_view>& arguments,
                                                   const CLI::App& app, std::string_view version);

}  // namespace qmtr::cli
