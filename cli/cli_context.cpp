#include "cli/cli_context.h"

#include <iostream>

#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/device/hidraw_backend.h"
#include "core/image/default_images.h"
#include "core/shell/layout_config.h"

namespace qmtr::cli {

namespace {

// The mouse's own words for the two refusals, as the window shows them.
constexpr std::string_view kTypeErrorText = "QMTR725x005AData.bin file type error";
constexpr std::string_view kIdentityErrorText = "The mouse manufacturer or product id error";

std::optional<device::DeviceIdPair> parseIdPair(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto parseHex = [](std::string_view part) -> std::optional<std::uint16_t> {
    if (part.starts_with("0x") || part.starts_with("0X")) part.remove_prefix(2);
    const auto value = parseNumber("0x" + std::string(part));
    if (!value || *value > 0xFFFF || *value == 0) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
  };
  const auto vendor = parseHex(text.substr(0, colon));
  const auto product = parseHex(text.substr(colon + 1));
  if (!vendor || !product) return std::nullopt;
  return device::DeviceIdPair{*vendor, *product};
}

std::string idText(const device::DeviceIdPair& pair) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", pair.vendorId, pair.productId);
  return text;
}

}  // namespace

Outcome CliContext::setUp() {
  options.simulate = options.simulate || (options.simulateOption && options.simulateOption->count() > 0);
  const auto build = image::ReadBuildDescription();
  const auto offline = image::DefaultImage(1);
  if (!build || !offline) {
    return Outcome::failure(OutcomeKind::BadFile, "This build carries no default image 1.");
  }
  device::ConnectionConfig config;
  config.deviceIdTable[0] = {build->vendorId, build->productId};
  config.buildInterfaceType = build->buildInterfaceType;
  if (build->expectedIdentity) {
    config.expectedIdentity = {build->expectedIdentity->manufacturer, build->expectedIdentity->product};
  }
  config.offlineImage = *offline;
  if (const auto general = shell::LayoutSection::loadGeneral()) {
    const auto reserve = shell::readGeneralSettings(*general).reserveIdentity;
    config.reserveIdentity = {reserve.manufacturerId, reserve.productId};
  }
  if (!options.device.empty()) {
    const auto pair = parseIdPair(options.device);
    if (!pair) {
      return Outcome::failure(OutcomeKind::Usage,
                              "--device takes VID:PID in hexadecimal, e.g. 1209:0001");
    }
    config.deviceIdTable[0] = *pair;
  }

  if (options.simulate) {
    device::SimulatedMouseOptions simOptions;
    simOptions.vendorId = build->vendorId;
    simOptions.productId = build->productId;
    for (const auto& setting : options.simSettings) {
      if (auto error = device::applySimulatedOption(simOptions, setting)) {
        return Outcome::failure(OutcomeKind::Usage, "--sim: " + *error);
      }
    }
    image::ImageBytes state = *offline;
    if (!options.simulateState.empty() && std::filesystem::exists(options.simulateState)) {
      const auto read = readFileLimited(options.simulateState, image::kImageSize);
      if (!read.error.empty()) return Outcome::failure(OutcomeKind::BadFile, read.error);
      if (read.bytes.size() != image::kImageSize) {
        return Outcome::failure(OutcomeKind::BadFile, options.simulateState +
                                                          " is not a 2048-byte image of the mouse.");
      }
      std::ranges::copy(read.bytes, state.begin());
    }
    simulated_ = std::make_shared<device::SimulatedMouse>(state, simOptions);
    backend_ = std::make_unique<device::SimulatedBackend>(simulated_);
  } else {
    backend_ = device::makeSystemHidBackend();
  }

  transport_ = std::make_unique<device::Transport>(*backend_);
  if (!options.traceFile.empty()) {
    auto trace = device::FrameTrace::appendingTo(options.traceFile);
    if (!trace) {
      return Outcome::failure(OutcomeKind::BadFile, "Cannot write the trace file " + options.traceFile);
    }
    transport_->setTrace(std::move(trace));
  }
  connection_ = std::make_unique<device::Connection>(*transport_, image_, std::move(config));
  connection_->RefreshErrorAP();
  const auto folder = dataFolder(options.dataFolder.empty()
                                     ? std::nullopt
                                     : std::optional<std::filesystem::path>(options.dataFolder));
  backups_ = std::make_unique<image::ImageBackups>(folder / "backups");
  return Outcome::done();
}

Outcome CliContext::tearDown() {
  if (!prepared_ || !prepared_->ok() || !simulated_ || options.simulateState.empty()) return Outcome::done();
  const auto image = simulated_->image();
  if (auto error = writeFileAtomically(options.simulateState, image)) {
    return Outcome::failure(OutcomeKind::BadFile, "Cannot save the simulated mouse: " + *error);
  }
  return Outcome::done();
}

Outcome CliContext::prepare() {
  if (!prepared_) prepared_ = setUp();
  return *prepared_;
}

Outcome CliContext::connect(bool readImage) {
  if (auto ready = prepare(); !ready.ok()) return ready;
  auto& connection = *connection_;
  if (!connection.openMouse()) {
    return Outcome::failure(
        OutcomeKind::NoMouse,
        "No mouse with id " + idText(connection.config().deviceIdTable[0]) +
            " was found (is it plugged in, and may you open its hidraw node? See the README's udev rule).");
  }
  identification_ = connection.Identify();
  using device::Identification;
  switch (identification_->outcome) {
    case Identification::Accepted:
      break;
    case Identification::NoAnswer:
    case Identification::TransferFailed:
      return Outcome::failure(OutcomeKind::TransferFailed, "The mouse did not answer the identification (" +
                                                               std::string(identification_->link.message()) + ").");
    case Identification::NoSignature:
    case Identification::UnknownInterface:
      return Outcome::failure(OutcomeKind::Refused,
                              "The device did not identify itself as this mouse (answer " +
                                  spacedHex(identification_->answer) + ").");
    case Identification::WrongType:
      return Outcome::failure(OutcomeKind::Refused, std::string(kTypeErrorText));
    case Identification::IdentityRefused:
      return Outcome::failure(OutcomeKind::Refused,
                              std::string(kIdentityErrorText) + " (read " +
                                  spacedHex(identification_->identity) + ").");
  }
  if (!readImage) return Outcome::done();
  lastRead_ = connection.Btn_Read();
  if (!lastRead_->link) {
    return Outcome::failure(OutcomeKind::TransferFailed,
                            "Could not read the mouse's image (" + std::string(lastRead_->link.message()) + ").");
  }
  return Outcome::done();
}

void CliContext::print(const Json& json, const std::string& text) const {
  if (options.json) {
    std::cout << json.dump(2) << '\n';
  } else {
    std::cout << text;
    if (!text.empty() && text.back() != '\n') std::cout << '\n';
  }
}

void CliContext::finish(const Outcome& outcome) {
  if (!outcome.ok()) std::cerr << "qmtrctl: " << outcome.message << '\n';
  exitStatus = outcome.exitStatus();
}

}  // namespace qmtr::cli
