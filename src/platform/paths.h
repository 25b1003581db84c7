// Paths as the system writes them ("c:\dir\file.txt", "d:\...", bare names) mapped onto the
// host file system. Drive c: is a per-user folder, drive d: exists only when configured.
// On Windows the drives are the system's own: "c:\a\b.txt" stays c:\a\b.txt, a drive counts
// when it exists, '/' reads as '\', and the same rules for "..", "\\server", bare names and
// relative paths apply ("c:x" is c:\x; a colon past the drive, as in a data stream, or a
// component of dots and blanks only, as "...", gives an empty result).
#pragma once

#include <string>
#include <string_view>

namespace mh::platform {

// Maps a system path to a host path; empty when the path names an absent drive or climbs
// out of a drive folder with "..".
//   "c:\a\b.txt", "C:/a/b.txt" -> $MOTIONHOST_DRIVE_C/a/b.txt (default
//                                 $XDG_STATE_HOME/motionhost/c, else ~/.local/state/motionhost/c)
//   "d:\a.txt"                 -> $MOTIONHOST_DRIVE_D/a.txt, empty when that is unset
//   other drive letters, "\\server\share" -> empty
//   "\a.txt"                   -> root of drive c: (the current drive)
//   "/abs/path"                -> unchanged
//   "name.txt" (no '\', no '/') -> directory of the executable + name
//   "dir\name.txt"             -> "dir/name.txt", relative to the current directory
std::string map_path(std::string_view system_path);

// True when the drive letter maps to a host folder (c: always, d: when configured); on Windows
// when the system has that drive.
bool drive_present(char letter);

// Directory of the running executable, ending with '/' ('\' on Windows); empty if it cannot be
// read.
std::string executable_dir();

// True when the folder that would hold the file a system path names is there, as the system's
// own file functions need it: an existing directory, or the root of a present drive (its host
// folder stands for the drive and is made on the first write). False for a path map_path refuses.
bool parent_folder_present(std::string_view system_path);

// Creates the missing parent directories of a host path with mode 0700 (on Windows with the
// default access). True when the parent directory exists afterwards.
bool ensure_parent_dirs(const std::string& host_path);

// True when a host path names its place from a root rather than from a current directory: on
// Linux it begins with '/'; on Windows it begins with a drive and a separator ("c:\\", "C:/") or
// with a separator ("\\dir" and "/dir" on the current drive, "\\\\server\\share"). "c:x" is not.
bool is_absolute_path(std::string_view path);

// A file an application names itself (opened as given, not mapped onto a drive), as an absolute
// host path that map_path leaves unchanged: a relative name is taken from the current directory.
// Empty when the current directory cannot be read.
std::string local_absolute_path(std::string_view path);

}  // namespace mh::platform
