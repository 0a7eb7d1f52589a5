// Reading the audit key file, choosing the sealing key, and the HMAC seals of the anchors.

#include "db/AuditKey.h"

#include "core/SettingsStore.h"
#include "db/DbError.h"
#include "db/Sql.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStringEncoder>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

using namespace Qt::StringLiterals;

namespace pg::db::audit {

namespace {

Q_LOGGING_CATEGORY(lcAuditKey, "penggajian.audit", QtWarningMsg)

QByteArray& givenKey()
{
    static QByteArray key;
    return key;
}

// The key file of no use for a seal: a key shorter than this is guessed.
constexpr qsizetype LeastKeySize = 16;

} // namespace

QByteArray readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"The audit key %1 cannot be read: %2"_s.arg(path, file.errorString()));
    // A key is small; a large file is no key.
    const QByteArray key = file.read(4096).trimmed();
    if (key.size() < LeastKeySize)
        throw DbError(u"The audit key %1 holds fewer than %2 bytes"_s.arg(path).arg(LeastKeySize));
    return key;
}

void useKey(const QByteArray& key)
{
    givenKey() = key;
}

QByteArray sealingKey()
{
    if (!givenKey().isEmpty())
        return givenKey();
    const QString path = SettingsStore::read(KeySettingsGroup.toString()).value(KeyFileSetting.toString()).toString();
    if (path.isEmpty())
        return {};
    try {
        return readKey(path);
    } catch (const DbError& e) {
        qCWarning(lcAuditKey, "%s", qPrintable(e.text()));
        return {};
    }
}

QString sealOf(const QByteArray& key, const Anchor& anchor)
{
    // The parts after a unit separator each, as an entry's hash runs over its content.
    const QStringList parts{QString::number(anchor.id), anchor.waktu, anchor.jenis, anchor.keterangan,
        QString::number(anchor.panjang), anchor.hash};
    const QByteArray content = parts.join(u'\x1f').toUtf8();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()),
            reinterpret_cast<const unsigned char*>(content.constData()), size_t(content.size()), digest.data(), &size))
        throw DbError(u"HMAC-SHA-256 cannot be computed"_s);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), int(size)).toHex());
}

SealCheck verifySeals(const QSqlDatabase& db, const QByteArray& key)
{
    SealCheck check;
    for (const Anchor& anchor : anchorTable().readAll(execOn(db, anchorTable().select() + u"ORDER BY Id"_s))) {
        if (anchor.mac.isEmpty()) {
            ++check.unsealed;
            continue;
        }
        ++check.sealed;
        if (sealOf(key, anchor) != anchor.mac)
            check.broken.append(anchor);
    }
    return check;
}

} // namespace pg::db::audit
