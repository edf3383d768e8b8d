#pragma once
// Where the program keeps its own files: the user's data folder, made when
// missing. An installed program's own folder is not writable.

#include <filesystem>
#include <optional>
#include <string>

namespace qmtr {

// $XDG_DATA_HOME/qmtr-mouse, else ~/.local/share/qmtr-mouse; created if missing.
// An override (the layout's `Path=` or a command-line option) wins when given.
std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& override = std::nullopt);

}  // namespace qmtr
