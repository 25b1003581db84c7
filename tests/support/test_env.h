// Per-process test environment: each test program gets its own IPC prefix, drive folders
// and loopback address, so test processes can run side by side.
#pragma once

#include <string>

namespace mh::test {

// 127.a.b.c, distinct for each test process (bind a simulator here, port 502 or any).
const std::string& loopback_ip();
// Directory that stands for drive c: in this process ($MOTIONHOST_DRIVE_C).
const std::string& drive_c();
// A scratch directory of this process, removed at exit.
const std::string& scratch_dir();
// True when this run reaches the simulated PCI cards through the sysfs back-end
// (MOTIONHOST_TEST_PCI_BUS=sysfs): the bus mirrors itself into a tree of files under the
// scratch folder. Fault injection of the bus itself (driver faults, IO hooks, interrupt item
// counts, interrupt listeners) exists on the virtual bus only; such tests skip in this run.
bool pci_through_sysfs();

}  // namespace mh::test
