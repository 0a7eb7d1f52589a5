// --verify-audit: the chain, anchors, seals and money tables checked, each fault said.

#include "AuditCommand.h"

#include "core/AppPaths.h"
#include "core/CommandOutput.h"
#include "core/Platform.h"
#include "core/SettingsStore.h"
#include "db/Audit.h"
#include "db/AuditFold.h"
#include "db/AuditKey.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace pg::app {

namespace {

// The category's default threshold is warning, so the qCInfo lines carrying a DbError's own text
// stay hidden unless the category is enabled. The user sees only the sentence written to stderr.
Q_LOGGING_CATEGORY(lcAudit, "penggajian.audit", QtWarningMsg)

using command::say;

// A row of a money table that is not what the trail says, in the clerk's words.
QString differenceText(const db::audit::RowDifference& difference)
{
    // Labels the row as "table [key]". A stored or recorded value that is empty is shown as the
    // word "kosong", so an emptied column is not printed as a blank. A kind outside the switch
    // gets only the label.
    const QString row = u"%1 [%2]"_s.arg(difference.table, difference.key);
    switch (difference.kind) {
    case db::audit::RowDifference::Kind::Value:
        return u"%1: %2 berisi %3, jejak audit mencatat %4 (entri %5)."_s
            .arg(row, difference.column, difference.stored.isEmpty() ? u"kosong"_s : difference.stored,
                difference.recorded.isEmpty() ? u"kosong"_s : difference.recorded)
            .arg(difference.entry);
    case db::audit::RowDifference::Kind::Missing:
        return u"%1: baris tidak ada, padahal tercatat di jejak audit (entri %2)."_s.arg(row).arg(difference.entry);
    case db::audit::RowDifference::Kind::Present:
        return u"%1: baris ada, padahal jejak audit mencatatnya dihapus (entri %2)."_s.arg(row).arg(difference.entry);
    }
    return row;
}

// An anchor the chain no longer reaches.
QString anchorFaultText(const QString& database, const db::audit::AnchorFault& fault)
{
    const db::audit::Anchor& anchor = fault.anchor;
    const QString which = u"jangkar %1 (%2 %3, %4)"_s.arg(anchor.id).arg(anchor.jenis, anchor.keterangan, anchor.waktu);
    // Shorter compares the chain's current entry count with the length recorded in the anchor. Any
    // other fault means the entry at that recorded length is no longer the one the anchor
    // recorded.
    if (fault.kind == db::audit::AnchorFault::Kind::Shorter)
        return u"Jejak audit %1 lebih pendek dari %2: %3 entri, padahal tercatat %4 entri (entri dihapus di luar "
               u"program)."_s.arg(database, which)
                   .arg(fault.entries)
                   .arg(anchor.panjang);
    return u"Jejak audit %1 tidak cocok dengan %2: entri %3 bukan yang tercatat (jejak ditulis ulang di luar "
           u"program)."_s.arg(database, which)
               .arg(anchor.panjang);
}

// The first entry where the chain does not hold.
void sayChainFault(const QString& database, const db::audit::ChainFault& fault)
{
    if (fault.kind == db::audit::ChainFault::Kind::Missing) {
        // The gap runs from missingFrom to the entry before id. For example, missingFrom 7 with id
        // 8 reports one entry, and missingFrom 5 with id 9 reports entries 5 to 8.
        const QString gone = fault.missingFrom == fault.id - 1
            ? u"entri %1 hilang"_s.arg(fault.missingFrom)
            : u"entri %1 sampai %2 hilang"_s.arg(fault.missingFrom).arg(fault.id - 1);
        say(stderr, u"Jejak audit %1 tidak utuh: %2 (dihapus di luar program)."_s.arg(database, gone));
    } else {
        say(stderr,
            u"Jejak audit %1 tidak utuh: entri %2 tidak cocok (diubah di luar program, atau entri sebelumnya "
            u"diubah)."_s.arg(database)
                .arg(fault.id));
    }
}

} // namespace

void actAsCommand(const QStringList& arguments)
{
    // Only the program path is shortened to its file name; the arguments are kept as given.
    QStringList command = arguments;
    if (!command.isEmpty())
        command.first() = QFileInfo(command.first()).fileName();
    // The account cron or the shell logged in as, whatever the environment says.
    db::audit::setActor({platform::userName(), db::audit::machineName(), command.join(u' ')});
}

int verifyAudit(const QString& keyFile)
{
    const QString database = db::chosenDatabaseName();
    // An explicit key file wins over the settings. If neither names one, the key stays empty and
    // is passed to checkTrail as is.
    const QString keyPath = !keyFile.isEmpty() ? keyFile
                                               : SettingsStore::read(db::audit::KeySettingsGroup.toString())
                                                     .value(db::audit::KeyFileSetting.toString())
                                                     .toString();
    QByteArray key;
    if (!keyPath.isEmpty()) {
        try {
            // A key file that cannot be read ends with 2, before the database is opened.
            key = db::audit::readKey(keyPath);
        } catch (const db::DbError& e) {
            qCInfo(lcAudit, "%s", qPrintable(e.text()));
            say(stderr, u"Kunci jejak audit %1 tidak dapat dibaca (paling sedikit 16 byte)."_s.arg(keyPath));
            return 2;
        }
    }
    db::audit::TrailCheck check;
    try {
        // The same check runs on a server database or on the database file, and a DbError from
        // either ends with 2.
        const auto verify = [&](const QSqlDatabase& db) { check = db::audit::checkTrail(db, key); };
        if (db::chosenDatabase().isServer())
            db::onServerDatabase(db::chosenDatabase(), verify);
        else
            db::readDatabaseFile(database, verify);
    } catch (const db::DbError& e) {
        qCInfo(lcAudit, "%s", qPrintable(e.text()));
        say(stderr, u"Jejak audit database %1 tidak dapat dibaca."_s.arg(database));
        return 2;
    }
    // When the trail holds, the seal figures are printed only when the check produced them.
    if (check.holds()) {
        say(stdout, u"Jejak audit %1 utuh: %2 entri."_s.arg(database).arg(check.chain.entries));
        if (check.seals)
            say(stdout,
                u"Segel jangkar cocok: %1 jangkar bersegel, %2 tanpa segel."_s.arg(check.seals->sealed)
                    .arg(check.seals->unsealed));
        return 0;
    }
    // Otherwise every kind of fault found is reported — chain, anchors, seals and rows — before
    // AuditBroken (14) is returned.
    if (check.chain.fault)
        sayChainFault(database, *check.chain.fault);
    for (const db::audit::AnchorFault& fault : std::as_const(check.anchors))
        say(stderr, anchorFaultText(database, fault));
    if (check.seals) {
        for (const db::audit::Anchor& anchor : std::as_const(check.seals->broken))
            say(stderr,
                u"Jejak audit %1: segel jangkar %2 (%3 %4, %5) tidak cocok (jangkar ditulis ulang di luar program)."_s
                    .arg(database)
                    .arg(anchor.id)
                    .arg(anchor.jenis, anchor.keterangan, anchor.waktu));
    }
    const QList<db::audit::RowDifference>& differences = check.rows;
    if (!differences.isEmpty()) {
        say(stderr,
            u"Tabel database %1 tidak sesuai jejak audit (diubah di luar program): %2 baris."_s.arg(database).arg(
                differences.size()));
        for (const db::audit::RowDifference& difference : std::as_const(differences))
            say(stderr, u"  "_s + differenceText(difference));
    }
    return AuditBroken;
}

} // namespace pg::app
