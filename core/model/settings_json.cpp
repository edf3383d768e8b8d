/*
 * Converts MouseSettings to a JSON document and back, and flattens a document into lines of path
 * and value. toJson writes every part, showing each button code next to its readable function and
 * each option pattern by its item text where one matches. It also writes readings of other data,
 * such as the key options and each gun preset's colour. fromJson walks the document with a Reader,
 * which records each problem with its path and keeps going. The Reader refuses unknown or missing
 * keys, and any reading that disagrees with its source. fromJson then adds checkSettings's
 * problems for paths not already named.
 */
#include "core/model/settings_json.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>

namespace qmtr::model {

namespace {

using Json = SettingsJson;

// The product string may hold any byte; each byte is written as the code
// point of the same number, so the JSON stays valid UTF-8 and reads back exactly.
std::string bytesAsText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x80 are copied. Any other byte becomes a two-byte UTF-8 sequence for the code
    // point with its value. Example: 0xE9 becomes 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(static_cast<char>(0xC0 | byte >> 6));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

// The inverse of bytesAsText. Only ASCII and the lead bytes 0xC2 and 0xC3, which cover
// U+0080..U+00FF, are accepted. Example: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. Any other lead, a
// lead at the very end, or a following byte that is not 10xxxxxx gives nullopt.
std::optional<std::string> textAsBytes(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
    } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[++i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      bytes.push_back(static_cast<char>((lead & 0x03) << 6 | (next & 0x3F)));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

std::string colourText(shell::Rgb colour) {
  // Seven characters for "#RRGGBB", plus the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

// The whole string must be hexadecimal digits. Empty text, a stray character or an overflow of
// unsigned gives nullopt. Example: "1F" gives 31, while "1G" stops at the G and is refused.
std::optional<unsigned> hexNumber(std::string_view digits) {
  unsigned value = 0;
  const auto* end = digits.data() + digits.size();
  const auto parsed = std::from_chars(digits.data(), end, value, 16);
  if (digits.empty() || parsed.ec != std::errc{} || parsed.ptr != end) return std::nullopt;
  return value;
}

// Four upper-case digits, zero-padded. Example: 0x1A gives "001A".
std::string idText(std::uint16_t id) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", id);
  return text;
}

// Writes each byte through keys::hexByte, with single spaces between them; an empty program gives
// "".
std::string programText(const std::vector<std::uint8_t>& program) {
  std::string text;
  for (const auto byte : program) text += (text.empty() ? "" : " ") + keys::hexByte(byte);
  return text;
}

// Any run of spaces is skipped, and every token must be exactly two hex digits. Example: "A1  FE"
// gives {0xA1, 0xFE}. "A1FE" fails because the third character is not a space, and a lone trailing
// "A" fails the length test. Empty text gives an empty program.
std::optional<std::vector<std::uint8_t>> programBytes(std::string_view text) {
  std::vector<std::uint8_t> program;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const auto value = i + 2 <= text.size() ? hexNumber(text.substr(i, 2)) : std::nullopt;
    if (!value || (i + 2 < text.size() && text[i + 2] != ' ')) return std::nullopt;
    program.push_back(static_cast<std::uint8_t>(*value));
    i += 2;
  }
  return program;
}

Json keyOptionsJson(const KeyOptions& options) {
  Json aimSteps = Json::array();
  // An aim step that is absent is written as null, so the array keeps one element per step.
  for (const auto& step : options.aimSteps) aimSteps.push_back(step ? Json(*step) : Json());
  return {{"ledModeSwitch", options.ledModeSwitch},
          {"gameModeSwitch", gameModeSwitchName(options.gameModeSwitch)},
          {"gunKeysSwitch", options.gunKeysSwitch},
          {"aimSteps", aimSteps}};
}

Json functionJson(const ButtonFunction& function) {
  Json json{{"kind", functionKindName(function.kind)}};
  // detail and combination appear only when set, and the combination is written as "0x" followed
  // by its two hex digits.
  if (!function.detail.empty()) json["detail"] = function.detail;
  if (function.combination) json["combination"] = "0x" + keys::hexByte(*function.combination);
  return json;
}

Json codeJson(const keys::KeyFunctionCode& code) {
  return {{"code", code.text()}, {"function", functionJson(describeCode(code))}};
}

// Fields are written in the order of settings::optionFields(), and only those present in options.
// Any other name in options is dropped. A value that matches an item's pattern is written as that
// item's text; if several items match, the last one wins. A value that matches none stays a
// number.
Json optionsJson(const OptionPatterns& options) {
  Json json = Json::object();
  for (const auto& field : settings::optionFields()) {
    const auto found = options.find(field.name);
    if (found == options.end()) continue;
    Json value = found->second;
    for (const auto& item : field.items) {
      if (item.pattern == found->second) value = item.text;
    }
    json[std::string(field.name)] = value;
  }
  return json;
}

// Walks the document, recording every problem with its path.
class Reader {
public:
  // Collected in the order the document is walked; fromJson moves them into its result.
  std::vector<SettingProblem> problems;

  void problem(const std::string& path, std::string message) { problems.push_back({path, std::move(message)}); }

  // An object with exactly these keys (those in `optional` may be left out).
  bool object(const Json& json, const std::string& path, std::initializer_list<std::string_view> keys,
              std::initializer_list<std::string_view> optional = {}) {
    // Returns false only when json is not an object. Unknown and missing keys are recorded but
    // still return true, so the caller goes on to read the keys that are there.
    if (!json.is_object()) {
      problem(path, "must be an object");
      return false;
    }
    for (const auto& item : json.items()) {
      // A plain name, as clang before 16 cannot capture a structured binding.
      const std::string& key = item.key();
      const auto known = [&key](std::initializer_list<std::string_view> list) {
        return std::ranges::find(list, key) != list.end();
      };
      if (!known(keys) && !known(optional)) problem(join(path, key), "is not a known key");
    }
    for (const auto key : keys) {
      if (!json.contains(key)) problem(join(path, key), "is missing");
    }
    return true;
  }

  // An array of exactly `size` elements (any size when `size` is 0).
  bool array(const Json& json, const std::string& path, std::size_t size = 0) {
    if (!json.is_array()) {
      problem(path, "must be an array");
      return false;
    }
    // A size of 0 accepts any length; otherwise a wrong length is a problem and returns false.
    if (size != 0 && json.size() != size) {
      problem(path, "must have " + std::to_string(size) + " elements, not " + std::to_string(json.size()));
      return false;
    }
    return true;
  }

  // A missing key leaves out unchanged. A value that is not an integer is a problem. Values beyond
  // plus or minus one billion are refused before the narrowing cast. For std::uint8_t the range
  // 0..255 is also checked here, so "modeAndProfile": 300 reports "300 is out of range 0..255".
  // Other ranges are left to checkSettings.
  template <typename Number>
  void integer(const Json& parent, std::string_view key, const std::string& path, Number& out) {
    const auto* json = member(parent, key);
    if (json == nullptr) return;
    const auto at = join(path, key);
    if (!json->is_number_integer()) return problem(at, "must be a whole number");
    const auto value = json->get<long long>();
    // Far out of range still reads as a value, so the range check names it.
    const long long lowest = -1000000000LL;
    const long long highest = 1000000000LL;
    if (value < lowest || value > highest) return problem(at, std::to_string(value) + " is out of range");
    if constexpr (std::is_same_v<Number, std::uint8_t>) {
      if (value < 0 || value > 0xFF) return problem(at, std::to_string(value) + " is out of range 0..255");
    }
    out = static_cast<Number>(value);
  }

  // A missing key leaves out unchanged; any value other than true or false is a problem.
  void boolean(const Json& parent, std::string_view key, const std::string& path, bool& out) {
    const auto* json = member(parent, key);
    if (json == nullptr) return;
    if (!json->is_boolean()) return problem(join(path, key), "must be true or false");
    out = json->get<bool>();
  }

  // The pointer refers into parent and stays valid only while parent lives. It is nullptr both
  // when the key is missing and when the value is not a string.
  const std::string* string(const Json& parent, std::string_view key, const std::string& path) {
    const auto* json = member(parent, key);
    if (json == nullptr) return nullptr;
    if (!json->is_string()) {
      problem(join(path, key), "must be a string");
      return nullptr;
    }
    return json->get_ptr<const std::string*>();
  }

  // Needs a string of exactly seven characters that starts with '#'. Example: "#12AB34" gives
  // 0x12AB34, so red is 0x12, green 0xAB and blue 0x34. Six hex digits cannot exceed 0xFFFFFF, so
  // the shifts fit a byte.
  void colour(const Json& json, const std::string& path, shell::Rgb& out) {
    const auto text = json.is_string() ? json.get<std::string>() : std::string();
    const auto value = text.size() == 7 && text[0] == '#' ? hexNumber(std::string_view(text).substr(1)) : std::nullopt;
    if (!value) return problem(path, "must be a colour \"#RRGGBB\"");
    out = {static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 8 & 0xFF),
           static_cast<std::uint8_t>(*value & 0xFF)};
  }

  // At the top level, where the path is empty, the key stands alone, as in "format", not
  // ".format".
  static std::string join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }
  static std::string index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
  // nullptr when parent is not an object or has no such key; the callers then leave their output
  // untouched.
  static const Json* member(const Json& parent, std::string_view key) {
    if (!parent.is_object()) return nullptr;
    const auto found = parent.find(key);
    return found == parent.end() ? nullptr : &*found;
  }
};

// code is required and function is optional. out takes the code before function is compared, so a
// mismatched function is reported but the code is still read.
void readCode(Reader& reader, const Json& json, const std::string& path, keys::KeyFunctionCode& out) {
  if (!reader.object(json, path, {"code"}, {"function"})) return;
  const auto* text = reader.string(json, "code", path);
  if (text == nullptr) return;
  const auto code = keys::KeyFunctionCode::fromText(*text);
  if (!code) return reader.problem(Reader::join(path, "code"), "must be eight hexadecimal digits");
  out = *code;
  // The function is only a reading of the code; one that says otherwise was edited by mistake.
  if (json.contains("function") && json["function"] != functionJson(describeCode(*code))) {
    reader.problem(Reader::join(path, "function"),
                   "does not match code " + code->text() + " (" + describeCode(*code).words() +
                       "); change the code, or leave the function out");
  }
}

// A value may be an item's text or a bit pattern from 0 to field.width inclusive. A name that is
// unknown, or owned by the other model, is reported and skipped. After that, every owned field
// that is absent is reported as missing. The callers clear out first, so only the file's values
// remain.
void readOptions(Reader& reader, const Json& json, const std::string& path, settings::OptionOwner owner,
                 OptionPatterns& out) {
  if (!json.is_object()) return reader.problem(path, "must be an object");
  for (const auto& [name, value] : json.items()) {
    const auto at = Reader::join(path, name);
    const auto* field = settings::findOptionField(name);
    if (field == nullptr || !modelOwnsOption(*field, owner)) {
      reader.problem(at, "is not a known key");
      continue;
    }
    if (value.is_string()) {
      const auto text = value.get<std::string>();
      const auto item = std::ranges::find(field->items, std::string_view(text), &settings::OptionItem::text);
      if (item == field->items.end()) {
        std::string known;
        for (const auto& each : field->items) known += (known.empty() ? "" : ", ") + ("\"" + std::string(each.text) + "\"");
        reader.problem(at, "\"" + text + "\" is none of " + known);
      } else {
        out[name] = item->pattern;
      }
    } else if (value.is_number_integer()) {
      const auto pattern = value.get<long long>();
      if (pattern < 0 || pattern > field->width) {
        reader.problem(at, std::to_string(pattern) + " is out of range 0.." + std::to_string(field->width));
      } else {
        out[name] = static_cast<std::uint8_t>(pattern);
      }
    } else {
      reader.problem(at, "must be an item's text or a bit pattern");
    }
  }
  for (const auto& field : settings::optionFields()) {
    if (modelOwnsOption(field, owner) && !json.contains(field.name)) {
      reader.problem(Reader::join(path, field.name), "is missing");
    }
  }
}

void readIdentity(Reader& reader, const Json& json, IdentitySettings& out) {
  const std::string path = "identity";
  if (!reader.object(json, path, {"vendorId", "productId", "usbString", "interfaceType"})) return;
  // Each id must be a string of exactly four hex digits; otherwise it is a problem and the old
  // value is kept.
  for (const auto& [key, id] : {std::pair{"vendorId", &out.vendorId}, std::pair{"productId", &out.productId}}) {
    if (const auto* text = reader.string(json, key, path)) {
      const auto value = text->size() == 4 ? hexNumber(*text) : std::nullopt;
      if (value) {
        *id = static_cast<std::uint16_t>(*value);
      } else {
        reader.problem(Reader::join(path, key), "must be four hexadecimal digits");
      }
    }
  }
  if (const auto* text = reader.string(json, "usbString", path)) {
    // Only characters up to U+00FF map back to bytes, as bytesAsText writes them.
    if (const auto bytes = textAsBytes(*text)) {
      out.usbString = *bytes;
    } else {
      reader.problem(Reader::join(path, "usbString"), "holds a character above U+00FF, which no byte stands for");
    }
  }
  if (const auto* text = reader.string(json, "interfaceType", path)) {
    out.interfaceType = image::interfaceTypeFromName(*text);
    // An empty name gives None without a problem; any other name that gives None is refused.
    if (out.interfaceType == image::InterfaceType::None && !text->empty()) {
      reader.problem(Reader::join(path, "interfaceType"), "must be \"I2C\", \"RV914\", \"Flash\" or \"\"");
    }
  }
}

void readButtons(Reader& reader, const Json& json, ButtonSettings& out) {
  // Both keys are optional at this level. A profiles array must have exactly kProfileCount
  // elements, and each buttons array exactly kButtonsPerProfile. A profile whose shape is wrong is
  // skipped, and its codes keep their old values.
  if (json.contains("profiles") && reader.array(json["profiles"], "profiles", keys::kProfileCount)) {
    for (std::size_t p = 0; p < out.profiles.size(); ++p) {
      const auto path = Reader::index("profiles", p);
      const auto& profile = json["profiles"][p];
      if (!reader.object(profile, path, {"buttons"})) continue;
      const auto buttonsPath = Reader::join(path, "buttons");
      if (!profile.contains("buttons") || !reader.array(profile["buttons"], buttonsPath, keys::kButtonsPerProfile)) {
        continue;
      }
      for (std::size_t b = 0; b < out.profiles[p].size(); ++b) {
        readCode(reader, profile["buttons"][b], Reader::index(buttonsPath, b), out.profiles[p][b]);
      }
    }
  }
  if (json.contains("combinationSlots") &&
      reader.array(json["combinationSlots"], "combinationSlots", keys::kCombinationSlotCount)) {
    for (std::size_t s = 0; s < out.combinationSlots.size(); ++s) {
      readCode(reader, json["combinationSlots"][s], Reader::index("combinationSlots", s), out.combinationSlots[s]);
    }
  }
}

void readDpi(Reader& reader, const Json& json, DpiSettings& out) {
  const std::string path = "dpi";
  if (!reader.object(json, path, {"count", "current", "levels"})) return;
  reader.integer(json, "count", path, out.count);
  reader.integer(json, "current", path, out.current);
  const auto levelsPath = Reader::join(path, "levels");
  // levels must have as many elements as out.levels already holds; otherwise no level is read.
  if (!json.contains("levels") || !reader.array(json["levels"], levelsPath, out.levels.size())) return;
  for (std::size_t i = 0; i < out.levels.size(); ++i) {
    const auto at = Reader::index(levelsPath, i);
    const auto& level = json["levels"][i];
    if (!reader.object(level, at, {"index", "colour"})) continue;
    reader.integer(level, "index", at, out.levels[i].index);
    if (level.contains("colour")) reader.colour(level["colour"], Reader::join(at, "colour"), out.levels[i].colour);
  }
}

void readSensor(Reader& reader, const Json& json, SensorSettings& out) {
  const std::string path = "sensor";
  if (!reader.object(json, path, {"reportRateHz", "options"})) return;
  reader.integer(json, "reportRateHz", path, out.reportRateHz);
  // Cleared so that only the options the file names remain, and the missing-key check can report
  // the rest.
  out.options.clear();
  if (json.contains("options")) {
    readOptions(reader, json["options"], "sensor.options", settings::OptionOwner::Sensor, out.options);
  }
}

void readLighting(Reader& reader, const Json& json, LightingSettings& out) {
  const std::string path = "lighting";
  if (!reader.object(json, path,
                     {"type", "mode", "offeredModes", "stepTime", "colours", "breathing", "controller", "options"})) {
    return;
  }
  if (const auto* text = reader.string(json, "type", path)) {
    const auto type = settings::ledTypeFromName(*text);
    if (type) {
      out.type = *type;
    } else {
      reader.problem("lighting.type", "must be \"RGB\", \"Sync\", \"MCULED\" or \"SPITLED\"");
    }
  }
  reader.integer(json, "mode", path, out.mode);
  // Cleared, so the file's list replaces the old one.
  out.offeredModes.clear();
  if (json.contains("offeredModes") && reader.array(json["offeredModes"], "lighting.offeredModes")) {
    for (std::size_t i = 0; i < json["offeredModes"].size(); ++i) {
      const auto& mode = json["offeredModes"][i];
      if (!mode.is_number_integer()) {
        reader.problem(Reader::index("lighting.offeredModes", i), "must be a whole number");
      } else {
        // Clamped to plus or minus 1000, so a huge number still reaches checkSettings as a range
        // problem. Example: 5000 becomes 1000 and is reported against 1..modeCount(type).
        out.offeredModes.push_back(static_cast<int>(std::clamp(mode.get<long long>(), -1000LL, 1000LL)));
      }
    }
  }
  reader.integer(json, "stepTime", path, out.stepTime);
  // There must be as many colours as out.colours holds. Each one is read by Reader::colour.
  if (json.contains("colours") && reader.array(json["colours"], "lighting.colours", out.colours.size())) {
    for (std::size_t i = 0; i < out.colours.size(); ++i) {
      reader.colour(json["colours"][i], Reader::index("lighting.colours", i), out.colours[i]);
    }
  }
  const auto& breathing = json.contains("breathing") ? json["breathing"] : Json();
  if (json.contains("breathing") &&
      reader.object(breathing, "lighting.breathing", {"lower", "upper", "lowerTime", "upperTime"})) {
    reader.integer(breathing, "lower", "lighting.breathing", out.breathing.lower);
    reader.integer(breathing, "upper", "lighting.breathing", out.breathing.upper);
    reader.integer(breathing, "lowerTime", "lighting.breathing", out.breathing.lowerTime);
    reader.integer(breathing, "upperTime", "lighting.breathing", out.breathing.upperTime);
  }
  const auto& controller = json.contains("controller") ? json["controller"] : Json();
  if (json.contains("controller") &&
      reader.object(controller, "lighting.controller", {"step", "fullBrightness", "chain", "breathStep"})) {
    reader.integer(controller, "step", "lighting.controller", out.controller.step);
    reader.boolean(controller, "fullBrightness", "lighting.controller", out.controller.fullBrightness);
    reader.integer(controller, "chain", "lighting.controller", out.controller.chain);
    reader.integer(controller, "breathStep", "lighting.controller", out.controller.breathStep);
  }
  out.options.clear();
  if (json.contains("options")) {
    readOptions(reader, json["options"], "lighting.options", settings::OptionOwner::Lighting, out.options);
  }
}

void readFireKeys(Reader& reader, const Json& json, FireKeys& out) {
  // The array must have exactly one element per fire key. An element that is not an object is
  // skipped, and that key keeps its old values.
  if (!reader.array(json, "fireKeys", out.size())) return;
  for (std::size_t k = 0; k < out.size(); ++k) {
    const auto at = Reader::index("fireKeys", k);
    if (!reader.object(json[k], at, {"repeat", "interval"})) continue;
    reader.integer(json[k], "repeat", at, out[k].repeat);
    reader.integer(json[k], "interval", at, out[k].interval);
  }
}

void readMacros(Reader& reader, const Json& json, std::vector<StoredMacroSettings>& out) {
  // Cleared, so the file's list replaces the old one. A macro whose object shape is wrong is left
  // out, while one with bad fields is still added.
  out.clear();
  if (!reader.array(json, "macros")) return;
  for (std::size_t m = 0; m < json.size(); ++m) {
    const auto at = Reader::index("macros", m);
    StoredMacroSettings macro;
    if (!reader.object(json[m], at, {"address", "name", "lines"})) continue;
    int address = 0;
    reader.integer(json[m], "address", at, address);
    // The address is read as an int and reported if it falls outside 16 bits. The cast below still
    // runs, but the problem that fromJson returns keeps the result from being used.
    if (address < 0 || address > 0xFFFF) reader.problem(Reader::join(at, "address"), "is out of range 0..65535");
    macro.address = static_cast<std::uint16_t>(address);
    if (const auto* name = reader.string(json[m], "name", at)) macro.name = *name;
    const auto linesPath = Reader::join(at, "lines");
    if (json[m].contains("lines") && reader.array(json[m]["lines"], linesPath)) {
      for (std::size_t l = 0; l < json[m]["lines"].size(); ++l) {
        const auto& line = json[m]["lines"][l];
        if (line.is_string()) {
          macro.lines.push_back(line.get<std::string>());
        } else {
          reader.problem(Reader::index(linesPath, l), "must be a string");
        }
      }
    }
    out.push_back(std::move(macro));
  }
}

// The options are a reading of the codes; one that says otherwise was edited by mistake.
void readKeyOptions(Reader& reader, const Json& json, const KeyOptions& fromCodes) {
  const std::string path = "keyOptions";
  // Every key is optional. Each key present is compared with what the button codes give, so it
  // must be read after the buttons. Keys not in expected are already reported by object as
  // unknown.
  if (!reader.object(json, path, {}, {"ledModeSwitch", "gameModeSwitch", "gunKeysSwitch", "aimSteps"})) return;
  const auto expected = keyOptionsJson(fromCodes);
  for (const auto& [key, value] : json.items()) {
    if (!expected.contains(key) || value == expected[key]) continue;
    reader.problem(Reader::join(path, key), "is " + value.dump() + " but the button codes give " +
                                                expected[key].dump() + "; change the codes, or leave it out");
  }
}

void readGunPresets(Reader& reader, const Json& json, const LightingSettings& lighting, GunPresets& out) {
  if (!reader.array(json, "gunPresets", out.size())) return;
  for (std::size_t n = 0; n < out.size(); ++n) {
    const auto at = Reader::index("gunPresets", n);
    // colour is optional. If present, it must equal colourText of lighting colour n exactly, so
    // lower-case "#12ab34" differs from "#12AB34". The caller reads the lighting first.
    if (!reader.object(json[n], at, {"program", "xOffset", "yOffset"}, {"colour"})) continue;
    if (const auto* text = reader.string(json[n], "program", at)) {
      if (auto program = programBytes(*text)) {
        out[n].program = std::move(*program);
      } else {
        reader.problem(Reader::join(at, "program"), "must be bytes as pairs of hexadecimal digits, \"A1 FE 00\"");
      }
    }
    reader.integer(json[n], "xOffset", at, out[n].xOffset);
    reader.integer(json[n], "yOffset", at, out[n].yOffset);
    // The colour is lighting colour n + 1, shown here for reading; it is changed there.
    if (json[n].contains("colour") && json[n]["colour"] != colourText(lighting.colours[n])) {
      reader.problem(Reader::join(at, "colour"), "differs from lighting.colours[" + std::to_string(n) +
                                                     "], which it is; change it there, or leave it out");
    }
  }
}

}  // namespace

// format is written first, and modeParameters only when present. keyOptions and each gun preset's
// colour are readings of the button codes and the lighting colours, which fromJson checks but
// never takes.
SettingsJson toJson(const MouseSettings& settings) {
  Json json;
  json["format"] = kSettingsFormat;
  const auto& identity = settings.identity;
  json["identity"] = {{"vendorId", idText(identity.vendorId)},
                      {"productId", idText(identity.productId)},
                      {"usbString", bytesAsText(identity.usbString)},
                      {"interfaceType", image::interfaceTypeName(identity.interfaceType)}};
  json["modeAndProfile"] = settings.modeAndProfile;
  if (const auto& mode = settings.modeParameters) {
    json["modeParameters"] = {{"gameModeMark", mode->gameModeMark}, {"offset", mode->offset}};
  }
  json["profiles"] = Json::array();
  for (const auto& profile : settings.buttons.profiles) {
    Json buttons = Json::array();
    for (const auto& code : profile) buttons.push_back(codeJson(code));
    json["profiles"].push_back({{"buttons", buttons}});
  }
  json["combinationSlots"] = Json::array();
  for (const auto& code : settings.buttons.combinationSlots) json["combinationSlots"].push_back(codeJson(code));
  json["keyOptions"] = keyOptionsJson(settings.keyOptions());
  json["comboKeySeconds"] = settings.comboKeySeconds;
  Json levels = Json::array();
  for (const auto& level : settings.dpi.levels) levels.push_back({{"index", level.index}, {"colour", colourText(level.colour)}});
  json["dpi"] = {{"count", settings.dpi.count}, {"current", settings.dpi.current}, {"levels", levels}};
  json["sensor"] = {{"reportRateHz", settings.sensor.reportRateHz}, {"options", optionsJson(settings.sensor.options)}};
  const auto& lighting = settings.lighting;
  Json colours = Json::array();
  for (const auto& colour : lighting.colours) colours.push_back(colourText(colour));
  json["lighting"] = {
      {"type", image::ledTypeName(lighting.type)},
      {"mode", lighting.mode},
      {"offeredModes", lighting.offeredModes},
      {"stepTime", lighting.stepTime},
      {"colours", colours},
      {"breathing",
       {{"lower", lighting.breathing.lower},
        {"upper", lighting.breathing.upper},
        {"lowerTime", lighting.breathing.lowerTime},
        {"upperTime", lighting.breathing.upperTime}}},
      {"controller",
       {{"step", lighting.controller.step},
        {"fullBrightness", lighting.controller.fullBrightness},
        {"chain", lighting.controller.chain},
        {"breathStep", lighting.controller.breathStep}}},
      {"options", optionsJson(lighting.options)}};
  json["fireKeys"] = Json::array();
  for (const auto& fire : settings.fireKeys) json["fireKeys"].push_back({{"repeat", fire.repeat}, {"interval", fire.interval}});
  json["gunPresets"] = Json::array();
  for (std::size_t n = 0; n < settings.gunPresets.size(); ++n) {
    const auto& preset = settings.gunPresets[n];
    json["gunPresets"].push_back({{"program", programText(preset.program)},
                                  {"xOffset", preset.xOffset},
                                  {"yOffset", preset.yOffset},
                                  {"colour", colourText(lighting.colours[n])}});
  }
  json["macros"] = Json::array();
  for (const auto& macro : settings.macros) {
    json["macros"].push_back({{"address", macro.address}, {"name", macro.name}, {"lines", macro.lines}});
  }
  return json;
}

namespace {

// An object with a string code and a function becomes one line, "code (words)", with empty words
// when the code does not parse. Other objects and arrays are walked, with dotted and indexed paths
// such as profiles[0].buttons[3]. The offeredModes and lines arrays stay whole as one value.
// Leaves print strings as they are and dump anything else, replacing any invalid UTF-8.
void addSettingLines(const Json& json, const std::string& path, std::vector<SettingLine>& out) {
  if (json.is_object() && json.contains("code") && json.contains("function") && json["code"].is_string()) {
    const auto code = keys::KeyFunctionCode::fromText(json["code"].get<std::string>());
    out.emplace_back(path, json["code"].get<std::string>() + " (" + (code ? describeCode(*code).words() : "") + ")");
    return;
  }
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) addSettingLines(value, path.empty() ? key : path + "." + key, out);
  } else if (json.is_array() && !(path.ends_with("offeredModes") || path.ends_with("lines"))) {
    for (std::size_t i = 0; i < json.size(); ++i) addSettingLines(json[i], path + "[" + std::to_string(i) + "]", out);
  } else {
    out.emplace_back(path, json.is_string() ? json.get<std::string>()
                                            : json.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
}

}  // namespace

std::vector<SettingLine> settingLines(const SettingsJson& json, const std::string& path) {
  std::vector<SettingLine> lines;
  addSettingLines(json, path, lines);
  return lines;
}

SettingsFromJson fromJson(const SettingsJson& json) {
  Reader reader;
  SettingsFromJson result;
  auto& settings = result.settings;
  // Only a document that is not an object stops the read here. Missing or unknown top-level keys
  // are recorded, and reading goes on.
  if (!reader.object(json, "",
                     {"format", "identity", "modeAndProfile", "profiles", "combinationSlots", "comboKeySeconds", "dpi",
                      "sensor", "lighting", "fireKeys", "gunPresets", "macros"},
                     // Files exported before the game mode's parameters were in the form lack them.
                     {"keyOptions", "modeParameters"})) {
    result.problems = std::move(reader.problems);
    return result;
  }
  // A missing format is reported by the object check above; only a different value is reported
  // here.
  if (const auto* format = reader.string(json, "format", ""); format != nullptr && *format != kSettingsFormat) {
    reader.problem("format", "is \"" + *format + "\"; this program reads \"" + std::string(kSettingsFormat) + "\"");
  }
  if (json.contains("identity")) readIdentity(reader, json["identity"], settings.identity);
  // modeAndProfile is a std::uint8_t, so integer checks 0..255 itself.
  reader.integer(json, "modeAndProfile", "", settings.modeAndProfile);
  if (json.contains("modeParameters") &&
      reader.object(json["modeParameters"], "modeParameters", {"gameModeMark", "offset"})) {
    // modeParameters is set only when the key is present. Without it the value stays empty, and
    // encode then keeps the mouse's bytes.
    auto& mode = settings.modeParameters.emplace();
    reader.integer(json["modeParameters"], "gameModeMark", "modeParameters", mode.gameModeMark);
    reader.integer(json["modeParameters"], "offset", "modeParameters", mode.offset);
  }
  // Runs even without the keys, since readButtons checks for each key itself.
  readButtons(reader, json, settings.buttons);
  reader.integer(json, "comboKeySeconds", "", settings.comboKeySeconds);
  if (json.contains("dpi")) readDpi(reader, json["dpi"], settings.dpi);
  if (json.contains("sensor")) readSensor(reader, json["sensor"], settings.sensor);
  if (json.contains("lighting")) readLighting(reader, json["lighting"], settings.lighting);
  if (json.contains("fireKeys")) readFireKeys(reader, json["fireKeys"], settings.fireKeys);
  // After the lighting, because each preset's colour is checked against the lighting colours that
  // were just read.
  if (json.contains("gunPresets")) readGunPresets(reader, json["gunPresets"], settings.lighting, settings.gunPresets);
  // After the buttons, so the expected options come from the codes this file gives.
  if (json.contains("keyOptions")) readKeyOptions(reader, json["keyOptions"], settings.keyOptions());
  if (json.contains("macros")) readMacros(reader, json["macros"], settings.macros);
  result.problems = std::move(reader.problems);
  // Ranges are the model's own rules; the reader only saw the shapes.
  for (auto& problem : checkSettings(settings)) {
    // A checkSettings problem is dropped when the reader already named the same path exactly.
    // Example: a reader problem at dpi.count hides checkSettings's range problem for dpi.count.
    const bool known = std::ranges::any_of(result.problems, [&](const SettingProblem& p) { return p.path == problem.path; });
    if (!known) result.problems.push_back(std::move(problem));
  }
  return result;
}

SettingsFromJson fromJsonText(std::string_view text) {
  // Parsed without a callback and without exceptions. Text that is not JSON gives one problem at
  // the empty path, and default settings.
  const auto json = SettingsJson::parse(text, nullptr, false);
  if (json.is_discarded()) return {{}, {{"", "is not JSON"}}};
  return fromJson(json);
}

}  // namespace qmtr::model
