#pragma once
// The Link port over Qt: a serial port (QSerialPort) and the program's TCP
// connection to a timer (QTcpSocket, the program being the client). Reads
// and waits poll the device directly, so the device layer's waits need not
// run the event loop.

#include <QSerialPort>
#include <QTcpSocket>

#include "devices/link.h"

namespace vexal {

class SerialPortMap;

class QtSerialLink : public Link {
public:
    explicit QtSerialLink(const SerialPortMap& ports);

    bool openSerial(const SerialSettings& settings) override;
    void connectTcp(const std::string& host, int port) override;
    LinkState state() const override;
    bool write(std::string_view bytes) override;
    std::string read() override;
    bool waitForBytes(int timeoutMs) override;
    void close() override;
    std::string errorText() const override;

private:
    const SerialPortMap& ports_;
    mutable QSerialPort port_;
    std::string error_;
};

class QtTcpLink : public Link {
public:
    QtTcpLink();

    bool openSerial(const SerialSettings& settings) override;
    void connectTcp(const std::string& host, int port) override;
    LinkState state() const override;
    bool write(std::string_view bytes) override;
    std::string read() override;
    bool waitForBytes(int timeoutMs) override;
    void close() override;
    std::string errorText() const override;

private:
    mutable QTcpSocket socket_;
    bool active_ = false;  // a connection was asked for and not closed by us
};

}  // namespace vexal
