#include "platform/ini.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/files.h"

namespace mh::platform::ini {

namespace {

// Profile files are small; anything larger is not one.
constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;

// GetPrivateProfileInt reads the value through a 30-character buffer.
constexpr size_t kIntTextLimit = 29;

enum class Kind { Other, Blank, Comment, Section, Entry };

struct Line {
    size_t start = 0;     // first byte of the line
    size_t text_end = 0;  // first byte of the line end ("\n" or "\r\n"), or end of file
    size_t end = 0;       // first byte of the next line
    Kind kind = Kind::Other;
    std::string_view name;   // section name, or key name of an entry
    std::string_view value;  // entry value (trimmed)
    bool has_value = false;  // entry has an '='
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::vector<Line> parse(std::string_view content) {
    std::vector<Line> lines;
    size_t pos = 0;
    // A UTF-8 byte order mark stays in the file but is not part of the first line.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < content.size()) {
        Line line;
        line.start = pos;
        const size_t nl = content.find('\n', pos);
        line.end = nl == std::string_view::npos ? content.size() : nl + 1;
        line.text_end = nl == std::string_view::npos ? content.size() : nl;
        if (line.text_end > line.start && content[line.text_end - 1] == '\r' && nl != std::string_view::npos)
            --line.text_end;
        pos = line.end;

        const std::string_view text = trim(content.substr(line.start, line.text_end - line.start));
        if (text.empty()) {
            line.kind = Kind::Blank;
        } else if (text.front() == ';') {
            line.kind = Kind::Comment;
        } else if (text.front() == '[') {
            const size_t close = text.rfind(']');
            if (close != std::string_view::npos) {
                line.kind = Kind::Section;
                line.name = text.substr(1, close - 1);
            }
        } else {
            line.kind = Kind::Entry;
            const size_t eq = text.find('=');
            if (eq == std::string_view::npos) {
                line.name = text;
            } else {
                line.name = trim(text.substr(0, eq));
                line.value = trim(text.substr(eq + 1));
                line.has_value = true;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Index of the first section header with this name, or lines.size().
size_t find_section(const std::vector<Line>& lines, std::string_view name) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && equal_nocase(lines[i].name, name)) return i;
    return lines.size();
}

// One past the last line of the section whose header is at `header`.
size_t section_end(const std::vector<Line>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Kind::Section) ++i;
    return i;
}

// Index of the first entry named `key` in the section at `header`, or lines.size().
size_t find_key(const std::vector<Line>& lines, size_t header, std::string_view key) {
    const size_t end = section_end(lines, header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::Entry && equal_nocase(lines[i].name, key)) return i;
    return lines.size();
}

// The file's content, empty for a missing file; false when it exists but cannot be read as a
// profile.
bool load(std::string_view path, std::string& content) {
    content.clear();
    if (file_size(path) < 0) return true;
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kMaxFileBytes)) return false;
    content.assign(bytes.begin(), bytes.end());
    return true;
}

std::string load_for_reading(std::string_view path) {
    std::string content;
    if (!load(path, content)) content.clear();
    return content;
}

// The value of a key as GetPrivateProfileString returns it; nullopt when missing (a key
// line without '=' counts as missing).
std::optional<std::string> lookup(std::string_view path, std::string_view section, std::string_view key) {
    section = trim(section);
    key = trim(key);
    if (section.empty() || key.empty()) return std::nullopt;
    const std::string content = load_for_reading(path);
    const std::vector<Line> lines = parse(content);
    const size_t header = find_section(lines, section);
    if (header == lines.size()) return std::nullopt;
    const size_t at = find_key(lines, header, key);
    if (at == lines.size() || !lines[at].has_value) return std::nullopt;
    std::string_view value = lines[at].value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int32_t parse_int(std::string_view text) {
    text = trim(text.substr(0, kIntTextLimit));
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint32_t result = 0;  // wraps at 32 bits as the system's conversion does
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && lower(c) >= 'a' && lower(c) <= 'f') digit = static_cast<uint32_t>(lower(c) - 'a' + 10);
        else break;
        result = result * base + digit;
    }
    if (negative) result = 0u - result;
    return static_cast<int32_t>(result);
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Profile writes are read-modify-write of the whole file: one at a time in this process.
std::mutex g_write_mutex;

}  // namespace

int32_t get_int(std::string_view path, std::string_view section, std::string_view key, int32_t default_value) {
    const std::optional<std::string> value = lookup(path, section, key);
    if (!value) return default_value;
    return parse_int(*value);
}

uint32_t get_string(std::string_view path, std::string_view section, std::string_view key,
                    std::string_view default_value, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    std::optional<std::string> value = lookup(path, section, key);
    if (!value) {
        while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
        value.emplace(default_value);
    }
    const size_t n = std::min<size_t>(value->size(), capacity - 1u);
    std::copy_n(value->data(), n, out);
    out[n] = '\0';
    return static_cast<uint32_t>(n);
}

std::vector<std::string> sections(std::string_view path) {
    const std::string content = load_for_reading(path);
    std::vector<std::string> names;
    for (const Line& line : parse(content))
        if (line.kind == Kind::Section) names.emplace_back(line.name);
    return names;
}

std::vector<std::string> keys(std::string_view path, std::string_view section) {
    section = trim(section);
    std::vector<std::string> names;
    if (section.empty()) return names;
    const std::string content = load_for_reading(path);
    const std::vector<Line> lines = parse(content);
    const size_t header = find_section(lines, section);
    if (header == lines.size()) return names;
    const size_t end = section_end(lines, header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::Entry && !lines[i].name.empty()) names.emplace_back(lines[i].name);
    return names;
}

namespace {

// WritePrivateProfileString on a file's content in memory; false (content unchanged) for a
// name or value that cannot be stored as one line.
bool set_key(std::string& content, std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    if (section.empty() || key.empty() || has_line_break(section) || has_line_break(key) || has_line_break(value) ||
        key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';')
        return false;

    // New lines follow the file's own line end; a new file gets CRLF.
    const size_t first_nl = content.find('\n');
    const std::string nl = (first_nl != std::string::npos && (first_nl == 0 || content[first_nl - 1] != '\r'))
                               ? std::string("\n")
                               : std::string("\r\n");
    // A replaced line keeps the key as the file spells it.
    const auto entry_for = [&](std::string_view name) { return std::string(name) + "=" + std::string(value); };

    const std::vector<Line> lines = parse(content);
    const size_t header = find_section(lines, section);
    if (header == lines.size()) {
        if (!content.empty() && content.back() != '\n') content += nl;
        content.append("[").append(section).append("]").append(nl).append(entry_for(key)).append(nl);
    } else if (const size_t at = find_key(lines, header, key); at != lines.size()) {
        content.replace(lines[at].start, lines[at].text_end - lines[at].start, entry_for(lines[at].name));
    } else {
        // After the last non-blank line of the section, so blank separators stay below it.
        size_t last = header;
        for (size_t i = header + 1; i < section_end(lines, header); ++i)
            if (lines[i].kind != Kind::Blank) last = i;
        std::string insert;
        if (lines[last].end == lines[last].text_end) insert += nl;  // the last line has no line end yet
        insert.append(entry_for(key)).append(nl);
        content.insert(lines[last].end, insert);
    }
    return true;
}

}  // namespace

bool write_string(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
    std::lock_guard lock(g_write_mutex);
    std::string content;
    if (!load(path, content)) return false;
    if (!set_key(content, section, key, value)) return false;
    return replace_file(path, content.data(), content.size());
}

bool write_strings(std::string_view path, std::span<const KeyValue> entries) {
    std::lock_guard lock(g_write_mutex);
    std::string content;
    if (!load(path, content)) return false;
    bool all = true;
    for (const KeyValue& e : entries) all = set_key(content, e.section, e.key, e.value) && all;
    return replace_file(path, content.data(), content.size()) && all;
}

bool delete_key(std::string_view path, std::string_view section, std::string_view key) {
    section = trim(section);
    key = trim(key);
    std::lock_guard lock(g_write_mutex);
    std::string content;
    if (!load(path, content)) return false;
    const std::vector<Line> lines = parse(content);
    const size_t header = find_section(lines, section);
    if (section.empty() || key.empty() || header == lines.size()) return true;
    const size_t at = find_key(lines, header, key);
    if (at == lines.size()) return true;
    content.erase(lines[at].start, lines[at].end - lines[at].start);
    return replace_file(path, content.data(), content.size());
}

bool delete_section(std::string_view path, std::string_view section) {
    section = trim(section);
    std::lock_guard lock(g_write_mutex);
    std::string content;
    if (!load(path, content)) return false;
    const std::vector<Line> lines = parse(content);
    const size_t header = find_section(lines, section);
    if (section.empty() || header == lines.size()) return true;
    const size_t end = section_end(lines, header);
    const size_t stop = end < lines.size() ? lines[end].start : content.size();
    content.erase(lines[header].start, stop - lines[header].start);
    return replace_file(path, content.data(), content.size());
}

}  // namespace mh::platform::ini
