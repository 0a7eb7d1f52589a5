// The delaying proxy: one thread accepts, one thread a connection relays both directions.
#include "DelayProxy.h"

#include <QByteArray>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pg::bench {

namespace {

using Clock = std::chrono::steady_clock;

// How long a relay waits at most before it looks whether the proxy is stopping.
constexpr int IdleMs = 100;

// One chunk read from one side, with the earliest moment it may go on: its arrival time plus the
// one-way delay.
struct Held
{
    Clock::time_point due;
    QByteArray bytes;
};

// send may take only part of a chunk, so the loop carries on from `done`. MSG_NOSIGNAL turns a
// vanished peer into an error return instead of SIGPIPE.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Sends what is due; false when the other side is gone.
bool sendDue(std::deque<Held>& held, int fd, Clock::time_point now)
{
    // Every chunk gets the same delay after a steadily rising arrival time, so due times never
    // fall along a deque. The first chunk not yet due therefore has nothing due behind it.
    while (!held.empty() && held.front().due <= now) {
        if (!writeAll(fd, held.front().bytes))
            return false;
        held.pop_front();
    }
    return true;
}

// Disables Nagle's algorithm so small forwarded packets leave at once and the held deques alone
// set the timing. Only TCP sockets reach this: the Unix-socket path returns earlier.
void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

DelayProxy::DelayProxy(const QString& upstreamHost, int upstreamPort, std::chrono::milliseconds oneWay)
    : m_upstreamHost(upstreamHost)
    , m_upstreamPort(upstreamPort)
    , m_delay(oneWay)
{
    // Binding to the loopback with port 0 lets the kernel choose a free port. getsockname then
    // reads that port back into `address`.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        throw std::runtime_error("the proxy has no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        throw std::runtime_error("the proxy cannot listen on the loopback");
    }
    m_port = ntohs(address.sin_port);
    // Started last, so port() is already set and the listener is open when the first connection
    // arrives.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayProxy::~DelayProxy()
{
    // Order matters here. Shutting the listener down wakes a blocked accept, which then sees
    // m_stopping. The acceptor is joined before the relay list is walked, so no new relay is added
    // during the joins. Relays notice m_stopping within IdleMs and skip their final flush.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    ::close(m_listener);
    const std::lock_guard lock(m_relaysLock);
    for (std::thread& relay : m_relays)
        relay.join();
}

DelayProxy* DelayProxy::inFrontOfTheServer(std::chrono::milliseconds oneWay)
{
    // One proxy per process: later calls return the first one and ignore their own oneWay.
    static std::unique_ptr<DelayProxy> proxy;
    if (proxy)
        return proxy.get();
    // The real server is read from libpq's variables before they are overwritten below.
    const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("/var/run/postgresql"));
    // An unset, unparsable or non-positive PGPORT falls back to 5432.
    const int port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    proxy = std::make_unique<DelayProxy>(host, port, oneWay);
    qputenv("PGHOST", "127.0.0.1");
    qputenv("PGPORT", QByteArray::number(proxy->port()));
    // Nothing to negotiate on the loopback: the server of the tests speaks no TLS.
    qputenv("PGSSLMODE", "disable");
    qputenv("PGGSSENCMODE", "disable");
    return proxy.get();
}

int DelayProxy::connectUpstream() const
{
    // A host starting with '/' is a socket folder. With the default values the socket is
    // /var/run/postgresql/.s.PGSQL.5432.
    if (m_upstreamHost.startsWith(u'/')) {
        const QByteArray path
            = (m_upstreamHost + QStringLiteral("/.s.PGSQL.") + QString::number(m_upstreamPort)).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for the terminating zero, which the zero-initialised address
        // already supplies.
        if (size_t(path.size()) >= sizeof address.sun_path)
            return -1;
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(m_upstreamHost.toLocal8Bit().constData(), std::to_string(m_upstreamPort).c_str(), &hints, &found)
        != 0)
        return -1;
    int fd = -1;
    // Tries each address getaddrinfo returned until one connects; the loop stops at the first open
    // socket.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd >= 0)
        noDelay(fd);
    return fd;
}

void DelayProxy::acceptLoop()
{
    while (!m_stopping) {
        // Each accepted client gets its own relay thread, kept in m_relays so the destructor can
        // join it. A failed accept outside stopping is simply retried.
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            if (m_stopping)
                return;
            continue;
        }
        noDelay(client);
        const std::lock_guard lock(m_relaysLock);
        m_relays.emplace_back([this, client] { relay(client); });
    }
}

void DelayProxy::relay(int client)
{
    // Each client gets its own upstream connection. If that fails, the client is closed at once.
    const int server = connectUpstream();
    if (server < 0) {
        ::close(client);
        return;
    }
    std::deque<Held> toServer;
    std::deque<Held> toClient;
    // The client's first packet begins a flight, as does each one after the server spoke.
    bool serverSpokeLast = true;
    bool open = true;
    char buffer[65536];
    while (open && !m_stopping) {
        int timeout = IdleMs;
        const Clock::time_point now = Clock::now();
        for (const std::deque<Held>* held : {&toServer, &toClient}) {
            if (!held->empty()) {
                // Rounded up so poll does not wake just before a chunk is due: a front chunk due
                // in 3.2 ms gives a 4 ms timeout, and an overdue one gives 0.
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(held->front().due - now).count();
                timeout = std::min<int>(timeout, int(std::max<qint64>(wait, 0)));
            }
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0)
            break;
        // The delay is counted from when poll reported the data, once for both sides.
        const Clock::time_point arrived = Clock::now();
        // POLLHUP and POLLERR are read too, so a closed side yields recv ≤ 0 and ends the relay.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                open = false;
            } else {
                toServer.push_back({arrived + m_delay, QByteArray(buffer, n)});
                // Only the first client packet after a server reply counts. Parse, Bind and
                // Execute sent in three packets before any answer make one round trip.
                if (serverSpokeLast) {
                    ++m_roundTrips;
                    serverSpokeLast = false;
                }
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) {
                open = false;
            } else {
                toClient.push_back({arrived + m_delay, QByteArray(buffer, n)});
                serverSpokeLast = true;
            }
        }
        const Clock::time_point sending = Clock::now();
        // Both directions are flushed after both reads. A failed write on either side ends the
        // loop.
        if (!sendDue(toServer, server, sending) || !sendDue(toClient, client, sending))
            open = false;
    }
    // What was held back still arrives, as on a real link, before the connection closes.
    if (!m_stopping) {
        // Treating the moment one delay from now as current marks every queued chunk due, so all
        // of it goes out immediately. Send failures are ignored here.
        const Clock::time_point last = Clock::now() + m_delay;
        sendDue(toServer, server, last);
        sendDue(toClient, client, last);
    }
    ::close(server);
    ::close(client);
}

} // namespace pg::bench
