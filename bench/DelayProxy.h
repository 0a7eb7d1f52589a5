// A loopback TCP proxy in front of the PostgreSQL server that delays every packet and counts round trips.
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

namespace pg::bench {

// What a branch office's link does to the program: every packet held back `oneWay` in each
// direction before it goes on, so that a statement answered at once locally takes two delays.
// The proxy listens on 127.0.0.1 (a port of its own, port()) and hands each connection on to the
// server `upstreamHost`:`upstreamPort` (a folder starting with '/' is the server's socket folder).
//
// It counts round trips as the link feels them: each time a client sends after the server last
// spoke on that connection (or for the first time), one flight begins; statements a client sends
// together without waiting make one flight.
class DelayProxy
{
public:
    DelayProxy(const QString& upstreamHost, int upstreamPort, std::chrono::milliseconds oneWay);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const { return m_port; }
    qint64 roundTrips() const { return m_roundTrips.load(); }

    // The server libpq's own variables name (PGHOST, PGPORT), then libpq's variables pointed at a
    // proxy in front of it, so that every connection the process opens after goes through it.
    static DelayProxy* inFrontOfTheServer(std::chrono::milliseconds oneWay);

private:
    void acceptLoop();
    void relay(int client);
    int connectUpstream() const;

    QString m_upstreamHost;
    int m_upstreamPort;
    std::chrono::milliseconds m_delay;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_roundTrips{0};
    std::thread m_acceptor;
    std::mutex m_relaysLock;
    std::list<std::thread> m_relays;
};

} // namespace pg::bench
