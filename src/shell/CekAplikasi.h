// One running copy per data directory, through a local socket in the user's private folder.

#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>

class QLocalSocket;

namespace pg {

// One running copy per data directory. The first copy listens on a local socket in the user's
// private runtime folder, named after the data directory; a second copy finds it there, asks it
// to come to the front and ends. Copies on different data directories do not see each other,
// nor do copies of other users.
class CekAplikasi : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CekAplikasi)

public:
    explicit CekAplikasi(const QString& dataDir, QObject* parent = nullptr);
    ~CekAplikasi() override;

    // The socket's path for a data directory; empty when the user has no private runtime folder.
    static QString namaServer(const QString& dataDir);

    // True when no other copy runs on this data directory; this copy then listens for later ones.
    // False when another copy answered: the connection to it stays open for mintaTampil().
    bool mulai();
    // Asks the running copy found by mulai() to bring its window to the front.
    bool mintaTampil();

    QString namaServer() const { return m_nama; }

signals:
    // A later copy asked this one to come to the front.
    void dimintaTampil();

private:
    bool dengarkan();
    void terimaKoneksi();

    QString m_nama;
    QLocalServer m_server;
    QPointer<QLocalSocket> m_lawan;
};

} // namespace pg
