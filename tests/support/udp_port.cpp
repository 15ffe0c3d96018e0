// The tests' own UDP socket on the loopback address.
#include "tests/support/udp_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int boundSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

UdpPort::UdpPort() { m_fd = boundSocket(m_port); }

UdpPort::~UdpPort() {
    if (m_fd >= 0) close(m_fd);
}

void UdpPort::sendBytes(int port, const std::uint8_t* bytes, std::size_t size) {
    const sockaddr_in to = loopback(port);
    (void)sendto(m_fd, bytes, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void UdpPort::send(int port, const SixDoubles& pose) {
    static_assert(sizeof pose.v == 48, "six doubles");
    std::uint8_t bytes[48];
    std::memcpy(bytes, pose.v, sizeof bytes);  // x86-64 and arm64 Linux are little-endian
    sendBytes(port, bytes, sizeof bytes);
}

std::vector<SixDoubles> UdpPort::receiveFor(std::chrono::milliseconds wait) {
    std::vector<SixDoubles> got;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        std::uint8_t bytes[64];
        const ssize_t size = recv(m_fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (size == 48) {
            SixDoubles pose;
            std::memcpy(pose.v, bytes, 48);
            got.push_back(pose);
        } else if (size >= 0) {
            ++otherSizes;
        }
    }
    return got;
}

int freeUdpPort() {
    int port = 0;
    const int fd = boundSocket(port);
    if (fd < 0) return 0;
    close(fd);
    return port;
}
