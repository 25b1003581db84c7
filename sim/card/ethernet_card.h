// A simulated card attached over Ethernet: the card's command side behind the controller
// simulator's link framing (Modbus-RTU function 70 on TCP, card port 5064). Every payload but
// the link heartbeat (command 0) is a card request packet and gets the card's reply packet.
#pragma once

#include <cstdint>
#include <string>

#include "card/firmware_model.h"
#include "controller/controller_sim.h"

namespace mh::sim {

class SimEthernetCard {
public:
    SimEthernetCard();
    SimEthernetCard(const SimEthernetCard&) = delete;
    SimEthernetCard& operator=(const SimEthernetCard&) = delete;

    // Listens on ip:port; false when the address cannot be bound.
    bool listen(const std::string& ip, uint16_t port = kCardPort);
    CardFirmwareModel& firmware() { return firmware_; }
    // The link side, for link faults and the frame recorder.
    ControllerSim& link() { return link_; }

private:
    CardFirmwareModel firmware_;
    ControllerSim link_;  // declared last: its threads stop before the model goes away
};

}  // namespace mh::sim
