// raw and xdata: one command per transport operation
#include "cli/cli_context.h"
#include "cli/command_registry.h"

namespace qmtr::cli {

namespace {

// Arguments shared by every raw and xdata subcommand. One instance is filled by whichever
// subcommand the command line names, and its second field holds a count, a hex string or a value,
// depending on that subcommand.
struct RawArgs {
  std::string offset;
  std::string second;  // COUNT, HEX or VALUE
};

// Wraps a message as a Usage failure. Every argument refusal in this file goes through it, before
// any connection is made.
Outcome usage(std::string text) { return Outcome::failure(OutcomeKind::Usage, std::move(text)); }

// Success becomes done. A failure keeps the transport's own message and is marked TransferFailed.
Outcome linkOutcome(device::LinkResult result) {
  if (result) return Outcome::done();
  return Outcome::failure(OutcomeKind::TransferFailed, std::string(result.message()));
}

// Command 5 carries a single offset byte, so its writes reach image offsets
// 0-255 only; commands 6, 7 and 9 carry 16-bit offsets and counts.
constexpr unsigned long kByteOffsetEnd = 0x100;
// Used as an exclusive end by fitsBefore. Offset 65000 with count 535 passes (535 <= 65535 -
// 65000), while count 536 is refused.
constexpr unsigned long kRangeEnd = 0xFFFF;

// Whether COUNT bytes from OFFSET end at or before END, asked so that no sum
// can wrap whatever numbers come in.
bool fitsBefore(unsigned long offset, unsigned long count, unsigned long end) {
  // Offset 250 with count 6 passes against 0x100 (6 <= 6), and its last byte is 255. Offset 253
  // with count 4 fails (4 > 3). The first test stops end - offset from wrapping when offset
  // already lies past end.
  return offset <= end && count <= end - offset;
}

void rawRead(CliContext& context, const RawArgs& args, bool shortForm) {
  const auto offset = parseNumber(args.offset);
  // The short form limits COUNT to 1-255 while parsing it. The long form takes any number and
  // relies only on the range check below.
  const auto count = shortForm ? parseNumberIn(args.second, 1, 255) : parseNumber(args.second);
  if (!offset || !count || !fitsBefore(*offset, *count, kRangeEnd)) {
    return context.finish(usage(shortForm ? "raw read-short OFFSET COUNT: COUNT is 1-255 and the range must end below 65536"
                                          : "raw read OFFSET COUNT: the range must end below 65536"));
  }
  // All arguments are checked before connecting, so a bad command line never reaches the device.
  if (auto outcome = context.connect(false); !outcome.ok()) return context.finish(outcome);
  // The buffer's size is the count to read, and the transport fills it in place.
  std::vector<std::uint8_t> bytes(*count);
  const auto result = shortForm ? context.transport().ReadImageShort(*offset, bytes)
                                : context.transport().ReadImageRange(*offset, bytes, false);
  // Output appears only on success: structured offset and bytes, plus a hex dump labelled from the
  // starting offset. The outcome is finished either way.
  if (result) context.print({{"offset", *offset}, {"bytes", spacedHex(bytes)}}, hexDump(bytes, *offset));
  context.finish(linkOutcome(result));
}

// Range is sent with 16-bit offsets. The other three kinds share the single-byte offset limit in
// writeProblem.
enum class WriteKind { Range, Bytes, Quad, Section };

// Why these bytes cannot be written at this offset with this kind of write;
// nothing when they can. Every refusal comes before the first frame.
std::optional<std::string> writeProblem(WriteKind kind, unsigned long offset, std::size_t count) {
  switch (kind) {
    case WriteKind::Bytes:
      if (count < 1 || count > 3) return "raw write-bytes takes 1 to 3 bytes";
      break;
    case WriteKind::Quad:
      if (count != 4) return "raw write-quad takes exactly 4 bytes";
      break;
    case WriteKind::Section:
    case WriteKind::Range:
      if (count == 0) return "no bytes to write";
      break;
  }
  // Only Range gets the 16-bit span. Bytes, Quad and Section must all end by offset 256, so four
  // bytes at 252 pass but four bytes at 253 are refused.
  if (kind == WriteKind::Range) {
    if (!fitsBefore(offset, count, kRangeEnd)) return "the range must end below 65536";
  } else if (!fitsBefore(offset, count, kByteOffsetEnd)) {
    return "this write addresses image offsets 0-255 only; its last byte would lie beyond 255";
  }
  return std::nullopt;
}

void rawWrite(CliContext& context, const RawArgs& args, WriteKind kind) {
  const auto offset = parseNumber(args.offset);
  const auto bytes = parseHexBytes(args.second);
  // Both arguments must parse before anything else. An unparsable offset and an unparsable hex
  // string give the same usage text.
  if (!offset || !bytes) return context.finish(usage("expected OFFSET HEX, e.g. 204 \"09 01 00 00\""));
  if (auto problem = writeProblem(kind, *offset, bytes->size())) return context.finish(usage(*problem));
  if (auto outcome = context.connect(false); !outcome.ok()) return context.finish(outcome);
  auto& transport = context.transport();
  device::LinkResult result;
  switch (kind) {
    case WriteKind::Range: result = transport.WriteImageRange(*offset, *bytes); break;
    case WriteKind::Bytes: result = transport.WriteImageByte(*offset, *bytes); break;
    case WriteKind::Quad:
      // The fixed four-element span over the vector relies on writeProblem having already required
      // exactly 4 bytes for Quad.
      result = transport.WriteImageQuad(*offset, std::span<const std::uint8_t, 4>(bytes->data(), 4));
      break;
    case WriteKind::Section: result = transport.WriteSectionBytes(*offset, *bytes); break;
  }
  if (result) {
    // Success reports how many bytes were sent and the offset they started at.
    context.print({{"offset", *offset}, {"written", bytes->size()}},
                  "wrote " + std::to_string(bytes->size()) + " bytes at " + std::to_string(*offset));
  }
  context.finish(linkOutcome(result));
}

void xdataRead(CliContext& context, const RawArgs& args) {
  // The 0-65535 range is enforced while parsing, so the 16-bit cast below loses nothing.
  const auto address = parseNumberIn(args.offset, 0, 0xFFFF);
  if (!address) return context.finish(usage("xdata read ADDR: ADDR is 0-65535"));
  if (auto outcome = context.connect(false); !outcome.ok()) return context.finish(outcome);
  const auto answer = context.transport().ReadXData(static_cast<std::uint16_t>(*address));
  if (answer.result) {
    char text[32];
    // For address 31 and value 165 this prints "0x001F: 0xA5 (165)".
    std::snprintf(text, sizeof text, "0x%04lX: 0x%02X (%u)", *address, answer.value, answer.value);
    context.print({{"address", *address}, {"value", answer.value}}, text);
  }
  context.finish(linkOutcome(answer.result));
}

void xdataWrite(CliContext& context, const RawArgs& args) {
  const auto address = parseNumberIn(args.offset, 0, 0xFFFF);
  // VALUE is parsed within 0-255, so the cast to a byte below is lossless.
  const auto value = parseNumberIn(args.second, 0, 0xFF);
  if (!address || !value) {
    return context.finish(usage("xdata write ADDR VALUE: ADDR 0-65535, VALUE 0-255"));
  }
  if (auto outcome = context.connect(false); !outcome.ok()) return context.finish(outcome);
  const auto result = context.transport().WriteXData(static_cast<std::uint16_t>(*address),
                                                     static_cast<std::uint8_t>(*value));
  if (result) context.print({{"address", *address}, {"value", *value}}, "written");
  context.finish(linkOutcome(result));
}

// Adds a subcommand with one or two required positionals bound to the shared RawArgs, and returns
// it so the caller can attach a callback. An empty second name leaves args->second unbound, as for
// xdata read.
CLI::App* twoArguments(CLI::App& parent, const std::string& name, const std::string& help,
                       const std::string& first, const std::string& second,
                       const std::shared_ptr<RawArgs>& args) {
  auto* command = parent.add_subcommand(name, help);
  command->add_option(first, args->offset)->required();
  if (!second.empty()) command->add_option(second, args->second)->required();
  return command;
}

}  // namespace

void addRawCommands(CLI::App& app, CliContext& context);
const CommandRegistration registration{90, addRawCommands};

void addRawCommands(CLI::App& app, CliContext& context) {
  // All subcommands share one RawArgs. Each callback holds a copy of the shared_ptr, so the
  // arguments outlive this function. The context is captured by reference and must outlive the
  // parser.
  auto args = std::make_shared<RawArgs>();
  auto* raw = app.add_subcommand("raw", "image transfers, one transport operation each");
  // Exactly one operation must follow raw; a bare raw is rejected by the parser.
  raw->require_subcommand(1);
  twoArguments(*raw, "read", "read COUNT bytes at OFFSET (command 9)", "OFFSET", "COUNT", args)
      ->callback([&context, args] { rawRead(context, *args, false); });
  twoArguments(*raw, "read-short", "read 1-255 bytes at OFFSET (command 6)", "OFFSET", "COUNT", args)
      ->callback([&context, args] { rawRead(context, *args, true); });
  const std::vector<std::pair<std::string, WriteKind>> writes = {
      {"write", WriteKind::Range}, {"write-bytes", WriteKind::Bytes},
      {"write-quad", WriteKind::Quad}, {"write-section", WriteKind::Section}};
  for (const auto& [name, kind] : writes) {
    twoArguments(*raw, name, "write HEX bytes at OFFSET", "OFFSET", "HEX", args)
        ->callback([&context, args, kind = kind] { rawWrite(context, *args, kind); });
  }
  auto* xdata = app.add_subcommand("xdata", "the controller's data memory");
  xdata->require_subcommand(1);
  // The empty second name gives xdata read a single ADDR positional.
  twoArguments(*xdata, "read", "read one byte", "ADDR", "", args)
      ->callback([&context, args] { xdataRead(context, *args); });
  twoArguments(*xdata, "write", "write one byte", "ADDR", "VALUE", args)
      ->callback([&context, args] { xdataWrite(context, *args); });
}

}  // namespace qmtr::cli
