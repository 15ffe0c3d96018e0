#pragma once

#include <cstdint>
#include <string>

#include "pose/pose_datagram.h"
#include "pose/pose_endpoint.h"

// The UDP ends of head pose exchange: the socket calls and nothing else.

class PoseSender {
  public:
    PoseSender() = default;
    ~PoseSender();
    PoseSender(const PoseSender&) = delete;
    PoseSender& operator=(const PoseSender&) = delete;

    // Resolves the host (127.0.0.1 when none is given; a name through
    // getaddrinfo); the reason it cannot, or empty.
    std::string open(const PoseEndpoint& to);
    bool isOpen() const { return m_socket >= 0; }
    // One datagram; a receiver that is not there is no error of ours.
    void send(const HeadPose& pose);

  private:
    int m_socket = -1;
    std::uint8_t m_address[128] = {};  // a sockaddr of either family
    unsigned m_addressSize = 0;
};

class PoseReceiver {
  public:
    PoseReceiver() = default;
    ~PoseReceiver();
    PoseReceiver(const PoseReceiver&) = delete;
    PoseReceiver& operator=(const PoseReceiver&) = delete;

    // Binds the address (127.0.0.1 when none is given) without blocking; the
    // reason it cannot, or empty.
    std::string open(const PoseEndpoint& at);
    bool isOpen() const { return m_socket >= 0; }

    // Reads every datagram waiting: true with the newest good pose when there
    // was one; `dropped` counts the bad ones read.
    bool drain(HeadPose& newest, std::uint64_t& dropped);
    // Good datagrams read so far, taken or passed over for a newer one: the sender's rate.
    std::uint64_t goodReceived() const { return m_good; }

  private:
    int m_socket = -1;
    std::uint64_t m_good = 0;
};
