/*
 * Models the program side of a controller: run states, BASIC commands and a store of G-code files
 * edited line by line. Requests go through one command table whose dispatcher takes the mutex and
 * then calls the matching State handler. Files are kept in a map ordered by name, and line edits
 * apply to the current file, which creating a file or the set-current command selects. A listing
 * cursor lives on between requests, so handlers that remove files also reset it. The direct
 * methods take the same mutex to set up answers and inspect results.
 */
#include "controller/program_model.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "command_table.h"
#include "controller/le_bytes.h"

namespace mh::sim {

namespace {
constexpr uint16_t kFirstFile = 0;
constexpr uint16_t kNextFile = 0xFFFF;
constexpr uint16_t kCurrentFile = 0xFFFE;
constexpr size_t kMaxFiles = 64;
constexpr size_t kMaxFileBytes = 1 << 20;

struct GcodeFile {
    int32_t id = 0;
    bool saved = false;
    std::vector<std::string> lines;  // raw bytes of each line
};

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
}  // namespace

struct ProgramModel::State {
    mutable std::mutex mutex;
    // Kinds 0 to 2 can be read by command, but commands change only 0 and 1; kind 2 moves only
    // through set_state().
    uint8_t states[3] = {};
    std::string command_answer = "OK";
    std::vector<std::string> command_lines;
    std::map<std::string, GcodeFile> files;
    std::string current;
    // Counts up for each created or copied file and is not reset by clear, so the id of a deleted
    // file is not handed out again.
    int32_t next_id = 1;
    // Erasing a map entry invalidates iterators to it, so this goes back to end() whenever files
    // are removed. Inserting leaves it valid, which is why create does not touch it. It must be
    // declared after files, whose end() initializes it.
    std::map<std::string, GcodeFile>::iterator listing = files.end();

    // The current file is remembered by name and looked up on each use. Once that file is deleted
    // the result is null, which the line handlers answer with kNoSuchProgram, and no stale pointer
    // can remain.
    GcodeFile* current_file() {
        auto it = files.find(current);
        return it == files.end() ? nullptr : &it->second;
    }
    // "a>b" split at its first '>'.
    static bool split(const std::string& text, std::string& a, std::string& b) {
        // "a>b>c" gives "a" and "b>c". A missing '>' or an empty side makes the split fail.
        const auto at = text.find('>');
        if (at == std::string::npos) return false;
        a = text.substr(0, at);
        b = text.substr(at + 1);
        return !a.empty() && !b.empty();
    }

    // ---- command handlers (the table in the constructor names their ids); the lock is held ----

    Reply program_state(const Request& req) {
        ArgReader a(req.args());
        const uint8_t kind = a.u8();
        if (!a.ok() || kind > 2) return Reply::status(kNoSuchProgram);
        return Reply::ok({states[kind]});
    }
    // Shared by pause, stop and start, which differ only in the state they set. The earlier state
    // is not checked, so pausing a stopped program succeeds.
    Reply change(const Request& req, uint8_t to) {
        ArgReader a(req.args());
        const uint8_t kind = a.u8();
        if (!a.ok() || kind > 1) return Reply::status(kNoSuchProgram);
        states[kind] = to;
        return Reply::ok();
    }
    Reply basic_run(const Request&) {
        states[0] = kProgramRunning;
        return Reply::ok();
    }
    Reply pause(const Request& req) { return change(req, kProgramPaused); }
    Reply stop(const Request& req) { return change(req, kProgramStopped); }
    Reply start(const Request& req) { return change(req, kProgramRunning); }
    // Acknowledges the step without changing a run state or moving through any lines.
    Reply step(const Request&) { return Reply::ok(); }

    Reply basic_command(const Request& req) {
        ArgReader a(req.args());
        // The text is only recorded for commands() and not executed; the answer is whatever
        // set_command_answer() last set, "OK" at first.
        command_lines.push_back(a.text());
        return Reply::ok(bytes_of(command_answer));
    }

    Reply lookup(const Request& req) {
        ArgReader a(req.args());
        auto it = files.find(a.rest_text());
        std::vector<uint8_t> data;
        // A name that is not found is no failure here: the reply is still ok and carries id -1,
        // sent as the bytes FF FF FF FF.
        put_le(data, static_cast<uint32_t>(it == files.end() ? -1 : it->second.id), 4);
        return Reply::ok(std::move(data));
    }

    Reply listing_reply(const Request& req) {
        ArgReader a(req.args());
        // Selector 0 restarts the listing and 0xFFFF moves it one file on. 0xFFFE answers the
        // current file and leaves the cursor alone, so it can be asked in the middle of a listing.
        const uint16_t selector = a.u16();
        std::map<std::string, GcodeFile>::iterator it;
        if (selector == kFirstFile) {
            it = listing = files.begin();
        } else if (selector == kNextFile) {
            // Incrementing end() is undefined, so a finished listing stays there, and each further
            // next request is refused until the listing restarts.
            if (listing != files.end()) ++listing;
            it = listing;
        } else if (selector == kCurrentFile) {
            it = files.find(current);
        } else {
            return Reply::status(kNoSuchProgram);
        }
        if (it == files.end()) return Reply::status(kNoSuchProgram);
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint32_t>(it->second.id), 4);
        data.insert(data.end(), it->first.begin(), it->first.end());
        return Reply::ok(std::move(data));
    }

    Reply delete_program(const Request& req) {
        ArgReader a(req.args());
        std::string name = a.rest_text();
        // An empty name (a lone zero byte) deletes the BASIC program.
        if (name.empty() || name == std::string(1, '\0')) return Reply::ok();
        if (files.erase(name) == 0) return Reply::status(kNoSuchProgram);
        listing = files.end();
        return Reply::ok();
    }

    Reply clear(const Request&) {
        files.clear();
        listing = files.end();
        current.clear();
        return Reply::ok();
    }

    Reply set_current(const Request& req) {
        ArgReader a(req.args());
        const std::string name = a.rest_text();
        if (!files.count(name)) return Reply::status(kNoSuchProgram);
        current = name;
        return Reply::ok();
    }

    Reply file_profile(const Request&) {
        std::vector<uint8_t> data;
        put_le(data, 3, 4);
        put_le(data, kMaxFiles, 4);
        put_le(data, kMaxFileBytes, 4);
        // The last word counts only files marked by the save command; created files begin unsaved.
        put_le(data,
               static_cast<uint64_t>(
                   std::count_if(files.begin(), files.end(), [](const auto& f) { return f.second.saved; })),
               4);
        return Reply::ok(std::move(data));
    }

    // Line edits on the current file; line numbers count from 0.
    Reply line_words(const Request& req, bool insert) {
        ArgReader a(req.args());
        const uint32_t line = static_cast<uint32_t>(a.le(4));
        // Takes whole 4-byte words only: with 10 bytes left, 8 are used and the last 2 ignored.
        // Zero padding inside those words becomes part of the stored line.
        const auto words = a.bytes(a.remaining() / 4 * 4);
        GcodeFile* f = current_file();
        if (f == nullptr || !a.ok()) return Reply::status(kNoSuchProgram);
        std::string text(words.begin(), words.end());
        if (insert) {
            // Inserting at the line count appends, while modifying needs an existing line. With 3
            // lines, insert accepts 0 to 3 and modify 0 to 2.
            if (line > f->lines.size()) return Reply::status(kNoSuchProgram);
            f->lines.insert(f->lines.begin() + line, std::move(text));
        } else {
            if (line >= f->lines.size()) return Reply::status(kNoSuchProgram);
            f->lines[line] = std::move(text);
        }
        return Reply::ok();
    }
    Reply insert_words(const Request& req) { return line_words(req, true); }
    Reply modify_words(const Request& req) { return line_words(req, false); }

    Reply modify_text(const Request& req) {
        ArgReader a(req.args());
        const uint32_t line = static_cast<uint32_t>(a.le(4));
        std::string text = a.text();
        GcodeFile* f = current_file();
        if (f == nullptr || !a.ok() || line >= f->lines.size()) return Reply::status(kNoSuchProgram);
        f->lines[line] = std::move(text);
        return Reply::ok();
    }

    Reply delete_line(const Request& req) {
        ArgReader a(req.args());
        const int32_t line = a.i32();
        GcodeFile* f = current_file();
        // The sign is tested first because a negative number turns into a huge one in the cast to
        // size_t.
        if (f == nullptr || line < 0 || static_cast<size_t>(line) >= f->lines.size())
            return Reply::status(kNoSuchProgram);
        f->lines.erase(f->lines.begin() + line);
        return Reply::ok();
    }

    Reply get_line(const Request& req) {
        ArgReader a(req.args());
        const uint16_t line = a.u16();
        GcodeFile* f = current_file();
        if (f == nullptr || line >= f->lines.size()) return Reply::status(kNoSuchProgram);
        return Reply::ok(bytes_of(f->lines[line]));
    }

    Reply get_words(const Request& req) {
        ArgReader a(req.args());
        const int32_t line = a.i32();
        GcodeFile* f = current_file();
        if (f == nullptr || line < 0 || static_cast<size_t>(line) >= f->lines.size())
            return Reply::status(kNoSuchProgram);
        const std::string& text = f->lines[static_cast<size_t>(line)];
        std::vector<uint8_t> data;
        // The length is rounded up to words and the rest filled with zeros. A 5-byte line gives a
        // count of 2 and 4 + 8 = 12 bytes in all, the last 3 of them zero.
        put_le(data, (text.size() + 3) / 4, 4);
        data.insert(data.end(), text.begin(), text.end());
        data.resize(4 + (text.size() + 3) / 4 * 4, 0);
        return Reply::ok(std::move(data));
    }

    Reply create(const Request& req) {
        ArgReader a(req.args());
        const std::string name = a.text();
        // An existing name is refused rather than overwritten, so its lines and id are kept.
        if (!a.ok() || name.empty() || files.count(name)) return Reply::status(kNoSuchProgram);
        files[name] = GcodeFile{next_id++, false, {}};
        current = name;
        return Reply::ok();
    }

    Reply save(const Request& req) {
        ArgReader a(req.args());
        auto it = files.find(a.text());
        if (it == files.end()) return Reply::status(kNoSuchProgram);
        it->second.saved = true;
        return Reply::ok();
    }

    Reply copy_or_rename(const Request& req, bool rename) {
        ArgReader a(req.args());
        std::string from, to;
        if (!split(a.text(), from, to) || !files.count(from) || files.count(to)) return Reply::status(kNoSuchProgram);
        // A full copy, lines and saved flag included, taken before the erase below destroys the
        // source entry.
        GcodeFile f = files[from];
        if (rename) {
            files.erase(from);
            // A rename keeps the id and takes the current selection along; a copy gets a fresh id
            // and leaves the selection where it was.
            if (current == from) current = to;
        } else {
            f.id = next_id++;
        }
        files[to] = std::move(f);
        // A rename erased the entry the cursor may have pointed to, so a listing in progress has
        // to start again.
        listing = files.end();
        return Reply::ok();
    }
    Reply copy(const Request& req) { return copy_or_rename(req, false); }
    Reply rename(const Request& req) { return copy_or_rename(req, true); }

    Reply delete_id(const Request& req) {
        ArgReader a(req.args());
        const int32_t id = a.i32();
        // The map is keyed by name, so finding an id means scanning all files. Ids are handed out
        // once each, so at most one file goes.
        const auto n = std::erase_if(files, [id](const auto& f) { return f.second.id == id; });
        listing = files.end();
        return n == 0 ? Reply::status(kNoSuchProgram) : Reply::ok();
    }

    Reply file_at(const Request& req) {
        ArgReader a(req.args());
        const uint16_t index = a.u16();
        if (index >= files.size()) return Reply::status(kNoSuchProgram);
        // The index counts in name order, so adding or deleting a file can shift the index of
        // those after it.
        auto it = std::next(files.begin(), index);
        return Reply::ok(bytes_of(it->first));
    }

    Reply file_by_id(const Request& req) {
        ArgReader a(req.args());
        // The request carries the id as one byte, so only files with ids up to 255 can be found
        // this way.
        const uint8_t id = a.u8();
        auto it = std::find_if(files.begin(), files.end(), [id](const auto& f) { return f.second.id == id; });
        if (it == files.end()) return Reply::status(kNoSuchProgram);
        std::vector<uint8_t> words;
        put_le(words, it->second.lines.size(), 4);
        put_le(words, static_cast<uint32_t>(it->second.id), 4);
        words.insert(words.end(), it->first.begin(), it->first.end());
        // Adding 4 before rounding down leaves at least one zero after the name. "ab" makes 8 + 2
        // = 10 bytes, padded to 12; a 4-letter name makes 12 and grows to 16.
        words.resize((words.size() + 4) / 4 * 4, 0);  // the name's terminator and padding
        std::vector<uint8_t> data;
        // The leading count covers the words after it and not itself: 3 for the 12 bytes of "ab".
        put_le(data, words.size() / 4, 4);
        data.insert(data.end(), words.begin(), words.end());
        return Reply::ok(std::move(data));
    }

    Reply file_by_name(const Request& req) {
        ArgReader a(req.args());
        auto it = files.find(a.text());
        if (it == files.end()) return Reply::status(kNoSuchProgram);
        size_t bytes = 0;
        // Sums the stored bytes of the lines alone; no line ends are counted.
        for (const auto& l : it->second.lines) bytes += l.size();
        std::vector<uint8_t> data;
        put_le(data, static_cast<uint32_t>(it->second.id), 4);
        put_le(data, bytes, 4);
        put_le(data, it->second.lines.size(), 4);
        return Reply::ok(std::move(data));
    }
};

ProgramModel::ProgramModel(ControllerSim& sim) : state_(std::make_shared<State>()) {
    using Handler = Reply (State::*)(const Request&);
    static constexpr CommandRow<Handler> kCommands[] = {
        {kCmdProgramState, &State::program_state},
        {kCmdBasicRun, &State::basic_run},
        {kCmdProgramPause, &State::pause},
        {kCmdProgramStop, &State::stop},
        {kCmdProgramStart, &State::start},
        {kCmdGcodeLookup, &State::lookup},
        {kCmdGcodeListing, &State::listing_reply},
        {kCmdProgramDelete, &State::delete_program},
        {kCmdGcodeClear, &State::clear},
        {kCmdBasicCommand, &State::basic_command},
        {kCmdBasicStepOver, &State::step},
        {kCmdBasicStepRun, &State::step},
        {kCmdGcodeSetCurrent, &State::set_current},
        {kCmdGcodeFileProfile, &State::file_profile},
        {kCmdGcodeInsertWords, &State::insert_words},
        {kCmdGcodeModifyText, &State::modify_text},
        {kCmdGcodeModifyWords, &State::modify_words},
        {kCmdGcodeDeleteLine, &State::delete_line},
        {kCmdGcodeGetLine, &State::get_line},
        {kCmdGcodeGetWords, &State::get_words},
        {kCmdGcodeCreate, &State::create},
        {kCmdGcodeSave, &State::save},
        {kCmdGcodeCopy, &State::copy},
        {kCmdGcodeDeleteId, &State::delete_id},
        {kCmdGcodeFileAt, &State::file_at},
        {kCmdGcodeFileById, &State::file_by_id},
        {kCmdGcodeFileByName, &State::file_by_name},
        {kCmdGcodeRename, &State::rename},
    };
    static_assert(command_ids_unique(kCommands));
    auto s = state_;
    register_commands(sim, kCommands, [s](Handler h, const Request& r) {
        // The lock is taken here once for every command. Handlers must not lock again or call the
        // public methods, since std::mutex is not recursive and the thread would block on itself.
        std::lock_guard lock(s->mutex);
        return ((*s).*h)(r);
    });
}

uint8_t ProgramModel::state(uint8_t kind) const {
    std::lock_guard lock(state_->mutex);
    // An unknown kind reads as 0 here, while the command refuses it.
    return kind < 3 ? state_->states[kind] : 0;
}

void ProgramModel::set_state(uint8_t kind, uint8_t value) {
    std::lock_guard lock(state_->mutex);
    if (kind < 3) state_->states[kind] = value;
}

void ProgramModel::set_command_answer(std::string answer) {
    std::lock_guard lock(state_->mutex);
    state_->command_answer = std::move(answer);
}

std::vector<std::string> ProgramModel::commands() const {
    std::lock_guard lock(state_->mutex);
    return state_->command_lines;
}

std::vector<std::string> ProgramModel::gcode_files() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (const auto& f : state_->files) out.push_back(f.first);
    return out;
}

std::optional<std::vector<std::string>> ProgramModel::gcode_lines(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->files.find(name);
    // An absent result means there is no such file; a file without lines gives an empty list.
    if (it == state_->files.end()) return std::nullopt;
    return it->second.lines;
}

std::string ProgramModel::current_file() const {
    std::lock_guard lock(state_->mutex);
    // The name is returned as kept, and it can outlive its file: delete leaves it set, while clear
    // empties it.
    return state_->current;
}

}  // namespace mh::sim
