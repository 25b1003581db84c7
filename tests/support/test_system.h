// What the shared test main needs of the system it runs on: one form per system, in
// tests/support/linux and tests/support/windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mh::test::sys {

// Makes a new, empty folder for this process's scratch files; its path with '/' separators, or
// empty when none could be made.
std::string make_scratch_dir();
// The host folder that stands for drive c: in this process, given its scratch folder.
std::string drive_c_folder(const std::string& scratch);
// The system path ("c:\...") of a file the test names itself, given the scratch folder.
std::string test_file(const std::string& scratch, std::string_view name);
// Makes the scratch folder the current directory where other test programs could meet in the
// one they were started from.
void enter_scratch_dir(const std::string& scratch);
// `bytes` writable bytes that end exactly where an inaccessible page begins, so a read of one
// byte past them faults; nullptr when the memory cannot be had. Released with release_guarded.
char* map_guarded(size_t bytes);
void release_guarded(char* data, size_t bytes);

}  // namespace mh::test::sys
