// devices, info, read, show, reconnect
#include <iostream>

#include "cli/cli_context.h"
#include "cli/command_registry.h"
#include "cli/settings_output.h"
#include "core/common/atomic_file.h"
#include "core/image/checksum.h"

namespace qmtr::cli {

namespace {

std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

void devices(CliContext& context) {
  // Only prepare() is needed here, not a connection; if it fails, its outcome is handed to
  // finish() and no listing is built.
  if (auto ready = context.prepare(); !ready.ok()) return context.finish(ready);
  const auto& table = context.connection().config().deviceIdTable;
  Json list = Json::array();
  std::string text;
  for (const auto& info : context.backend().enumerate()) {
    // An interface counts as the mouse only when a usable pair in the configured table matches
    // both ids and its feature report length equals kFeatureReportLength. Another interface of the
    // same device with a different report length is listed but not marked.
    const bool mouse = std::ranges::any_of(table, [&](const device::DeviceIdPair& pair) {
      return pair.usable() && pair.vendorId == info.vendorId && pair.productId == info.productId &&
             info.featureReportLength == device::kFeatureReportLength;
    });
    // The JSON entry and the text line are built side by side from the same fields, and print()
    // receives both forms.
    list.push_back({{"path", info.path},
                    {"id", hex4(info.vendorId) + ":" + hex4(info.productId)},
                    {"featureReportLength", info.featureReportLength},
                    {"inputReportLength", info.inputReportLength},
                    {"openable", info.openable},
                    {"mouse", mouse}});
    text += info.path + "  " + hex4(info.vendorId) + ":" + hex4(info.productId) + "  feature " +
            std::to_string(info.featureReportLength) + "  input " +
            std::to_string(info.inputReportLength) + (info.openable ? "" : "  (no access)") +
            (mouse ? "  <- the mouse" : "") + "\n";
  }
  // With nothing enumerated, the text becomes a message, while the JSON stays an empty array.
  if (list.empty()) text = "No HID interfaces found.\n";
  context.print(list, text);
}

// The identification is printed whenever one exists, even when connect() failed, so a refused
// device still shows its answer and identity. finish() then reports the connect outcome either
// way.
void info(CliContext& context) {
  const auto outcome = context.connect(false);
  if (const auto& id = context.identification()) {
    const bool accepted = id->outcome == device::Identification::Accepted;
    Json json{{"answer", spacedHex(id->answer)},
              {"state", id->answer[0]},
              {"interface", std::string(image::interfaceTypeName(id->reportedType))},
              {"identity", spacedHex(id->identity)},
              {"accepted", accepted}};
    // A refusal carries the connect outcome's message as its reason, in both the JSON and the
    // text.
    if (!accepted) json["reason"] = outcome.message;
    std::string text = "device information: " + spacedHex(id->answer) + "\n" +
                       "interface type: " + std::string(image::interfaceTypeName(id->reportedType)) + "\n" +
                       "identity: " + spacedHex(id->identity) + "\n" +
                       (accepted ? "accepted\n" : "not accepted: " + outcome.message + "\n");
    context.print(json, text);
  }
  context.finish(outcome);
}

// Each of the four regions is checked on its own slice of the image, offset and size taken from
// the region. A repair flag appends ", repaired in memory", so a section can read "valid, repaired
// in memory" or "checksum failed, repaired in memory".
Json sectionChecks(const image::ImageBytes& bytes, const image::SectionRepairs& repairs) {
  const auto state = [&](image::Region region, bool repaired) {
    const bool valid = image::checksumValid(std::span(bytes).subspan(region.offset, region.size));
    return std::string(valid ? "valid" : "checksum failed") + (repaired ? ", repaired in memory" : "");
  };
  return {{"vendor", state(image::kVendorSection, repairs.vendor)},
          {"user", state(image::kUserSection, repairs.user)},
          {"profile1", state(image::kProfile1Section, repairs.profile1)},
          {"profile2", state(image::kProfile2Section, repairs.profile2)}};
}

// Needs a successful connect(true), and takes the repair flags from lastRead().
void read(CliContext& context, const std::string& out) {
  const auto outcome = context.connect(true);
  if (!outcome.ok()) return context.finish(outcome);
  const auto& bytes = context.image().dataBuf;
  const auto checks = sectionChecks(bytes, context.lastRead()->repairs);
  std::string text;
  // One line per section, e.g. "user section: valid".
  for (const auto& [name, state] : checks.items()) text += name + " section: " + state.get<std::string>() + "\n";
  if (!out.empty()) {
    // A non-empty result is the error text. It ends the command as BadFile, and nothing built so
    // far is printed.
    if (auto error = writeFileAtomically(out, bytes)) {
      return context.finish(Outcome::failure(OutcomeKind::BadFile, *error));
    }
    text += "image written to " + out + "\n";
    context.print({{"sections", checks}, {"file", out}}, text);
  } else {
    // Without --out, the text gets a hex dump starting at offset 0, and the JSON gets the whole
    // image as spaced hex.
    text += hexDump(bytes, 0);
    context.print({{"sections", checks}, {"image", spacedHex(bytes)}}, text);
  }
  context.finish(outcome);
}

void show(CliContext& context) {
  const auto outcome = context.connect(true);
  if (!outcome.ok()) return context.finish(outcome);
  Json json;
  // Every registered show section writes into the same JSON, in registration order.
  for (const auto& section : context.showSections()) section(context, json);
  // The text is rendered before settings are added, so settings appear once, as their own indented
  // block, not also through jsonAsText.
  std::string text = jsonAsText(json);
  json["settings"] = settingsJson(context);
  text += "settings:\n" + settingsText(json["settings"], {}, "  ");
  context.print(json, text);
  context.finish(outcome);
}

// The link and the image's checks; the settings themselves come from the model.
void showImage(CliContext& context, Json& json) {
  auto& connection = context.connection();
  const auto& image = context.image();
  const auto link = connection.transport().linkState();
  // The identity is two image bytes starting at the connection's identityOffset().
  json["device"] = {{"path", link.path},
                    {"id", hex4(link.vendorId) + ":" + hex4(link.productId)},
                    {"interface", std::string(image::interfaceTypeName(connection.deviceInterfaceType()))},
                    {"identity", spacedHex(std::span(image.dataBuf).subspan(connection.identityOffset(), 2))}};
  json["sections"] = sectionChecks(image.dataBuf, context.lastRead()->repairs);
  json["profile"] = connection.activeProfile();
  // The DPI level is shown counting from 1: an internal level 0 is printed as 1.
  json["dpiLevel"] = connection.currentDpiLevel() + 1;
}

void reconnect(CliContext& context) {
  auto outcome = context.connect(false);
  if (!outcome.ok()) return context.finish(outcome);
  // A failed request becomes TransferFailed, with the link's message appended. On success the
  // command finishes with done() rather than the connect outcome.
  const auto result = context.connection().requestReconnect();
  if (!result) {
    return context.finish(Outcome::failure(OutcomeKind::TransferFailed,
                                           "The reconnect request failed: " + std::string(result.message())));
  }
  context.print({{"reconnect", "sent"}}, "reconnect request sent");
  context.finish(Outcome::done());
}

}  // namespace

void addDeviceCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{10, addDeviceCommands};

void addDeviceCommands(CLI::App& app, CliContext& context) {
  app.add_subcommand("devices", "HID interfaces seen, and which is the mouse")
      ->callback([&] { devices(context); });
  app.add_subcommand("info", "device information answer and identity; accepted or why not")
      ->callback([&] { info(context); });
  auto* readCommand = app.add_subcommand("read", "the whole image, section check results; hex dump or file");
  // The string lives in a shared_ptr so the callback, which captures it by value, still has it
  // after this function returns. CLI11 stores the parsed --out value there before the callback
  // runs.
  auto out = std::make_shared<std::string>();
  readCommand->add_option("--out", *out, "write the image to this file")->type_name("FILE");
  readCommand->callback([&context, out] { read(context, *out); });
  app.add_subcommand("show", "the link, the image's checks and every setting, as export writes them")->callback([&] { show(context); });
  app.add_subcommand("reconnect", "ask the mouse to reconnect")->callback([&] { reconnect(context); });
  // Adds the link and checksum block to what show prints.
  context.addShowSection(showImage);
}

}  // namespace qmtr::cli
