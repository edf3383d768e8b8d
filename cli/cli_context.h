#pragma once
// Everything one qmtrctl run needs: the chosen backend (hidraw or the
// simulated mouse), the traced transport, the image and the connection, and
// how results are printed.

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/app/mouse_session.h"
#include "core/common/outcome.h"
#include "core/device/connection.h"
#include "core/device/simulated_mouse.h"
#include "core/device/transport.h"
#include "core/image/configuration_image.h"
#include "core/image/image_backups.h"

namespace qmtr::cli {

using Json = nlohmann::ordered_json;

struct GlobalOptions {
  bool simulate = false;        // set from the option below when parsing ends
  const CLI::Option* simulateOption = nullptr;
  std::string simulateState;  // empty: start from default image 1 and keep nothing
  std::vector<std::string> simSettings;
  std::string device;  // VID:PID
  std::string traceFile;
  bool json = false;
  std::string dataFolder;  // backups and other files; default: the user's data folder
};

class CliContext {
public:
  GlobalOptions options;

  // Builds the backend and the connection from the options; an outcome that
  // is not ok ends the run.
  Outcome setUp();
  // Sets up once, on first use, after the options are parsed.
  Outcome prepare();
  // Saves the simulated mouse's state file, if one was named; a trace file
  // that lost lines is a failure too.
  Outcome tearDown();

  // Opens the mouse and identifies it; reads the image when asked.
  Outcome connect(bool readImage);

  app::MouseSession& session() { return session_; }
  device::Transport& transport() { return session_.transport(); }
  device::Connection& connection() { return session_.connection(); }
  image::ConfigurationImage& image() { return session_.image(); }
  image::ImageBackups& backups() { return session_.backups(); }
  device::SimulatedMouse* simulatedMouse() { return session_.simulatedMouse(); }
  device::HidBackend& backend() { return session_.backend(); }
  const std::optional<device::IdentifyResult>& identification() const { return identification_; }
  const std::optional<device::ReadOutcome>& lastRead() const { return lastRead_; }

  // Prints a result: JSON with --json, else the text form.
  void print(const Json& json, const std::string& text) const;

  // Sections of `show`: each feature adds the fields it decodes.
  using ShowSection = std::function<void(CliContext&, Json&)>;
  void addShowSection(ShowSection section) { showSections_.push_back(std::move(section)); }
  const std::vector<ShowSection>& showSections() const { return showSections_; }

  int exitStatus = 0;
  void finish(const Outcome& outcome);  // prints a failure to stderr and records the status

private:
  app::MouseSession session_;
  std::optional<device::IdentifyResult> identification_;
  std::optional<device::ReadOutcome> lastRead_;
  std::vector<ShowSection> showSections_;
  std::optional<Outcome> prepared_;
  std::shared_ptr<void> repairNoticeToken_;
  std::shared_ptr<device::FrameTrace> trace_;
};

// Numbers are decimal or 0x-hex; HEX is a byte string with optional spaces.
// A number too large for its type is no number, never a wrapped one.
std::optional<unsigned long> parseNumber(std::string_view text);
// A number within low..high, both included.
std::optional<unsigned long> parseNumberIn(std::string_view text, unsigned long low, unsigned long high);
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text);
std::string hexDump(std::span<const std::uint8_t> bytes, std::size_t firstOffset);
std::string spacedHex(std::span<const std::uint8_t> bytes);
std::string jsonAsText(const Json& json, const std::string& indent = "");
// The JSON text of a result (compact for a negative indent). Paths, file
// contents and device strings come from outside and may hold bytes that are
// not UTF-8, which JSON cannot carry: each broken sequence becomes U+FFFD and
// valid text is kept as it is, so printing a result never fails.
std::string jsonText(const Json& json, int indent = -1);

// Asks on the terminal; false without one (a script must say --yes).
bool userConfirms(const std::string& question);

}  // namespace qmtr::cli
