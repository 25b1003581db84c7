// Per-process test environment: each test program gets its own IPC prefix, drive folders
// and loopback address, so test processes can run side by side.
#pragma once

#include <string>
#include <string_view>

namespace mh::test {

// 127.a.b.c, distinct for each test process (bind a simulator here, port 502 or any).
const std::string& loopback_ip();
// Directory that stands for drive c: in this process ($MOTIONHOST_DRIVE_C). On Windows drive
// letters are the machine's own: this is the drive c: itself, shared with every other process,
// so only files the library names itself belong here; a test's own files go to test_file.
const std::string& drive_c();
// A scratch directory of this process, removed at exit.
const std::string& scratch_dir();
// A file whose name the test chooses, as the library is given it: "c:\<name>" where drive c: is
// this process's own (Linux), a file of this process's scratch folder on the system drive
// (Windows). `name` may hold '\' for folders below it.
std::string test_file(std::string_view name);
// Where the test itself reads or writes that file.
std::string test_file_host(std::string_view name);
// True when this run reaches the simulated PCI cards through the sysfs back-end
// (MOTIONHOST_TEST_PCI_BUS=sysfs): the bus mirrors itself into a tree of files under the
// scratch folder. Fault injection of the bus itself (driver faults, IO hooks, interrupt item
// counts, interrupt listeners) exists on the virtual bus only; such tests skip in this run.
bool pci_through_sysfs();

}  // namespace mh::test
