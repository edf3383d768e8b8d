#pragma once
// The one object a program (the window or qmtrctl) owns for its whole run:
// the chosen backend (hidraw or the simulated mouse), the transport, the
// image and its working copies, the connection, and the backups. Both
// programs build it the same way, so they send the same frames.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/file_lock.h"
#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/device/simulated_mouse.h"
#include "core/device/transport.h"
#include "core/image/configuration_image.h"
#include "core/image/image_backups.h"
#include "core/shell/layout_config.h"

namespace qmtr::app {

struct SessionOptions {
  bool simulate = false;
  std::string simulateState;             // empty: default image 1, nothing kept
  std::vector<std::string> simSettings;  // KEY=VALUE
  std::string device;                    // VID:PID overriding the default image's pair
  std::string traceFile;
  std::string dataFolder;                // empty: the user's data folder
  // Replaces the settings of the embedded general section (a layout's other
  // switches shown in tests and screenshots); nothing: the section as shipped.
  std::optional<shell::GeneralSettings> general;
};

class MouseSession {
public:
  MouseSession() = default;
  MouseSession(const MouseSession&) = delete;
  MouseSession& operator=(const MouseSession&) = delete;

  // Reads the build description and the general layout, chooses the backend
  // and shows the built-in defaults. Not ok: the program cannot start.
  Outcome open(const SessionOptions& options);
  // Keeps the simulated mouse's image in its state file, when one was named.
  // The file follows every change as it happens; this catches up after a
  // save that failed, and makes the file when the run changed nothing.
  Outcome saveSimulatedState();

  device::HidBackend& backend() { return *backend_; }
  device::Transport& transport() { return *transport_; }
  device::Connection& connection() { return *connection_; }
  image::ConfigurationImage& image() { return image_; }
  image::ImageBackups& backups() { return *backups_; }
  device::SimulatedMouse* simulatedMouse() { return simulated_.get(); }
  const shell::GeneralSettings& general() const { return general_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

private:
  Outcome openSimulatedMouse(const SessionOptions& options, const image::ImageBytes& offline,
                             std::uint16_t vendorId, std::uint16_t productId);
  void keepSimulatedState(std::span<const std::uint8_t> image);

  SessionOptions options_;
  // Held for the whole run: one program at a time drives a simulated mouse.
  FileLock stateLock_;
  std::optional<std::vector<std::uint8_t>> stateOnDisk_;  // nothing: the file is missing
  std::string stateError_;                                // the last failed save
  shell::GeneralSettings general_;
  std::filesystem::path dataFolder_;
  std::shared_ptr<device::SimulatedMouse> simulated_;
  std::unique_ptr<device::HidBackend> backend_;
  std::unique_ptr<device::Transport> transport_;
  image::ConfigurationImage image_;
  std::unique_ptr<device::Connection> connection_;
  std::unique_ptr<image::ImageBackups> backups_;
};

// "1209:0001" (hexadecimal, optional 0x) into an id pair; nothing when malformed.
std::optional<device::DeviceIdPair> parseDeviceIdPair(std::string_view text);

}  // namespace qmtr::app
