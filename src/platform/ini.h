// INI files with the Windows private-profile semantics (GetPrivateProfileInt/String,
// WritePrivateProfileString and the section/key enumerations). Paths are system paths.
//
// Reading: sections and keys match case-insensitively (ASCII) after trimming; the first
// matching section and, inside it, the first matching key count. Values are trimmed and a
// value wrapped in matching single or double quotes loses them. Lines starting with ';' are
// comments. Lines before the first section belong to no section.
//
// Writing keeps every other line byte for byte (comments, blank lines, line ends), writes
// "key=value" in place of the first matching key, adds a missing key after the last line of
// its section and a missing section at the end of the file, and creates a missing file. New
// lines use the file's line end (CRLF for new files). The file is replaced atomically.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mh::platform::ini {

// GetPrivateProfileInt: default_value when the file, section or key is missing; otherwise
// the leading integer of the value (optional sign, decimal digits or "0x" hex, wrapping at
// 32 bits), 0 when the value is empty or does not start with a number.
int32_t get_int(std::string_view path, std::string_view section, std::string_view key, int32_t default_value);

// GetPrivateProfileString: copies the value (or default_value, trailing spaces removed, when
// the key is missing) into out, cut to capacity - 1 characters and always zero-terminated
// when capacity > 0. Returns the number of characters copied, without the terminator.
uint32_t get_string(std::string_view path, std::string_view section, std::string_view key,
                    std::string_view default_value, char* out, uint32_t capacity);

// Section names in file order (duplicates included, as written between the brackets).
std::vector<std::string> sections(std::string_view path);
// Key names of the first matching section in file order; empty when there is none.
std::vector<std::string> keys(std::string_view path, std::string_view section);

// WritePrivateProfileString(section, key, value). False on an I/O error, and for names and
// values that cannot be stored as one line (a line break anywhere, a key containing '=' or
// starting with '[' or ';', an empty section or key name).
bool write_string(std::string_view path, std::string_view section, std::string_view key, std::string_view value);

// Many key writes, in order, on one reading of the file, which is then replaced once: the file
// ends byte for byte as after write_string for each entry in turn. An entry write_string would
// refuse is left out and makes the result false; an I/O error gives false.
struct KeyValue {
    std::string section;
    std::string key;
    std::string value;
};
bool write_strings(std::string_view path, std::span<const KeyValue> entries);
// WritePrivateProfileString(section, key, NULL): removes the first matching key line. True
// when the key is gone afterwards (also when it was never there; no file is created).
bool delete_key(std::string_view path, std::string_view section, std::string_view key);
// WritePrivateProfileString(section, NULL, NULL): removes the first matching section, its
// header and every line up to the next section.
bool delete_section(std::string_view path, std::string_view section);

}  // namespace mh::platform::ini
