#pragma once
// A sysfs, /dev and /run tree in a fresh temporary folder, shaped like the
// real one: /sys/class/hidraw/hidrawN links into the device tree, and the
// node's `device` link leads up to the HID device holding uevent and
// report_descriptor. Enumeration, the setup check and the hidraw node shim
// all read it.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qmtr::device {

using Bytes = std::vector<std::uint8_t>;

// Vendor interface with 7-byte feature reports 0x40/0x41 and a 3-byte input
// report 0x42: feature length 8, input length 4.
inline const Bytes kMouseDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08,
                                       0x85, 0x40, 0x95, 0x07, 0xB1, 0x02, 0x85, 0x41, 0x95,
                                       0x07, 0xB1, 0x02, 0x85, 0x42, 0x95, 0x03, 0x81, 0x02,
                                       0xC0};
// Keyboard without report IDs: 8-byte input report, input length 9.
inline const Bytes kKeyboardDescriptor = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x75, 0x08,
                                          0x95, 0x08, 0x81, 0x02, 0xC0};

inline std::string hidUevent(const std::string& hidId) {
  return "DRIVER=hid-generic\nHID_ID=" + hidId + "\nHID_NAME=Test\nHID_PHYS=usb-1/input1\n";
}

class FakeSystem {
public:
  FakeSystem() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmtr-hidraw-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    std::filesystem::create_directories(sys() / "class" / "hidraw");
    std::filesystem::create_directories(dev());
  }
  ~FakeSystem() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FakeSystem(const FakeSystem&) = delete;
  FakeSystem& operator=(const FakeSystem&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path sys() const { return root_ / "sys"; }
  std::filesystem::path dev() const { return root_ / "dev"; }

  struct Node {
    unsigned number = 0;
    std::string hidDevice;               // e.g. "0003:1209:0001.0004"
    std::optional<std::string> uevent;   // none: the file is missing
    std::optional<Bytes> descriptor;     // none: the file is missing
    bool devNode = true;                 // create /dev/hidrawN
  };

  // Returns the HID device folder, the resolved path enumeration reports.
  // The node's numbers are 243:N, as the kernel gives a hidraw node.
  std::filesystem::path add(const Node& node) {
    namespace fs = std::filesystem;
    const std::string name = "hidraw" + std::to_string(node.number);
    const fs::path hid = sys() / "devices" / "pci0000:00" / ("usb-port" + name) / node.hidDevice;
    fs::create_directories(hid / "hidraw" / name);
    fs::create_directory_symlink("../..", hid / "hidraw" / name / "device");
    fs::create_directory_symlink(fs::relative(hid / "hidraw" / name, sys() / "class" / "hidraw"),
                                 sys() / "class" / "hidraw" / name);
    write(hid / "hidraw" / name / "dev", "243:" + std::to_string(node.number) + "\n");
    if (node.uevent) write(hid / "uevent", *node.uevent);
    if (node.descriptor) {
      const Bytes& bytes = *node.descriptor;
      write(hid / "report_descriptor", std::string(bytes.begin(), bytes.end()));
    }
    if (node.devNode) write(dev() / name, "");
    return fs::canonical(hid);
  }

  // A file anywhere in the tree ("run/udev/data/c243:1"), folders made as needed.
  void put(const std::filesystem::path& relative, const std::string& content) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    write(root_ / relative, content);
  }

  static void write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

private:
  std::filesystem::path root_;
};

}  // namespace qmtr::device
