/*
 * Walks the interfaces in the order Qt lists them, so with several networks connected that order
 * decides which address is returned.
 */
#include "qt_network_info.h"

#include <QNetworkInterface>

namespace vexal {

std::string QtNetworkInfo::localAddress() {
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback()) return ip.toString().toStdString();
        }
    }
    // Empty when no interface qualifies, as when the running ones hold only IPv6 addresses.
    return {};
}

}  // namespace vexal
