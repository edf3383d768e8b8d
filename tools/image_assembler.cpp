// Build-time tool: turns an annotated text source (format in image_source.h)
// into a binary resource, failing the build with FILE:LINE messages.
// Usage: qmtr_image_assembler SOURCE OUT [NAME=VALUE ...]
// Each NAME=VALUE gives {NAME} in the source a 16-bit value, such as
// VENDOR_ID=0x1209.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tools/image_source.h"

namespace {

std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Written beside the target and renamed, so an interrupted build never
// leaves a short resource that a later build would take as finished.
bool writeAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const auto temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qmtr_image_assembler SOURCE OUT [NAME=VALUE ...]\n");
    return 2;
  }
  qmtr::tools::AssemblyInput input;
  input.path = argv[1];
  input.load = readText;
  for (int i = 3; i < argc; ++i) {
    const std::string definition = argv[i];
    const auto equals = definition.find('=');
    const auto value = equals == std::string::npos
                           ? std::nullopt
                           : qmtr::tools::parseNumber16(std::string_view(definition).substr(equals + 1));
    if (!value || equals == 0) {
      std::fprintf(stderr, "qmtr_image_assembler: '%s' is not NAME=VALUE with a 16-bit value\n", argv[i]);
      return 2;
    }
    input.values[definition.substr(0, equals)] = *value;
  }

  const auto result = qmtr::tools::assembleSource(input);
  for (const auto& error : result.errors) std::fprintf(stderr, "%s\n", error.describe().c_str());
  if (!result.ok()) return 1;
  if (!writeAtomically(argv[2], result.bytes)) {
    std::fprintf(stderr, "qmtr_image_assembler: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
