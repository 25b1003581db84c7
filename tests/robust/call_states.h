// The states the exports of the public headers are called in, shared by the tests that call
// every export: nothing open, a controller opened with tob_board_init against the controller
// simulator, a card of the newer command set on the virtual PCI bus (once with its fast reads,
// once reading every axis value by command), a card attached over Ethernet (the newest platform,
// and one of the older command set). Short link time-outs throughout, so a call that waits for an
// answer that never comes gives up soon.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "card/axis_model.h"
#include "card/personas.h"
#include "card_access/card_context.h"
#include "controller/personas.h"
#include "link/connect.h"
#include "motionhost/kar.h"
#include "motionhost/tob.h"
#include "robust/export_table.h"
#include "support/test_env.h"

namespace mh::robust {

inline constexpr uint32_t kLinkTimeoutMs = 300;
inline constexpr uint16_t kConn = 3;     // the connection the controller state opens
inline constexpr uint16_t kEthCard = 2;  // the card number the Ethernet card is attached as

enum class State { kNothingOpen, kController, kPciCard, kPciCardByCommand, kEthernetCard, kEthernetOlderCard };
inline constexpr State kAllStates[] = {State::kNothingOpen,      State::kController,   State::kPciCard,
                                       State::kPciCardByCommand, State::kEthernetCard, State::kEthernetOlderCard};

inline const char* state_name(State s) {
    switch (s) {
        case State::kNothingOpen: return "nothing open";
        case State::kController: return "controller open";
        case State::kPciCard: return "PCI card open";
        case State::kPciCardByCommand: return "PCI card open, no fast reads";
        case State::kEthernetCard: return "Ethernet card open";
        case State::kEthernetOlderCard: return "Ethernet card of the older command set open";
    }
    return "?";
}
inline bool pci_card(State s) { return s == State::kPciCard || s == State::kPciCardByCommand; }
inline bool ethernet_card(State s) { return s == State::kEthernetCard || s == State::kEthernetOlderCard; }

inline bool header_is(const ExportInfo& e, const char* h) { return std::strcmp(e.header, h) == 0; }
inline bool has_class(const ExportInfo& e, ArgClass c) {
    for (uint32_t i = 0; i < e.param_count; ++i)
        if (e.params[i].cls == c) return true;
    return false;
}

// The states an export is called in: every export with nothing open; the controller family and
// whatever takes a connection number with a controller open; the card family and whatever takes
// a card number with each kind of card open.
inline std::vector<State> states_for(const ExportInfo& e) {
    std::vector<State> out{State::kNothingOpen};
    if (header_is(e, "tob.h") || has_class(e, ArgClass::kConn)) out.push_back(State::kController);
    if (header_is(e, "kar.h") || header_is(e, "fex.h") || header_is(e, "card_models.h") ||
        has_class(e, ArgClass::kCard)) {
        for (State s : kAllStates)
            if (pci_card(s) || ethernet_card(s)) out.push_back(s);
    }
    return out;
}

inline const char* state_tag(State s) {
    switch (s) {
        case State::kNothingOpen: return "NothingOpen";
        case State::kController: return "Controller";
        case State::kPciCard: return "PciCard";
        case State::kPciCardByCommand: return "PciCardByCommand";
        case State::kEthernetCard: return "EthernetCard";
        case State::kEthernetOlderCard: return "EthernetOlderCard";
    }
    return "?";
}

struct Peers {
    std::unique_ptr<mh::sim::SimulatedController> controller;
    std::unique_ptr<mh::sim::SimPersonaCard> pci;
    std::unique_ptr<mh::sim::SimPersonaEthernetCard> ethernet;
    std::unique_ptr<mh::sim::AxisModel> axes;
};

inline mh::sim::AxisModelConfig axis_config(mh::sim::AxisWidth width) {
    mh::sim::AxisModelConfig c;
    c.width = width;
    c.axis_count = 8;
    c.done_style = mh::sim::DoneWordStyle::kWord5A5A;
    return c;
}

inline bool set_up(State s, Peers& peers) {
    tob_set_connect_timeout(kLinkTimeoutMs);
    tob_set_send_recv_timeout(kLinkTimeoutMs, kLinkTimeoutMs);
    const char* ip = mh::test::loopback_ip().c_str();
    switch (s) {
        case State::kNothingOpen: return true;
        case State::kController:
            peers.controller = std::make_unique<mh::sim::SimulatedController>();
            if (!peers.controller->sim.listen_tcp(ip, mh::sim::kControllerPort)) return false;
            if (tob_board_init(kConn, 2, ip, 0) != 0) return false;
            return tob_set_timeout(kConn, static_cast<int32_t>(kLinkTimeoutMs)) == 0;
        case State::kPciCard:
        case State::kPciCardByCommand: {
            mh::sim::Persona persona = mh::sim::newer_set_persona(0);
            if (s == State::kPciCardByCommand) {
                // The board configuration bytes offer no fast read: position, encoder, speed and
                // target by command, no status area.
                for (size_t k : {0, 1, 7, 9}) persona.identity.hardware[k] = 0;
            }
            peers.pci = std::make_unique<mh::sim::SimPersonaCard>(persona);
            peers.axes = std::make_unique<mh::sim::AxisModel>(axis_config(mh::sim::AxisWidth::kThousandths64));
            peers.axes->attach(peers.pci->firmware());
            peers.axes->use_params(&peers.pci->model().params());
            peers.axes->attach(peers.pci->pci());
            return kar_board_init() == 1;
        }
        case State::kEthernetCard:
        case State::kEthernetOlderCard:
            peers.ethernet = std::make_unique<mh::sim::SimPersonaEthernetCard>(
                s == State::kEthernetCard ? mh::sim::ethernet_persona() : mh::sim::older_set_persona(0));
            if (!peers.ethernet->listen(ip)) return false;
            peers.axes = std::make_unique<mh::sim::AxisModel>(axis_config(mh::sim::AxisWidth::kUnits64));
            peers.axes->attach(peers.ethernet->firmware());
            peers.axes->use_params(&peers.ethernet->model().params());
            return kar_board_init_eth(kEthCard, ip) == 0;
    }
    return false;
}

// The state is still what the calls are meant to meet: a call that closed the controller or the
// card (or opened something in the empty state) ends its child, so the next call gets a fresh one.
inline bool state_intact(State s) {
    const auto connection_open = [](uint16_t no) { return mh::link::g_aModbusMConnect[no].IsOpen(); };
    const auto card_open = [](uint16_t no) { return mh::card::g_aCardMain[no].m_wOpened == 1; };
    switch (s) {
        case State::kNothingOpen:
            for (uint16_t no = 0; no < mh::link::kMaxConnections; ++no)
                if (connection_open(no)) return false;
            for (uint16_t no = 0; no < mh::card::kCardCount; ++no)
                if (card_open(no)) return false;
            return true;
        case State::kController: return connection_open(kConn);
        case State::kPciCard:
        case State::kPciCardByCommand: return card_open(0);
        case State::kEthernetCard:
        case State::kEthernetOlderCard:  // attached over its own link, on the connection of its number
            return mh::card::g_aCardMain[kEthCard].m_byConnectType == mh::card::kConnectEthernet &&
                   connection_open(kEthCard);
    }
    return false;
}

// The short link time-outs again, in case a call changed them.
inline void restore_settings(State s) {
    tob_set_connect_timeout(kLinkTimeoutMs);
    tob_set_send_recv_timeout(kLinkTimeoutMs, kLinkTimeoutMs);
    if (s == State::kController) tob_set_timeout(kConn, static_cast<int32_t>(kLinkTimeoutMs));
}

// The firmware model of the state's card (null without one).
inline mh::sim::CardFirmwareModel* card_firmware(State s, Peers& peers) {
    if (pci_card(s)) return &peers.pci->firmware();
    if (ethernet_card(s)) return &peers.ethernet->firmware();
    return nullptr;
}

// Every later request answered with success and a reply long enough for any reader.
inline void accept_all(State s, Peers& peers) {
    if (s == State::kController) peers.controller->sim.set_accept_all(true);
    else if (mh::sim::CardFirmwareModel* card = card_firmware(s, peers)) card->set_accept_all(true);
}

// Forgets the requests the state's peer recorded so far.
inline void clear_requests(State s, Peers& peers) {
    if (s == State::kController) peers.controller->sim.clear_requests();
    else if (mh::sim::CardFirmwareModel* card = card_firmware(s, peers)) card->clear_requests();
}

// How many requests the state's peer recorded since the last clear (the controller's link
// heartbeats left out).
inline size_t requests_recorded(State s, Peers& peers) {
    if (s == State::kController) {
        size_t n = 0;
        for (const auto& r : peers.controller->sim.requests())
            if (r.function() != 70 || r.cmd_id() != mh::sim::kCmdHeartbeat) ++n;
        return n;
    }
    if (mh::sim::CardFirmwareModel* card = card_firmware(s, peers)) return card->request_count();
    return 0;
}

// The card number the state's calls name.
inline int64_t card_number(State s) { return ethernet_card(s) ? kEthCard : 0; }

}  // namespace mh::robust
