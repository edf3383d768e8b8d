#pragma once
// Each command family registers itself from its own file, so adding a family
// never touches main.cpp:
//   namespace { const CommandRegistration registration{40, addMacroCommands}; }
// Families are added in ascending order (the order of `--help`).

#include <CLI/CLI.hpp>
#include <utility>
#include <vector>

namespace qmtr::cli {

class CliContext;
using CommandAdder = void (*)(CLI::App&, CliContext&);

std::vector<std::pair<int, CommandAdder>>& registeredCommands();

struct CommandRegistration {
  CommandRegistration(int order, CommandAdder adder) { registeredCommands().emplace_back(order, adder); }
};

}  // namespace qmtr::cli
