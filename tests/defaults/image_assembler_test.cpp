// The build-time assembler that turns the annotated default-image sources
// into bytes: what a source may say, and the errors that stop the build.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/image_source.h"

namespace qmtr::tools {
namespace {

using Files = std::map<std::string, std::string>;

// Builds an input whose root file is main.txt and whose loader serves the in-memory map. A path
// absent from the map gives nullopt, which the assembler reports as unreadable. The map is
// captured by value, so the loader stays valid after this function returns. values supplies the
// {NAME} substitutions.
Assembly assemble(const Files& files, std::map<std::string, std::uint16_t, std::less<>> values = {}) {
  AssemblyInput input;
  input.path = "main.txt";
  input.values = std::move(values);
  input.load = [files](const std::string& path) -> std::optional<std::string> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
  return assembleSource(input);
}

// Covers each item kind. {ID} with value 0x1209 gives 12 09, high byte first. Quoted text gives
// its characters, and a # inside quotes stays text. 3*7f gives three 7F bytes. An include inside
// sub/part.txt names more.txt and finds sub/more.txt, so includes resolve next to the including
// file.
TEST(ImageAssembler, PlacesEveryKindOfItem) {
  const Files files{
      {"main.txt",
       "size 10\n"
       "0: {ID} \"Hi\"   # id, then text; a # or \" in a comment is ignored\n"
       "include \"sub/part.txt\"\n"
       "9: checksum 0-8\n"},
      {"sub/part.txt", "4: \"#!\"  # quoted # is text\ninclude \"more.txt\"\n"},
      {"sub/more.txt", "6: 3*7f\n"},
  };
  const auto result = assemble(files, {{"ID", 0x1209}});
  // front() is read only when ok() fails, so the error list is non-empty whenever it is reached.
  ASSERT_TRUE(result.ok()) << result.errors.front().describe();
  // Checksum: (12+09+48+69+23+21+7F*3 = 0x28D) -> 8D XOR 5A = D7.
  EXPECT_EQ(result.bytes,
            (std::vector<std::uint8_t>{0x12, 0x09, 'H', 'i', '#', '!', 0x7F, 0x7F, 0x7F, 0xD7}));
}

TEST(ImageAssembler, AnImageIs2048BytesUnlessSized) {
  // With no size line, the image is 2048 bytes long, and a 2048-byte fill covers it exactly.
  const auto result = assemble({{"main.txt", "0: 2048*A5\n"}});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.bytes, std::vector<std::uint8_t>(2048, 0xA5));
}

TEST(ImageAssembler, RefusesFaultySourcesNamingTheLine) {
  struct Case {
    const char* what;
    Files files;
    std::string file;
    int line;
    std::string message;
  };
  const std::vector<Case> cases{
      {"byte stated twice", {{"main.txt", "size 4\n0: 00 01 02\n2: 03 04\n"}}, "main.txt", 3,
       "offset 2 is already stated at main.txt:2"},
      {"byte never stated", {{"main.txt", "size 8\n0: 4*00\n7: 00\n"}}, "main.txt", 0,
       "bytes 4-6 are not stated"},
      {"beyond the size", {{"main.txt", "size 4\n2: 00 00 00\n"}}, "main.txt", 2,
       "offset 4 lies beyond the size 4"},
      {"bad hex", {{"main.txt", "size 2\n0: 0G 00\n"}}, "main.txt", 2, "'0G' is not a byte"},
      {"one hex digit", {{"main.txt", "size 2\n0: 0 00\n"}}, "main.txt", 2, "'0' is not a byte"},
      {"bad fill", {{"main.txt", "size 2\n0: 0*00 00 00\n"}}, "main.txt", 2, "is not a fill"},
      {"unknown name", {{"main.txt", "size 2\n0: {VENDOR}\n"}}, "main.txt", 2,
       "no value given for {VENDOR}"},
      {"unterminated text", {{"main.txt", "size 2\n0: \"ab\n"}}, "main.txt", 2,
       "missing its closing quote"},
      {"checksum over itself", {{"main.txt", "size 4\n0: 3*00\n3: checksum 0-3\n"}}, "main.txt", 3,
       "covers the checksum byte 3"},
      {"checksum range outside", {{"main.txt", "size 4\n0: 3*00 checksum 0-9\n"}}, "main.txt", 2,
       "is not a range"},
      {"size after bytes", {{"main.txt", "0: 00\nsize 4\n"}}, "main.txt", 2, "size must come before"},
      {"no offset", {{"main.txt", "size 2\nFF FF\n"}}, "main.txt", 2, "expected OFFSET"},
      {"missing include", {{"main.txt", "size 2\ninclude \"absent.txt\"\n"}}, "main.txt", 2,
       "cannot read absent.txt"},
      {"include loop", {{"main.txt", "include \"main.txt\"\n"}}, "main.txt", 1, "loops back"},
      {"error in an included file",
       {{"main.txt", "size 2\ninclude \"part.txt\"\n"}, {"part.txt", "# part\n0: 00 XY\n"}},
       "part.txt", 2, "'XY' is not a byte"},
  };
  for (const auto& c : cases) {
    // ID is always given, so only the fault under test can fail.
    const auto result = assemble(c.files, {{"ID", 1}});
    ASSERT_FALSE(result.ok()) << c.what;
    const auto& first = result.errors.front();
    EXPECT_EQ(first.file, c.file) << c.what;
    EXPECT_EQ(first.line, c.line) << c.what;
    EXPECT_NE(first.message.find(c.message), std::string::npos)
        << c.what << ": got \"" << first.message << "\"";
    // A refused source yields no bytes at all, never a partial image.
    EXPECT_TRUE(result.bytes.empty()) << c.what;
  }
}

TEST(ImageAssembler, ReadsBuildValuesAsHexOrDecimal) {
  // 0x or 0X marks hex and anything else is read as decimal, within 16 bits. 0x10000 overflows,
  // 12ab mixes digits, and an empty string or a bare 0x has no digits; all of these give nullopt.
  EXPECT_EQ(parseNumber16("0x1209"), 0x1209);
  EXPECT_EQ(parseNumber16("0X0001"), 0x0001);
  EXPECT_EQ(parseNumber16("4617"), 4617);
  EXPECT_EQ(parseNumber16("0x10000"), std::nullopt);
  EXPECT_EQ(parseNumber16("12ab"), std::nullopt);
  EXPECT_EQ(parseNumber16(""), std::nullopt);
  EXPECT_EQ(parseNumber16("0x"), std::nullopt);
}

}  // namespace
}  // namespace qmtr::tools
