// Calls made one after another in child processes started from the test program, as the tests
// over every export make them: a child works through items [pos, end) of a batch and writes a
// line as it starts an item ("start <k>") and one when the call returned; the parent reads the
// lines as they come, kills a child whose lines stand still for `stuck_sec`, and starts the next
// child after the item that failed or after the last one that returned (a child that changed its
// state ends itself with kBatchReplace).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ipc.h"
#include "platform/process.h"
#include "support/child_process.h"

namespace mh::robust {

// One case of a generated test: the exports [from, to) of one scene, named "<scene tag>_<k>".
struct BatchEntry {
    size_t scene;
    size_t from, to;
    std::string name;
};

// Every scene's exports cut into cases of at most `per_entry`; `count(scene)` is how many a scene has.
template <class Scenes, class Count>
std::vector<BatchEntry> batch_entries(const Scenes& scenes, size_t per_entry, Count count) {
    std::vector<BatchEntry> out;
    for (size_t sc = 0; sc < std::size(scenes); ++sc) {
        const size_t n = count(scenes[sc]);
        for (size_t from = 0, k = 1; from < n; from += per_entry, ++k)
            out.push_back(
                {sc, from, std::min(n, from + per_entry), std::string(scenes[sc].tag) + "_" + std::to_string(k)});
    }
    return out;
}

// 0 .. n-1, the parameters of a suite over the cases.
inline std::vector<size_t> batch_indexes(size_t n) {
    std::vector<size_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = i;
    return out;
}

// A child works in its parent's drive folder: a file a call makes under a relative name (a name
// like "c:\x" where there are no drives, a table written beside the program) stays among the
// parent's own files, which the parent removes, and never reaches the build folder another test
// program reads. (On Windows the child starts in its parent's scratch folder already.)
inline void enter_parent_drive_folder() {
#ifndef _WIN32
    const std::string folder = platform::environment_value("MOTIONHOST_DRIVE_C");
    std::error_code ec;
    if (!folder.empty()) std::filesystem::current_path(folder, ec);
#endif
}

inline constexpr int kBatchSetupFailed = 90;  // child exit code: the state could not be set up
inline constexpr int kBatchReplace = 93;      // child exit code: the state changed, go on in a fresh child

// The end of a child: its result file closed, its named objects removed; `code` to return.
inline int end_of_child(FILE* out, int code) {
    std::fclose(out);
    mh::platform::remove_named_objects_with_prefix();
    return code;
}

// Runs items [from, end) in children of `role`. `start(pos)` prepares the child's batch (its
// environment) from item pos; `read(outcomes, &lines)` reads the child's result file into
// `outcomes` (each with `returned` and `why`) and gives the item it started last and did not
// finish, or -1. `path` is that result file, removed before each child. `scene` names the state
// in a failure; `children` counts the children started.
template <class Outcome, class Start, class Read>
void run_in_children(std::vector<Outcome>& outcomes, size_t from, size_t end, const std::string& path, const char* role,
                     const char* scene, int stuck_sec, int* children, Start start, Read read) {
    size_t pos = from;
    while (pos < end) {
        std::remove(path.c_str());
        start(pos);
        ++*children;
        mh::test::ChildProcess child(role);
        size_t seen = 0;
        auto last = std::chrono::steady_clock::now();
        int32_t code = mh::test::kChildStillRunning;
        int64_t open = -1;
        while ((code = child.wait(50)) == mh::test::kChildStillRunning) {
            size_t lines = 0;
            open = read(outcomes, &lines);
            if (lines != seen) {
                seen = lines;
                last = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - last > std::chrono::seconds(stuck_sec)) {
                child.kill();
                code = child.wait(10000);
                if (open >= 0) {
                    outcomes[static_cast<size_t>(open)].why =
                        "did not return within " + std::to_string(stuck_sec) + " s";
                    outcomes[static_cast<size_t>(open)].returned = false;
                }
                break;
            }
        }
        size_t lines = 0;
        open = read(outcomes, &lines);
        if (code == kBatchSetupFailed && seen == 0 && lines == 0) {
            ADD_FAILURE() << "[" << scene << "] the state could not be set up";
            break;
        }
        size_t next = pos;
        while (next < end && outcomes[next].returned) ++next;
        const bool ended_itself = code == 0 || code == kBatchReplace;
        if (next < end && ended_itself && open < 0 && next > pos) {
            pos = next;  // the child stopped between calls: a fresh one goes on with the next
            continue;
        }
        if (next < end && outcomes[next].why.empty())
            outcomes[next].why =
                ended_itself ? "its process ended before the call returned (exit code " + std::to_string(code) + ")"
                             : "its process ended with exit code " + std::to_string(code);
        if (next < end) ++next;  // the call that failed
        pos = next;
    }
    std::remove(path.c_str());
}

}  // namespace mh::robust
