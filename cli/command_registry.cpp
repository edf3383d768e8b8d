/*
 * The command list lives in a function-local static, built on the first call by any registration,
 * whichever file's initializer runs first.
 */
#include "cli/command_registry.h"

namespace qmtr::cli {

std::vector<std::pair<int, CommandAdder>>& registeredCommands() {
  static std::vector<std::pair<int, CommandAdder>> commands;
  return commands;
}

}  // namespace qmtr::cli
