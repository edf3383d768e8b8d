// Any file offered as a profile: refused unless it is exactly an image the
// mouse can take, and anything refused leaves the mouse as it was.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "core/device/simulated_mouse.h"
#include "core/image/default_images.h"
#include "core/image/profile_file.h"
#include "core/wholeimage/profile_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr;
  static const auto folder = std::filesystem::temp_directory_path() /
                             ("qmtr-profile-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / "input.bin";
  // Odd first byte: the rest is the file as it stands (any size). Even: the
  // rest is mixed into a real image, so exact-size files are explored too.
  std::vector<std::uint8_t> file;
  if (size > 0 && (data[0] & 1) == 0) {
    const auto base = *image::DefaultImage(1);
    file.assign(base.begin(), base.end());
    for (std::size_t i = 1; i < size; ++i) file[(i - 1) % file.size()] ^= data[i];
  } else if (size > 0) {
    file.assign(data + 1, data + size);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  auto mouse = std::make_shared<device::SimulatedMouse>(*image::DefaultImage(1));
  device::SimulatedBackend backend(mouse);
  device::Transport transport(backend);
  image::ConfigurationImage configuration;
  device::ConnectionConfig config;
  config.deviceIdTable[0] = {0x1209, 0x0001};
  config.sleep = [](std::chrono::milliseconds) {};
  device::Connection connection(transport, configuration, config);
  (void)connection.poll();
  image::ImageBackups backups(folder / "backups", 1);
  const auto before = mouse->image();
  const auto outcome = wholeimage::LoadProfile(connection, backups, path);
  // Taken whole, or refused with the mouse untouched; an image the mouse can
  // take is never refused.
  if (outcome.ok() && mouse->image() != file) __builtin_trap();
  if (!outcome.ok() && mouse->image() != before) __builtin_trap();
  if (!outcome.ok() && file.size() == image::kImageSize) {
    image::ImageBytes bytes{};
    std::copy(file.begin(), file.end(), bytes.begin());
    if (image::imageProblems(bytes, connection.imageExpectations()).empty()) __builtin_trap();
  }
  return 0;
}
