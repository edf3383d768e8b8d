/*
 * `MouseSession::open` builds the device stack in order. It reads the build description and
 * default image 1, loads the general layout settings (which options can replace), and fills a
 * `ConnectionConfig` whose id pair --device can override. It then picks a simulated or system HID
 * backend, wraps it in a `Transport` with optional tracing, creates the `Connection` over
 * `image_`, and sets up `ImageBackups` in the data folder. On the simulated path, a named state
 * file is locked, loaded and rewritten through `keepSimulatedState` whenever the simulated image
 * changes. `stateOnDisk_` holds the last written bytes, so an unchanged image is not written
 * again.
 */
#include "core/app/mouse_session.h"

#include <algorithm>
#include <charconv>

#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/device/hidraw_backend.h"
#include "core/image/default_images.h"

namespace qmtr::app {

std::optional<device::DeviceIdPair> parseDeviceIdPair(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  // Zero, empty parts and values above 0xFFFF are refused: "1209:0001" gives {0x1209, 0x0001},
  // "0:1" fails, and in "1:2:3" the product part "2:3" fails.
  const auto parseHex = [](std::string_view part) -> std::optional<std::uint16_t> {
    if (part.starts_with("0x") || part.starts_with("0X")) part.remove_prefix(2);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value, 16);
    if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value == 0 ||
        value > 0xFFFF) {
      return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
  };
  const auto vendor = parseHex(text.substr(0, colon));
  const auto product = parseHex(text.substr(colon + 1));
  if (!vendor || !product) return std::nullopt;
  return device::DeviceIdPair{*vendor, *product};
}

Outcome MouseSession::open(const SessionOptions& options) {
  // Kept because `keepSimulatedState` later needs the state file's path.
  options_ = options;
  const auto build = image::ReadBuildDescription();
  const auto offline = image::DefaultImage(1);
  if (!build || !offline) {
    return Outcome::failure(OutcomeKind::BadFile, "This build carries no default image 1.");
  }
  if (const auto section = shell::LayoutSection::loadGeneral()) {
    general_ = shell::readGeneralSettings(*section);
  }
  // A supplied general block replaces the loaded layout settings entirely.
  if (options.general) general_ = *options.general;

  device::ConnectionConfig config;
  config.deviceIdTable[0] = {build->vendorId, build->productId};
  config.buildInterfaceType = build->buildInterfaceType;
  if (build->expectedIdentity) {
    config.expectedIdentity = {build->expectedIdentity->manufacturer, build->expectedIdentity->product};
  }
  // Read from `general_` after the override, so a replaced layout's reserve identity is the one
  // used.
  config.reserveIdentity = {general_.reserveIdentity.manufacturerId, general_.reserveIdentity.productId};
  config.offlineImage = *offline;
  if (!options.device.empty()) {
    const auto pair = parseDeviceIdPair(options.device);
    if (!pair) {
      return Outcome::failure(OutcomeKind::Usage, "--device takes VID:PID in hexadecimal, e.g. 1209:0001");
    }
    // --device replaces only the first entry of the id table.
    config.deviceIdTable[0] = *pair;
  }

  if (options.simulate) {
    if (auto simulated = openSimulatedMouse(options, *offline, build->vendorId, build->productId);
        !simulated.ok()) {
      return simulated;
    }
    // The simulated mouse is back the moment it is asked to reconnect.
    config.sleep = [](std::chrono::milliseconds) {};
  } else {
    backend_ = device::makeSystemHidBackend();
  }

  // Both branches above have set `backend_` by this point; the simulated one sets it only on
  // success, and a failure has already returned.
  transport_ = std::make_unique<device::Transport>(*backend_);
  if (!options.traceFile.empty()) {
    auto trace = device::FrameTrace::appendingTo(options.traceFile);
    if (!trace) return Outcome::failure(OutcomeKind::BadFile, "Cannot write the trace file " + options.traceFile);
    transport_->setTrace(std::move(trace));
  }
  connection_ = std::make_unique<device::Connection>(*transport_, image_, std::move(config));
  // The built-in defaults are shown before any mouse is reached.
  connection_->showOfflineImage();
  // An empty --data-folder passes nothing, so the user's default data folder is used.
  dataFolder_ = qmtr::dataFolder(options.dataFolder.empty()
                                     ? std::nullopt
                                     : std::optional<std::filesystem::path>(options.dataFolder));
  backups_ = std::make_unique<image::ImageBackups>(dataFolder_ / "backups");
  connection_->setBackupKeeper([this](const image::ImageBytes& image) -> std::optional<std::filesystem::path> {
    auto saved = backups_->save(image);
    // A failed backup is passed back as no path; the error text is dropped.
    if (!saved.error.empty()) return std::nullopt;
    return saved.path;
  });
  return Outcome::done();
}

Outcome MouseSession::openSimulatedMouse(const SessionOptions& options, const image::ImageBytes& offline,
                                         std::uint16_t vendorId, std::uint16_t productId) {
  device::SimulatedMouseOptions simOptions;
  simOptions.vendorId = vendorId;
  simOptions.productId = productId;
  for (const auto& setting : options.simSettings) {
    if (auto error = device::applySimulatedOption(simOptions, setting)) {
      return Outcome::failure(OutcomeKind::Usage, "--sim: " + *error);
    }
  }
  // The run starts from default image 1 and is replaced only by a state file of exactly image
  // size.
  image::ImageBytes state = offline;
  if (!options.simulateState.empty()) {
    // Taken before the file is read: another run's changes land before we
    // look, never after.
    auto locked = lockBeside(options.simulateState);
    if (locked.busy) return Outcome::failure(OutcomeKind::NoMouse, device::mouseInUse(locked.holderPid).message);
    if (!locked.ok()) return Outcome::failure(OutcomeKind::BadFile, "Cannot lock the simulated mouse: " + locked.error);
    stateLock_ = std::move(locked.lock);
    // With no file yet, `stateOnDisk_` stays empty, so the first save writes the file.
    if (std::filesystem::exists(options.simulateState)) {
      // The read returns up to one byte more than the limit, so an oversized file shows as too
      // long and is refused.
      const auto read = readFileLimited(options.simulateState, image::kImageSize);
      if (!read.error.empty()) return Outcome::failure(OutcomeKind::BadFile, read.error);
      if (read.bytes.size() != image::kImageSize) {
        return Outcome::failure(OutcomeKind::BadFile,
                                options.simulateState + " is not a 2048-byte image of the mouse.");
      }
      std::ranges::copy(read.bytes, state.begin());
      stateOnDisk_ = read.bytes;
    }
  }
  simulated_ = std::make_shared<device::SimulatedMouse>(state, simOptions);
  // The sink is installed only when a state file was named and locked.
  if (stateLock_.held()) {
    simulated_->setImageSink([this](std::span<const std::uint8_t> image) { keepSimulatedState(image); });
  }
  backend_ = std::make_unique<device::SimulatedBackend>(simulated_);
  return Outcome::done();
}

void MouseSession::keepSimulatedState(std::span<const std::uint8_t> image) {
  // An image identical to the last written bytes is not written again.
  if (stateOnDisk_ && std::ranges::equal(*stateOnDisk_, image)) return;
  if (auto error = writeFileAtomically(options_.simulateState, image)) {
    // `stateOnDisk_` is left as it was, so the next change or the final save tries again.
    stateError_ = *error;
    return;
  }
  stateOnDisk_.emplace(image.begin(), image.end());
  stateError_.clear();
}

Outcome MouseSession::saveSimulatedState() {
  // Without a named, locked state file there is nothing to keep.
  if (!simulated_ || !stateLock_.held()) return Outcome::done();
  keepSimulatedState(simulated_->image());
  if (!stateError_.empty()) {
    return Outcome::failure(OutcomeKind::BadFile, "Cannot save the simulated mouse: " + stateError_);
  }
  return Outcome::done();
}

}  // namespace qmtr::app
