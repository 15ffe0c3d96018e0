#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

// A UDP socket on 127.0.0.1 for tests that talk to the viewer's head pose
// link: six doubles a datagram, packed here with memcpy on this
// little-endian host rather than by the viewer's own encoder.
struct SixDoubles {
    double v[6] = {0, 0, 0, 0, 0, 0};  // x y z cm, yaw pitch roll degrees
};

class UdpPort {
  public:
    UdpPort();  // bound to a free port of 127.0.0.1
    ~UdpPort();
    UdpPort(const UdpPort&) = delete;
    UdpPort& operator=(const UdpPort&) = delete;

    bool ok() const { return m_fd >= 0; }
    int port() const { return m_port; }

    // Sends raw bytes, or six doubles, to 127.0.0.1:port.
    void sendBytes(int port, const std::uint8_t* bytes, std::size_t size);
    void send(int port, const SixDoubles& pose);
    // Every datagram of 48 bytes that arrives within the wait (others are
    // counted in otherSizes).
    std::vector<SixDoubles> receiveFor(std::chrono::milliseconds wait);
    int otherSizes = 0;

  private:
    int m_fd = -1;
    int m_port = 0;
};

// A port of 127.0.0.1 that was free a moment ago, for the viewer to bind.
int freeUdpPort();
