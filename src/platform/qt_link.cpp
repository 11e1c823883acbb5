#include "qt_link.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

#include "serial_port_map.h"

namespace vexal {

namespace {

// How long a write may take to leave the PC; a board line at 1200 Bd takes
// well under a second.
constexpr int FlushMs = 1000;

// Writes every byte and gives them a moment to leave the PC. False when the
// device took fewer than all of them.
bool writeAndFlush(QIODevice& device, std::string_view bytes) {
    if (device.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        return false;
    }
    QElapsedTimer t;
    t.start();
    while (device.bytesToWrite() > 0 && t.elapsed() < FlushMs) device.waitForBytesWritten(50);
    return true;
}

// Everything the device holds, as bytes.
std::string readAllBytes(QIODevice& device) {
    const QByteArray bytes = device.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QSerialPort::Parity parityOf(char p) {
    switch (p) {
        case 'E':
            return QSerialPort::EvenParity;
        case 'O':
            return QSerialPort::OddParity;
        case 'M':
            return QSerialPort::MarkParity;
        case 'S':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stopBitsOf(const std::string& s) {
    if (s == "2") return QSerialPort::TwoStop;
    if (s == "1.5") return QSerialPort::OneAndHalfStop;
    return QSerialPort::OneStop;
}

// What a TCP connection's socket state means to the program: not connected
// and not closed by us is a failure (refused, timed out or dropped).
LinkState socketLinkState(const QTcpSocket& socket, bool active) {
    switch (socket.state()) {
        case QAbstractSocket::ConnectedState:
            return LinkState::Open;
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState:
            return LinkState::Connecting;
        case QAbstractSocket::UnconnectedState:
            return active ? LinkState::Error : LinkState::Closed;
        default:
            return LinkState::Error;
    }
}

}  // namespace

// ---- Serial port ----

QtSerialLink::QtSerialLink(const SerialPortMap& ports) : ports_(ports) {}

bool QtSerialLink::openSerial(const SerialSettings& s) {
    error_.clear();
    if (port_.isOpen()) port_.close();
    const std::string device = ports_.deviceFor(s.port);
    device_ = device;
    port_.setPortName(QString::fromStdString(device));
    if (!port_.open(QIODevice::ReadWrite)) {
        // The operator is told which device the name opens and why it would not.
        error_ = "Cannot open " + device + " (" + port_.errorString().toStdString() + ")";
        if (port_.error() == QSerialPort::PermissionError)
            error_ += ": the user running Vexal must be in the group that owns the port (\"dialout\")";
        else if (port_.error() == QSerialPort::DeviceNotFoundError)
            error_ += ": no such device on this PC";
        error_ += " ";
        return false;
    }
    const bool ok = port_.setBaudRate(s.baud) && port_.setParity(parityOf(s.parity)) &&
                    port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) &&
                    port_.setStopBits(stopBitsOf(s.stopBits)) && port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        error_ = port_.errorString().toStdString();
        port_.close();
        return false;
    }
    port_.clearError();
    countsKnown_ = false;
    takeLineError();
    return true;
}

void QtSerialLink::connectTcp(const std::string&, int) {
    error_ = "not a TCP link";
}

LinkState QtSerialLink::state() const {
    if (!port_.isOpen()) return LinkState::Closed;
    switch (port_.error()) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:
            return LinkState::Open;
        default:
            return LinkState::Error;
    }
}

bool QtSerialLink::write(std::string_view bytes) {
    if (!port_.isOpen()) return false;
    if (!writeAndFlush(port_, bytes)) return false;
    return state() != LinkState::Error;
}

std::string QtSerialLink::read() {
    if (!port_.isOpen()) return {};
    if (port_.bytesAvailable() == 0) port_.waitForReadyRead(0);
    return readAllBytes(port_);
}

bool QtSerialLink::waitForBytes(int timeoutMs) {
    if (!port_.isOpen()) return false;
    if (port_.bytesAvailable() > 0) return true;
    return port_.waitForReadyRead(std::max(timeoutMs, 0));
}

void QtSerialLink::close() {
    if (port_.isOpen()) port_.close();
    port_.clearError();
}

std::string QtSerialLink::errorText() const {
    if (!error_.empty()) return error_;
    // The device the port's name was mapped to, so the operator can tell
    // which plug it is.
    const std::string& device = device_;
    const std::string why = port_.errorString().toStdString();
    return device.empty() ? why : device + ": " + why;
}

int QtSerialLink::takeLineError() {
#if defined(__linux__)
    if (!port_.isOpen()) {
        countsKnown_ = false;
        return LineEvent::None;
    }
    serial_icounter_struct counts{};
    if (::ioctl(static_cast<int>(port_.handle()), TIOCGICOUNT, &counts) != 0) return LineEvent::None;
    const std::array<int, 5> now{counts.brk, counts.frame, counts.overrun, counts.buf_overrun, counts.parity};
    const std::array<int, 5> before = lineCounts_;
    const bool known = countsKnown_;
    lineCounts_ = now;
    countsKnown_ = true;
    // Errors from before the port was opened for this run are not this run's.
    if (!known) return LineEvent::None;
    static constexpr std::array<int, 5> events{LineEvent::Break, LineEvent::Framing, LineEvent::Overrun,
                                               LineEvent::ReceiveOverflow, LineEvent::Parity};
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != before[i]) return events[i];
#endif
    return LineEvent::None;
}

// ---- TCP connection to a timer ----

QtTcpLink::QtTcpLink() = default;

bool QtTcpLink::openSerial(const SerialSettings&) {
    return false;
}

void QtTcpLink::connectTcp(const std::string& host, int port) {
    socket_.abort();
    active_ = true;
    peer_ = host + ":" + std::to_string(port);
    socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

LinkState QtTcpLink::state() const {
    return socketLinkState(socket_, active_);
}

bool QtTcpLink::write(std::string_view bytes) {
    if (socket_.state() != QAbstractSocket::ConnectedState) return false;
    return writeAndFlush(socket_, bytes);
}

std::string QtTcpLink::read() {
    if (socket_.bytesAvailable() == 0 && socket_.state() == QAbstractSocket::ConnectedState) {
        socket_.waitForReadyRead(0);
    }
    return readAllBytes(socket_);
}

bool QtTcpLink::waitForBytes(int timeoutMs) {
    if (socket_.bytesAvailable() > 0) return true;
    const auto st = socket_.state();
    if (st == QAbstractSocket::ConnectingState || st == QAbstractSocket::HostLookupState) {
        // A timed-out wait would give up the connection itself: let the
        // event loop carry it on and only rest a moment here.
        QThread::msleep(static_cast<unsigned long>(std::clamp(timeoutMs, 0, 5)));
        return false;
    }
    if (st != QAbstractSocket::ConnectedState) return false;
    return socket_.waitForReadyRead(std::max(timeoutMs, 0));
}

void QtTcpLink::close() {
    active_ = false;
    socket_.abort();
}

std::string QtTcpLink::errorText() const {
    return socket_.errorString().toStdString();
}

// ---- Live-results link ----

QtLiveLink::QtLiveLink() {
    socket_.setReadBufferSize(ReadBound);
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { dropReceived(); });
}

void QtLiveLink::dropReceived() const {
    // Read through the socket's own buffer, which lets it take more from
    // the system once it has room again.
    // The last read, on an empty buffer, is the one that does that.
    char scratch[4096];
    for (int reads = 0; reads < 64; ++reads)
        if (socket_.read(scratch, sizeof scratch) <= 0) break;
}

bool QtLiveLink::openSerial(const SerialSettings&) {
    return false;
}

void QtLiveLink::connectTcp(const std::string& host, int port) {
    socket_.abort();
    active_ = true;
    peer_ = host + ":" + std::to_string(port);
    overrun_ = false;
    socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

LinkState QtLiveLink::state() const {
    const LinkState state = socketLinkState(socket_, active_);
    return state == LinkState::Open && overrun_ ? LinkState::Error : state;
}

bool QtLiveLink::write(std::string_view bytes) {
    if (socket_.state() != QAbstractSocket::ConnectedState || overrun_) return false;
    dropReceived();
    const auto size = static_cast<qint64>(bytes.size());
    if (socket_.bytesToWrite() + size > QueueBound) {
        // The manager takes nothing any more: the link has failed.
        overrun_ = true;
        return false;
    }
    if (socket_.write(bytes.data(), size) != size) return false;
    // Hands what the system takes now; the rest leaves as the events run.
    socket_.flush();
    return true;
}

std::string QtLiveLink::read() {
    dropReceived();
    return {};
}

bool QtLiveLink::waitForBytes(int timeoutMs) {
    // Nothing is ever waited for on this link but the connection: a short rest.
    QThread::msleep(static_cast<unsigned long>(std::clamp(timeoutMs, 0, 5)));
    dropReceived();
    return false;
}

void QtLiveLink::close() {
    active_ = false;
    overrun_ = false;
    socket_.abort();
}

std::string QtLiveLink::errorText() const {
    if (overrun_) return "The live-timing manager takes no more frames.";
    return socket_.errorString().toStdString();
}

}  // namespace vexal
