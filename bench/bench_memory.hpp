// Memory figures of the benchmark process: heap in use and resident size.
#pragma once

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace kiv::bench {

// Heap bytes in use, the blocks glibc maps on their own included (large blocks and the line
// pool's areas land there), so that a difference counts every allocation with its headers and
// rounding.
inline std::int64_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
}

// A field of /proc/self/status in KiB (0 when it is missing).
inline std::int64_t StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
  return 0;
}
inline std::int64_t RssBytes() { return StatusKb("VmRSS") * 1024; }
inline std::int64_t PeakRssBytes() { return StatusKb("VmHWM") * 1024; }
// Starts the peak resident size again from the current one.
inline void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace kiv::bench
