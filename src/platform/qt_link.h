#pragma once
// The Link port over Qt: a serial port (QSerialPort) and the program's TCP
// connection to a timer (QTcpSocket, the program being the client). Reads
// and waits poll the device directly, so the device layer's waits need not
// run the event loop.

#include <QSerialPort>
#include <QTcpSocket>
#include <array>
#include <memory>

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
    std::string deviceName() const override { return device_; }
    // From the driver's counts of line errors (Linux); none elsewhere.
    int takeLineError() override;

private:
    const SerialPortMap& ports_;
    mutable QSerialPort port_;
    std::string device_;  // the device the port's COM name opened
    std::string error_;
    // The driver's error counts when last looked at: break, framing,
    // overrun, receive overflow, parity.
    std::array<int, 5> lineCounts_{};
    bool countsKnown_ = false;
};

// Makes the program's links: serial ports, whose COM names the port map
// turns into devices, and TCP connections.
class LinkMaker {
public:
    virtual ~LinkMaker() = default;
    virtual std::unique_ptr<Link> serialLink(const SerialPortMap& ports) = 0;
    virtual std::unique_ptr<Link> tcpLink() = 0;
    // The live results link to the manager PC.
    virtual std::unique_ptr<Link> liveLink() = 0;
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
    // The host and port the connection was asked for.
    std::string deviceName() const override { return peer_; }
    int takeLineError() override { return LineEvent::None; }

private:
    mutable QTcpSocket socket_;
    bool active_ = false;  // a connection was asked for and not closed by us
    std::string peer_;
};

// The live-results link to the federation's manager PC. Nothing it does may
// hold up timing: a frame is queued and handed to the system without waiting
// for it to leave, and a manager that stops reading fills a bounded queue,
// after which the link counts as failed (state Error) until it is closed
// and connected afresh. What the manager sends is read and dropped as it
// comes, never more than a bounded amount held at once.
class QtLiveLink : public Link {
public:
    // Bytes that may wait to be sent; a frame that would pass it fails the link.
    static constexpr qint64 QueueBound = 256 * 1024;
    // Bytes read from the manager at most held before they are dropped.
    static constexpr qint64 ReadBound = 16 * 1024;

    QtLiveLink();

    bool openSerial(const SerialSettings& settings) override;
    void connectTcp(const std::string& host, int port) override;
    LinkState state() const override;
    bool write(std::string_view bytes) override;
    // Drops what the manager sent; the link carries nothing to read.
    std::string read() override;
    bool waitForBytes(int timeoutMs) override;
    void close() override;
    std::string errorText() const override;
    // The manager's host and port the connection was asked for.
    std::string deviceName() const override { return peer_; }
    int takeLineError() override { return LineEvent::None; }

private:
    void dropReceived() const;

    mutable QTcpSocket socket_;
    std::string peer_;
    bool active_ = false;   // a connection was asked for and not closed by us
    bool overrun_ = false;  // the manager stopped taking frames
};

// The program's links over Qt.
class QtLinkMaker : public LinkMaker {
public:
    std::unique_ptr<Link> serialLink(const SerialPortMap& ports) override {
        return std::make_unique<QtSerialLink>(ports);
    }
    std::unique_ptr<Link> tcpLink() override { return std::make_unique<QtTcpLink>(); }
    std::unique_ptr<Link> liveLink() override { return std::make_unique<QtLiveLink>(); }
};

}  // namespace vexal
