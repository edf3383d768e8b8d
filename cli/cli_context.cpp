/*
 * Carries one qmtrctl run from options to exit status. prepare calls setUp at most once and caches
 * its outcome. connect prepares, then opens, identifies and optionally reads the mouse, turning
 * each identification outcome into an Outcome kind with a plain message. tearDown saves the
 * simulated state only after a successful setUp and reports a trace that lost lines. print sends
 * results to stdout, finish sends failures to stderr and records the exit status, and userConfirms
 * asks a y/N question only on a terminal.
 */
#include "cli/cli_context.h"

#include <unistd.h>

#include <iostream>


namespace qmtr::cli {

namespace {

// The mouse's own words for the two refusals, as the window shows them.
constexpr std::string_view kTypeErrorText = "QMTR725x005AData.bin file type error";
// Returned word for word for WrongType, and as the first part of the IdentityRefused message.
constexpr std::string_view kIdentityErrorText = "The mouse manufacturer or product id error";

// Four lowercase hex digits per id: vendor 0x1209 and product 0x0001 give "1209:0001", and for
// 16-bit ids the nine characters plus the terminator fit the buffer.
std::string idText(const device::DeviceIdPair& pair) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", pair.vendorId, pair.productId);
  return text;
}

}  // namespace

Outcome CliContext::setUp() {
  app::SessionOptions sessionOptions;
  // Simulation is on when the flag is set or when the option was given at least once; the option
  // pointer is null when no such option was registered, and then only the flag counts.
  sessionOptions.simulate =
      options.simulate || (options.simulateOption != nullptr && options.simulateOption->count() > 0);
  sessionOptions.simulateState = options.simulateState;
  sessionOptions.simSettings = options.simSettings;
  sessionOptions.device = options.device;
  sessionOptions.dataFolder = options.dataFolder;
  auto opened = session_.open(sessionOptions);
  if (!opened.ok()) return opened;
  // The trace is kept here rather than by the session, so that a trace that
  // lost lines can turn the run into a failure at the end.
  if (!options.traceFile.empty()) {
    trace_ = device::FrameTrace::appendingTo(options.traceFile);
    if (!trace_) return Outcome::failure(OutcomeKind::BadFile, "Cannot write the trace file " + options.traceFile);
    session_.transport().setTrace(trace_);
  }
  // Every repair notice the connection sends is printed to stderr with the qmtrctl prefix; the
  // returned token is held in a member for as long as the context lives.
  repairNoticeToken_ = session_.connection().repairSent().subscribe(
      [](const device::RepairNotice& notice) { std::cerr << "qmtrctl: " << device::describe(notice) << '\n'; });
  // The session's own outcome is returned, so any message it carries reaches the caller even on
  // success.
  return opened;
}

Outcome CliContext::tearDown() {
  // A run whose setUp never ran or failed has nothing to save and ends done here.
  if (!prepared_ || !prepared_->ok()) return Outcome::done();
  auto saved = session_.saveSimulatedState();
  // A trace that lost lines turns an ok save into a BadFile failure; when the save failed as well,
  // the trace message is appended so both reasons are reported.
  if (const auto lost = trace_ ? trace_->failure() : std::nullopt) {
    if (saved.ok()) return Outcome::failure(OutcomeKind::BadFile, *lost);
    saved.message += "; " + *lost;
  }
  return saved;
}

Outcome CliContext::prepare() {
  // The first setUp result is cached in prepared_, so later calls neither open the session again
  // nor retry a failed setUp.
  if (!prepared_) prepared_ = setUp();
  return *prepared_;
}

Outcome CliContext::connect(bool readImage) {
  if (auto ready = prepare(); !ready.ok()) return ready;
  auto& connection = session_.connection();
  if (!connection.openMouse()) {
    // A non-empty refusal from the connection is preferred over the generic not-found text below.
    if (const auto& refused = connection.openError(); !refused.message.empty()) {
      return Outcome::failure(OutcomeKind::NoMouse, refused.message);
    }
    return Outcome::failure(
        OutcomeKind::NoMouse,
        "No mouse with id " + idText(connection.config().deviceIdTable[0]) +
            " was found (is it plugged in, and may you open its hidraw node? See the README's udev rule).");
  }
  // Stored before the switch, so identification() shows the answer even when connect returns a
  // failure.
  identification_ = connection.identify();
  using device::Identification;
  // Every outcome but Accepted ends connect here with a failure, and then the image is never read.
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
  // Without readImage the mouse is only identified, and lastRead_ keeps whatever an earlier call
  // left in it.
  if (!readImage) return Outcome::done();
  lastRead_ = connection.readImage();
  if (!lastRead_->link) {
    return Outcome::failure(OutcomeKind::TransferFailed,
                            "Could not read the mouse's image (" + std::string(lastRead_->link.message()) + ").");
  }
  return Outcome::done();
}

void CliContext::print(const Json& json, const std::string& text) const {
  if (options.json) {
    std::cout << jsonText(json, 2) << '\n';
  } else {
    std::cout << text;
    // A newline is added only when the text lacks one, so empty text prints nothing at all.
    if (!text.empty() && text.back() != '\n') std::cout << '\n';
  }
}

void CliContext::finish(const Outcome& outcome) {
  if (!outcome.ok()) std::cerr << "qmtrctl: " << outcome.message << '\n';
  // Recorded for ok outcomes too, so a later success after an earlier failure overwrites the
  // status.
  exitStatus = outcome.exitStatus();
}

bool userConfirms(const std::string& question) {
  // Without a terminal on stdin the answer is always no, so a script never blocks waiting here.
  if (isatty(STDIN_FILENO) == 0) return false;
  std::cerr << question << " [y/N] " << std::flush;
  std::string answer;
  std::getline(std::cin, answer);
  // Only "y", "Y" or "yes" count; an empty line, end of input or any other word means no.
  return answer == "y" || answer == "Y" || answer == "yes";
}

}  // namespace qmtr::cli
