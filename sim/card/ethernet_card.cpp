#include "card/ethernet_card.h"

namespace mh::sim {

SimEthernetCard::SimEthernetCard() {
    link_.attach_card_firmware([this](std::span<const uint8_t> packet) {
        std::optional<std::vector<uint8_t>> reply = firmware_.handle_relayed(packet);
        return reply ? std::move(*reply) : std::vector<uint8_t>{};
    });
}

bool SimEthernetCard::listen(const std::string& ip, uint16_t port) { return link_.listen_tcp(ip, port); }

}  // namespace mh::sim
