// Sending and receiving head pose datagrams over UDP.
#include "app/links/pose_socket.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const kDefaultHost = "127.0.0.1";
// More than a socket's default receive buffer holds: a drain empties it, and
// a sender flooding faster than it reads cannot hold a frame for long.
constexpr int kMostDatagramsPerDrain = 10000;

// The first address of host:port that getaddrinfo gives, as a datagram socket.
struct Resolved {
    addrinfo* list = nullptr;
    ~Resolved() {
        if (list != nullptr) freeaddrinfo(list);
    }
};

std::string resolve(const PoseEndpoint& endpoint, bool passive, Resolved& resolved) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    if (passive) hints.ai_flags = AI_PASSIVE;
    const std::string host = endpoint.host.empty() ? kDefaultHost : endpoint.host;
    const std::string port = std::to_string(endpoint.port);
    const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &resolved.list);
    if (status != 0) return host + ": " + gai_strerror(status);
    return "";
}

std::string hostPort(const PoseEndpoint& endpoint) {
    return (endpoint.host.empty() ? kDefaultHost : endpoint.host) + ":" +
           std::to_string(endpoint.port);
}

// A non-blocking datagram socket for the address; -1 and the reason when none.
int openSocket(const addrinfo* address, const PoseEndpoint& endpoint, std::string& why) {
    const int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address->ai_protocol);
    if (fd < 0) why = hostPort(endpoint) + ": " + std::strerror(errno);
    return fd;
}

}  // namespace

PoseSender::~PoseSender() {
    if (m_socket >= 0) close(m_socket);
}

std::string PoseSender::open(const PoseEndpoint& to) {
    Resolved resolved;
    const std::string why = resolve(to, false, resolved);
    if (!why.empty()) return why;
    const addrinfo* first = resolved.list;
    if (first->ai_addrlen > sizeof m_address) return hostPort(to) + ": address too long";
    std::string reason;
    m_socket = openSocket(first, to, reason);
    if (m_socket < 0) return reason;
    std::memcpy(m_address, first->ai_addr, first->ai_addrlen);
    m_addressSize = first->ai_addrlen;
    return "";
}

void PoseSender::send(const HeadPose& pose) {
    if (m_socket < 0) return;
    const PoseDatagram bytes = encodePose(pose);
    // A full send buffer or a refused port loses this one pose; the next
    // frame sends a newer one.
    (void)sendto(m_socket, bytes.data(), bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(m_address), m_addressSize);
}

PoseReceiver::~PoseReceiver() {
    if (m_socket >= 0) close(m_socket);
}

std::string PoseReceiver::open(const PoseEndpoint& at) {
    Resolved resolved;
    const std::string why = resolve(at, true, resolved);
    if (!why.empty()) return why;
    const addrinfo* first = resolved.list;
    std::string reason;
    m_socket = openSocket(first, at, reason);
    if (m_socket < 0) return reason;
    if (bind(m_socket, first->ai_addr, first->ai_addrlen) != 0) {
        reason = hostPort(at) + ": " + std::strerror(errno);
        close(m_socket);
        m_socket = -1;
        return reason;
    }
    return "";
}

bool PoseReceiver::drain(HeadPose& newest, std::uint64_t& dropped) {
    if (m_socket < 0) return false;
    // One byte more than a pose: a longer datagram shows as too long.
    std::uint8_t buffer[kPoseDatagramBytes + 1];
    bool got = false;
    for (int read = 0; read < kMostDatagramsPerDrain; ++read) {
        const ssize_t size = recv(m_socket, buffer, sizeof buffer, MSG_TRUNC);
        if (size < 0) {
            if (errno == EINTR) continue;
            break;  // EAGAIN: nothing more waiting (or an error the next frame meets again)
        }
        if (decodePose(buffer, static_cast<std::size_t>(size), newest) == PoseCheck::Good) {
            got = true;
            ++m_good;
        } else {
            ++dropped;
        }
    }
    return got;
}
