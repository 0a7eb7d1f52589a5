// The office's seal on the audit anchors: the key kept outside the database, sealing, checking.

#pragma once

#include "db/Audit.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The office's seal on the audit trail's anchors: an HMAC-SHA-256 under a key that is kept
// outside the database (a file the office keeps apart, named in the settings of the manager who
// set it, or given to --verify-audit). Whoever writes the database file, or owns its tables on a
// server, can compute the chain and the anchors again after a change, but not a seal: an anchor
// rewritten without the key no longer carries the seal of what it says.
//
// Anchors are sealed when the process that writes them has the key; the others stay unsealed.

namespace pg::db::audit {

// The settings group and key that name the key file.
inline constexpr QStringView KeySettingsGroup = u"Audit";
inline constexpr QStringView KeyFileSetting = u"FileKunci";

// A key file's content, at least 16 bytes; throws DbError when it cannot be read or is shorter.
QByteArray readKey(const QString& path);

// The key anchors are sealed with from now on in this process, over the settings' file; an empty
// key leaves that to the settings again.
void useKey(const QByteArray& key);
// The key anchors are sealed with: the one given to useKey, or the file the settings name; empty
// when there is none or the file cannot be read (the anchor is then written unsealed).
QByteArray sealingKey();

// The seal of an anchor's content (all but its seal), in hex.
QString sealOf(const QByteArray& key, const Anchor& anchor);

struct SealCheck
{
    qint64 sealed = 0;
    qint64 unsealed = 0;
    // The sealed anchors whose content is not what was sealed.
    QList<Anchor> broken;
};

// Every anchor of `db` checked under `key`. Throws DbError when the anchors cannot be read.
SealCheck verifySeals(const QSqlDatabase& db, const QByteArray& key);

} // namespace pg::db::audit
