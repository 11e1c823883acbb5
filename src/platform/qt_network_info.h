#pragma once
// The PC's own IPv4 address from its network interfaces: the first address
// of an interface that is up, running and not the loopback.

#include "devices/setup_ports.h"

namespace vexal {

class QtNetworkInfo : public NetworkInfo {
public:
    std::string localAddress() override;
};

}  // namespace vexal
