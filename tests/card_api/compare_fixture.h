// The card front end's compare tests: a simulated card with its compare and IO models attached,
// the card mutex opened, and a probe that records, for every request the compare model takes,
// whether the card mutex was held then (looked at from another thread).
#pragma once

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "card/compare_model.h"
#include "card/io_model.h"
#include "card_access/card_attach.h"
#include "front_fixture.h"
#include "motionhost/kar.h"

namespace mh::test {

class CompareFront : public FrontCardTest {
protected:
    void SetUp() override {
        FrontCardTest::SetUp();
        io_.attach(firmware());
        compare_.attach(firmware(), params_, axes_.get(), &io_);
        card::g_hCardMutex = card::card_mutex_open();
        ASSERT_NE(card::g_hCardMutex, 0u);
    }
    void TearDown() override {
        compare_.set_observer({});
        FrontCardTest::TearDown();
    }
    void newer() {
        make_newer();
        compare_.set_width(sim::AxisWidth::kThousandths64);
    }
    void platform() {
        make_platform();
        compare_.set_width(sim::AxisWidth::kUnits64);
    }
    std::vector<std::vector<uint8_t>> sent(uint16_t command) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : requests())
            if (r.command == command) out.push_back(r.bytes);
        return out;
    }
    bool logged(const std::string& text) {
        for (const std::string& l : output_.normalised())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // Whether a thread other than the caller holds the card mutex now.
    static bool mutex_held_elsewhere() {
        return std::async(std::launch::async,
                          [] {
                              if (card::card_mutex_lock(card::g_hCardMutex, 0) != 0) return true;
                              card::card_mutex_unlock(card::g_hCardMutex);
                              return false;
                          })
            .get();
    }
    // Counts the requests of `command` and those that found the mutex held.
    struct Probe {
        std::atomic<int> seen{0};
        std::atomic<int> held{0};
    };
    void probe(Probe& p, uint16_t command) {
        compare_.set_observer([&p, command](uint16_t id) {
            if (id != command) return;
            ++p.seen;
            if (mutex_held_elsewhere()) ++p.held;
        });
    }

    sim::IoModel io_;
    sim::CompareModel compare_;
};

}  // namespace mh::test
