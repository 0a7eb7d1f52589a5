#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace pg::test {

// A server on the loopback that speaks just enough of PostgreSQL's protocol to ask every client
// for a password in clear text, as a server with password authentication does. A wrong password
// is refused in the server's words ("password authentication failed"); the accepted one, when
// there is one, hands the session to a real server listening on `relaySocket` (its socket file),
// which then serves it as if the client had come to it directly. It remembers the passwords it
// was sent.
class PasswordServer
{
public:
    // With no accepted password every password is refused.
    explicit PasswordServer(const QString& accepted = {}, const QString& relaySocket = {});
    ~PasswordServer();
    Q_DISABLE_COPY_MOVE(PasswordServer)

    // 0 when it could not listen.
    int port() const { return m_port; }
    QStringList passwords() const;

private:
    void serve();
    void talk(int fd);
    void relay(int client, const QByteArray& startup);

    QString m_accepted;
    QString m_relaySocket;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    // One thread per client: the program holds one connection open while it opens the next.
    std::list<std::thread> m_clients;
    mutable std::mutex m_mutex;
    QStringList m_passwords;
};

} // namespace pg::test
