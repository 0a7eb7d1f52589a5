// Hashing and verifying passwords through libsodium's Argon2id.

#include "db/Password.h"

#include "db/DbError.h"

#include <sodium.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

void initSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw DbError(u"libsodium cannot be initialised"_s);
    });
}

} // namespace

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray secret = password.toUpper().toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.constData(), quint64(secret.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(u"The password cannot be hashed (out of memory)"_s);
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString& storedHash, const QString& password)
{
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    // The verifier reads a C string of bounded length; anything longer is no hash of ours.
    if (hash.isEmpty() || hash.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray secret = password.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), secret.constData(), quint64(secret.size())) == 0;
}

} // namespace pg::db
