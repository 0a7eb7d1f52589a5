#pragma once

#include "DelayProxy.h"

#include "db/ConnectionSettings.h"
#include "db/Database.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace pg::test {

// The test server reached through a proxy on the loopback that counts the round trips, as a
// branch office's link would feel them: made the chosen database and the shared connection while
// it lives, the server reached directly again afterwards. Only for a test on the server (and a
// test folder that links the bench's proxy).
class CountedLink
{
public:
    CountedLink()
        : m_direct(db::chosenDatabase())
        , m_proxy(std::make_unique<bench::DelayProxy>(
              qEnvironmentVariable("PGHOST"), m_direct.port > 0 ? m_direct.port : 5432, std::chrono::milliseconds(0)))
    {
        db::ConnectionSettings through = m_direct;
        through.host = QStringLiteral("127.0.0.1");
        through.port = m_proxy->port();
        db::chooseDatabase(through);
        db::BukaKoneksi();
    }
    ~CountedLink()
    {
        db::chooseDatabase(m_direct);
        db::BukaKoneksi();
    }
    CountedLink(const CountedLink&) = delete;
    CountedLink& operator=(const CountedLink&) = delete;

    // The server's settings without the proxy.
    const db::ConnectionSettings& direct() const { return m_direct; }

    // The round trips `work` waited for.
    qint64 roundTripsOf(const std::function<void()>& work) const
    {
        const qint64 before = m_proxy->roundTrips();
        work();
        return m_proxy->roundTrips() - before;
    }

private:
    db::ConnectionSettings m_direct;
    std::unique_ptr<bench::DelayProxy> m_proxy;
};

} // namespace pg::test
