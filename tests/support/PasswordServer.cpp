/*
 * Runs a loopback TCP listener whose thread accepts connections and gives each client its own
 * thread. A client's thread answers encryption requests with a refusal, keeps the startup message,
 * asks for a clear-text password and records it under the mutex. A match with the accepted
 * password forwards the startup message to the real server's Unix socket and then copies bytes
 * both ways, while anything else gets an error message. The shared m_stop flag, checked at each 50
 * ms poll, ends the accept loop and every relay.
 */
#include "PasswordServer.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pg::test {

namespace {

constexpr int WaitMs = 5000;

// Fills exactly size bytes, waiting at most WaitMs for each read; a timeout, an error or end of
// stream returns false.
bool readAll(int fd, char* into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, WaitMs) <= 0)
            return false;
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

bool send(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (sent <= 0)
            return false;
        done += sent;
    }
    return true;
}

quint32 number(const char* at)
{
    quint32 value = 0;
    // Copies the four bytes instead of casting the pointer, so the field need not be aligned, then
    // converts from network byte order.
    std::memcpy(&value, at, 4);
    return ntohl(value);
}

QByteArray message(char type, const QByteArray& body)
{
    // The length counts itself and the body but not the type byte: a four-byte body gives length
    // 8, and nine bytes are sent.
    const quint32 length = htonl(quint32(body.size() + 4));
    return QByteArray(1, type) + QByteArray(reinterpret_cast<const char*>(&length), 4) + body;
}

int connectSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the zeroed address supplies.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

PasswordServer::PasswordServer(const QString& accepted, const QString& relaySocket)
    : m_accepted(accepted)
    , m_relaySocket(relaySocket)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port 0, so the kernel picks a free one that getsockname then
    // reads back; if any step fails, m_port stays 0 and no thread starts.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

PasswordServer::~PasswordServer()
{
    m_stop = true;
    // The accept thread is joined first, so m_clients no longer grows while the client threads are
    // joined.
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread& client : m_clients)
        client.join();
    ::close(m_listener);
}

QStringList PasswordServer::passwords() const
{
    const std::lock_guard lock(m_mutex);
    return m_passwords;
}

void PasswordServer::serve()
{
    while (!m_stop) {
        pollfd ready{m_listener, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        m_clients.emplace_back([this, fd] {
            talk(fd);
            ::close(fd);
        });
    }
}

void PasswordServer::talk(int fd)
{
    // The start: SSL or GSS encryption requests, answered "no", then the startup message.
    QByteArray startup;
    for (;;) {
        char head[8];
        if (!readAll(fd, head, 8))
            return;
        const quint32 length = number(head);
        const quint32 code = number(head + 4);
        if (length == 8 && (code == 80877103 || code == 80877104)) {
            send(fd, "N");
            continue;
        }
        // The length includes its own four bytes and the code's; the upper bound caps the buffer
        // allocated for the rest.
        if (length < 8 || length > 10000)
            return;
        QByteArray rest(int(length) - 8, '\0');
        if (!readAll(fd, rest.data(), size_t(rest.size())))
            return;
        startup = QByteArray(head, 8) + rest;
        break;
    }
    // AuthenticationCleartextPassword.
    send(fd, message('R', QByteArray("\0\0\0\3", 4)));
    char type[5];
    if (!readAll(fd, type, 5) || type[0] != 'p' || number(type + 1) < 5 || number(type + 1) > 10000)
        return;
    QByteArray password(int(number(type + 1)) - 4, '\0');
    if (!readAll(fd, password.data(), size_t(password.size())))
        return;
    // Reading up to the first zero drops the terminator the client sends after the password.
    const QString typed = QString::fromUtf8(password.constData());
    {
        const std::lock_guard lock(m_mutex);
        m_passwords << typed;
    }
    if (!m_accepted.isEmpty() && typed == m_accepted) {
        relay(fd, startup);
        return;
    }
    QByteArray fields;
    for (const QByteArray& field : {QByteArray("SFATAL"), QByteArray("VFATAL"), QByteArray("C28P01"),
             QByteArray("Mpassword authentication failed for user \"kasir\"")})
        fields += field + '\0';
    send(fd, message('E', fields + '\0'));
}

void PasswordServer::relay(int client, const QByteArray& startup)
{
    const int server = connectSocket(m_relaySocket);
    if (server < 0)
        return;
    // The real server answers the client's own startup message; from then on both sides talk
    // through this one.
    if (send(server, startup)) {
        char buffer[16384];
        while (!m_stop) {
            pollfd ready[2]{{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(ready, 2, 50) <= 0)
                continue;
            bool open = true;
            // Index 0 is the client, so its bytes go to the server and the server's go to the
            // client; a closed side or a failed send ends the relay.
            for (int i = 0; i < 2 && open; ++i) {
                if (!(ready[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::read(ready[i].fd, buffer, sizeof buffer);
                open = got > 0 && send(i == 0 ? server : client, QByteArray(buffer, int(got)));
            }
            if (!open)
                break;
        }
    }
    ::close(server);
}

} // namespace pg::test
