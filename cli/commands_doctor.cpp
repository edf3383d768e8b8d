// doctor: why the mouse is not found, and what to do about it
#include <unistd.h>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "core/app/mouse_session.h"
#include "core/device/setup_doctor.h"
#include "core/settings/pointer_applier.h"

namespace qmtr::cli {

namespace {

// The final return covers a value outside the three enumerators, which is then named "problem".
std::string_view severityName(device::Severity severity) {
  switch (severity) {
    case device::Severity::Ok: return "ok";
    case device::Severity::Note: return "note";
    case device::Severity::Problem: return "problem";
  }
  return "problem";
}

struct DoctorOptions {
  std::string root;  // examine the system under this folder instead of /
};

// Needs no connection. The id pair defaults to QMTR_VENDOR_ID:QMTR_PRODUCT_ID, and a --device
// value replaces it only if parseDeviceIdPair accepts it. Otherwise the command stops with a Usage
// failure before anything is examined.
void doctor(CliContext& context, const DoctorOptions& options) {
  // The doctor needs no mouse and no session, only the id pair to look for.
  device::DeviceIdPair ids{QMTR_VENDOR_ID, QMTR_PRODUCT_ID};
  if (!context.options.device.empty()) {
    const auto pair = app::parseDeviceIdPair(context.options.device);
    if (!pair) {
      return context.finish(
          Outcome::failure(OutcomeKind::Usage, "--device takes VID:PID in hexadecimal, e.g. 1209:0001"));
    }
    ids = *pair;
  }
  auto request = device::systemDoctorRequest(ids);
  // With --root, the system paths are rebased under that folder and the pointer service is not
  // queried, so its field stays as systemDoctorRequest left it.
  if (!options.root.empty()) {
    request.paths = device::SystemPaths::under(options.root);
  } else {
    // The desktop is asked only about the machine the command runs on.
    const auto applier = settings::makeDesktopPointerApplier();
    // The pointer service is reported as available when the desktop applier can read current mouse
    // values.
    request.pointer = device::PointerService{applier->currentMouseValues().has_value(), applier->description()};
  }
  const auto diagnosis = device::diagnoseSetup(request);

  Json nodes = Json::array();
  for (const auto& node : diagnosis.nodes) {
    Json entry{{"path", node.path},
               {"configuration", node.configuration},
               {"present", node.present},
               {"openable", node.openable}};
    // uaccess is null when unknown, and seat is added only when uaccess is known. holder is added
    // only when some holder was found.
    entry["uaccess"] = node.uaccess ? Json(*node.uaccess) : Json(nullptr);
    if (node.uaccess) entry["seat"] = node.seat;
    if (node.holder) entry["holder"] = *node.holder;
    nodes.push_back(std::move(entry));
  }
  Json findings = Json::array();
  std::string text;
  for (const auto& finding : diagnosis.findings) {
    Json entry{{"topic", finding.topic}, {"severity", severityName(finding.severity)}, {"text", finding.text}};
    if (!finding.fix.empty()) entry["fix"] = finding.fix;
    findings.push_back(std::move(entry));
    // Each mark is seven characters wide so finding texts line up. The nine-space indent of "fix:"
    // puts it under the text (7 + 2).
    const std::string_view mark = finding.severity == device::Severity::Ok     ? "ok     "
                                  : finding.severity == device::Severity::Note ? "note   "
                                                                               : "PROBLEM";
    text += std::string(mark) + "  " + finding.text + "\n";
    if (!finding.fix.empty()) text += "         fix: " + finding.fix + "\n";
  }
  text += diagnosis.healthy() ? "All is well.\n" : "The mouse cannot be used until the problems above are mended.\n";
  context.print({{"healthy", diagnosis.healthy()}, {"nodes", nodes}, {"findings", findings}}, text);
  // Problems are reported on stdout with their fixes; the status says there were some.
  context.exitStatus = diagnosis.healthy() ? 0 : static_cast<int>(OutcomeKind::NoMouse);
}

}  // namespace

void addDoctorCommand(CLI::App& app, CliContext& context);
const CommandRegistration registration{12, addDoctorCommand};

void addDoctorCommand(CLI::App& app, CliContext& context) {
  // Held in a shared_ptr so --root outlives this function and reaches the callback.
  auto options = std::make_shared<DoctorOptions>();
  auto* command = app.add_subcommand(
      "doctor", "why the mouse is not found: its nodes, the udev rule, access, seat, other holders; exit 1 on a problem");
  // Doctor takes its own --json flag, writing into the shared context options.
  command->add_flag("--json", context.options.json, "machine-readable output");
  command->add_option("--root", options->root, "examine the system tree under DIR instead of /")
      ->type_name("DIR");
  command->callback([&context, options] { doctor(context, *options); });
}

}  // namespace qmtr::cli
