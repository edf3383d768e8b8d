#pragma once
// The control side of the hidraw node shim, a library loaded with
// LD_PRELOAD that plays the kernel's side of one hidraw node: opening a
// chosen file gives a descriptor whose ioctl, read and poll behave like a
// hidraw node's, answered by a simulated mouse. A test looks these functions
// up with dlsym, so a binary without the shim simply finds none of them.

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct QmtrShimNode {
  const char* nodePath;        // the file that stands for /dev/hidrawN
  const char* sysfsLink;       // /sys/class/hidraw/hidrawN, removed with the node at an unplug
  const uint8_t* descriptor;   // the report descriptor HIDIOCGRDESC gives
  size_t descriptorSize;
  const uint8_t* image;        // the simulated mouse's 2048-byte image
  size_t imageSize;
  const char* simOptions;      // "unplug-after=20 fail-answer=3", space separated; may be empty
  uint16_t vendor;
  uint16_t product;
};

using QmtrShimAttach = int (*)(const QmtrShimNode*);  // 0, or -1 when the options are not understood
using QmtrShimDetach = void (*)();
using QmtrShimStatus = void (*)(uint8_t);             // the mouse sends this status report
using QmtrShimUnplug = void (*)();
using QmtrShimImage = size_t (*)(uint8_t*, size_t);   // copies the mouse's image; its size
using QmtrShimOpenCount = size_t (*)();               // descriptors of the node still open

}
