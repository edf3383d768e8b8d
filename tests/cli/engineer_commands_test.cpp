// The engineer commands send exactly the frames of the window's controls, and
// a refused argument or a missing --yes sends no write at all.
#include <algorithm>
#include <vector>

#include "tests/cli/qmtrctl_fixture.h"

namespace qmtr::testing {
namespace {

class EngineerCommands : public Qmtrctl {
protected:
  // Keeps the final n lines, or every line when the trace is shorter, so a short trace gives a
  // shorter vector that fails the comparison instead of an iterator before begin.
  static std::vector<std::string> last(const std::vector<std::string>& lines, std::size_t n) {
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
  }
};

// Only the tail of each trace is compared, since the run sends other frames before the command's
// own. The frames show the encoding: sensor 41 goes out as offset 29 in hex, and Hello goes out
// three bytes per frame at offsets 6F, 72, 75 and on.
TEST_F(EngineerCommands, EachCommandEndsWithTheFramesOfItsControl) {
  struct Case {
    std::string arguments;
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      {"engineer sensor 9 FF", {"> 40 05 00 09 FF 00 00 01"}},
      {"engineer sensor 41 0a", {"> 40 05 00 29 0A 00 00 01"}},
      {"engineer usb-string Hello",
       {"> 40 05 00 6F 48 65 6C 03", "> 40 05 00 72 6C 6F 00 03", "> 40 05 00 75 00 00 00 03",
        "> 40 05 00 78 00 00 00 03", "> 40 05 00 7B 00 00 00 03", "> 40 05 00 7E 00 00 00 01"}},
      {"engineer usb-id 1234:abcd --yes", {"> 40 05 00 00 12 34 00 02", "> 40 05 00 02 AB CD 00 02"}},
      {"engineer change-xdata", {"> 40 01 72 41 01 00 00 00", "> 40 01 72 42 06 00 00 00", "> 40 01 72 43 01 00 00 00"}},
      {"profile current 2 --colour fixed", {"> 40 05 00 A4 F1 00 00 01"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = traced(c.arguments);
    ASSERT_EQ(result.status, 0) << stderrText();
    EXPECT_EQ(last(result.lines, c.frames.size()), c.frames);
  }
}

TEST_F(EngineerCommands, RefusedArgumentsAndMissingConfirmationsWriteNothing) {
  // Sensor offsets 8 and 42 sit just outside the 9 and 41 accepted above, and 1FF is one byte too
  // wide for a value.
  const std::vector<std::string> cases = {
      "engineer sensor 8 FF",
      "engineer sensor 42 01",
      "engineer sensor 9 1FF",
      "engineer usb-id 123:5678",
      "engineer usb-id 1234:5678",  // no --yes and no terminal to ask
      "engineer usb-string 12345678901234567",
      "engineer reserve-identity 12 34",  // this program would refuse the mouse afterwards
      "combination-bits middle 3",
      "combination-bits thumb 0x01",
      "combo-time 4s",
      "profile-options --rtz maybe",
      "profile-options --colour 11",
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments);
    // The redirect leaves standard input empty, so a command that would ask for confirmation gets
    // no answer; every case must still exit 2.
    const auto result = traced(arguments + " </dev/null");
    EXPECT_EQ(result.status, 2) << stderrText();
    EXPECT_FALSE(anyWrite(result.lines));
  }
}

}  // namespace
}  // namespace qmtr::testing
