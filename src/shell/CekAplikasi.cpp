// CekAplikasi: the socket named after the data directory, listened on or asked to show.

#include "shell/CekAplikasi.h"

#include "core/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace pg {

namespace {

const QByteArray PesanTampil = "tampil\n"_ba;
constexpr int BatasTunggu = 1000; // ms; the running copy answers from its event loop

// The user's private runtime folder: a folder of this user's own that nobody else may enter,
// or none. In the shared temporary folder another user could make the socket first and so keep
// the program from starting, or answer in its place.
QString folderPribadi()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return platform::isPrivateFolder(folder) ? folder : QString();
}

} // namespace

CekAplikasi::CekAplikasi(const QString& dataDir, QObject* parent)
    : QObject(parent)
    , m_nama(namaServer(dataDir))
{
    // Only this user's copies may reach the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CekAplikasi::terimaKoneksi);
}

CekAplikasi::~CekAplikasi()
{
    if (m_lawan)
        m_lawan->abort();
    m_server.close();
}

QString CekAplikasi::namaServer(const QString& dataDir)
{
    // The same folder reached through a symbolic link is the same data.
    const QFileInfo info(dataDir);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir(dataDir).absolutePath();
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString folder = folderPribadi();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(u"penggajian-"_s + QString::fromLatin1(hash.left(24)));
}

bool CekAplikasi::mulai()
{
    if (m_nama.isEmpty()) {
        // Better two copies on one data directory than none at all.
        qWarning("No private runtime folder for the single-instance socket; other copies are not looked for.");
        return true;
    }
    // Only a socket of this user's own is a running copy; anything else in its place is not.
    if (platform::nodeAt(m_nama) == platform::Node::Other) {
        QFile::remove(m_nama);
        return dengarkan();
    }

    auto* socket = new QLocalSocket(this);
    socket->connectToServer(m_nama);
    if (socket->waitForConnected(BatasTunggu)) {
        m_lawan = socket;
        return false;
    }
    delete socket;
    return dengarkan();
}

bool CekAplikasi::dengarkan()
{
    // Nobody answered: a socket file left by a copy that crashed is in the way of listening.
    QLocalServer::removeServer(m_nama);
    if (!m_server.listen(m_nama))
        qWarning("Single-instance socket %s: %s", qPrintable(m_nama), qPrintable(m_server.errorString()));
    return true;
}

bool CekAplikasi::mintaTampil()
{
    if (!m_lawan)
        return false;
    m_lawan->write(PesanTampil);
    const bool ok = m_lawan->waitForBytesWritten(BatasTunggu);
    m_lawan->disconnectFromServer();
    if (m_lawan->state() != QLocalSocket::UnconnectedState)
        m_lawan->waitForDisconnected(BatasTunggu);
    return ok;
}

void CekAplikasi::terimaKoneksi()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(PesanTampil))
                emit dimintaTampil();
        });
    }
}

} // namespace pg
