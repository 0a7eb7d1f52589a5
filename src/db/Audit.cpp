// The audit trail: the chain's tip per transaction, entries hashed and written, checks and lists.

#include "db/Audit.h"

#include "core/Clock.h"
#include "db/AuditKey.h"
#include "db/Batch.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/RowView.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QSysInfo>
#include <QThreadPool>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace pg::db::audit {

namespace {

Actor& sessionActor()
{
    static Actor actor;
    return actor;
}

// The chain's last entry, by connection name, as the transaction open on it wrote it: the next
// entry of that transaction goes on from it without reading the table again. Forgotten when the
// transaction or a savepoint of it ends without keeping its writes, and when it commits (another
// copy of the program may add entries after that).
struct Tip
{
    qint64 id = 0;
    QString hash;
};

QHash<QString, Tip>& tips()
{
    static QHash<QString, Tip> known;
    static const bool forgotten = [] {
        whenTransactionEnds([](const QString& connectionName) { tips().remove(connectionName); });
        return true;
    }();
    Q_UNUSED(forgotten);
    return known;
}

const QString TipText = u"SELECT Id, Hash FROM Audit ORDER BY Id DESC LIMIT 1"_s;

Tip readTip(const QSqlDatabase& db)
{
    // Without it two connections on a server would both read the same last entry and both chain
    // from it (the file engine's write transaction holds the whole file already).
    engine::holdLock(db, engine::NamedLock::AuditChain);
    Tip tip;
    // Through the engine layer, so that on a server the lock and the writes held before it go in
    // the same round trip.
    const auto read = [&tip](const RowView& row) {
        tip.id = row.value(0).toLongLong();
        tip.hash = row.value(1).toString();
    };
    if (!engine::forEachRow(db, TipText, {}, read)) {
        QSqlQuery query = execOn(db, TipText);
        if (query.next()) {
            tip.id = query.value(0).toLongLong();
            tip.hash = query.value(1).toString();
        }
    }
    return tip;
}

// The entry's moment as stored; the text is made once a second.
QString now()
{
    static qint64 second = -1;
    static QString text;
    const QDateTime moment = Clock::now();
    const qint64 at = moment.toSecsSinceEpoch();
    if (at != second) {
        second = at;
        text = moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    return text;
}

// SHA-256 through libcrypto, which takes the processor's own SHA instructions where it has them:
// an import hashes an entry for each of thousands of lines, and the portable implementation cost
// a third of the entry. The algorithm is looked up once, and each thread keeps its context.
class Sha256
{
public:
    static constexpr int Bytes = 32;

    static Sha256& ofThisThread()
    {
        thread_local Sha256 sha;
        return sha;
    }

    void begin()
    {
        if (EVP_DigestInit_ex2(m_context.get(), algorithm(), nullptr) != 1)
            throw DbError(u"SHA-256 cannot be started"_s);
    }
    void add(QByteArrayView bytes)
    {
        if (!bytes.isEmpty() && EVP_DigestUpdate(m_context.get(), bytes.data(), size_t(bytes.size())) != 1)
            throw DbError(u"SHA-256 cannot take its input"_s);
    }
    std::array<unsigned char, Bytes> end()
    {
        std::array<unsigned char, Bytes> digest{};
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(m_context.get(), digest.data(), &size) != 1 || size != Bytes)
            throw DbError(u"SHA-256 cannot be finished"_s);
        return digest;
    }

private:
    Sha256()
        : m_context(EVP_MD_CTX_new())
    {
        if (!m_context)
            throw DbError(u"SHA-256 has no memory"_s);
    }

    static const EVP_MD* algorithm()
    {
        // Kept for the life of the process.
        static const EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        if (!sha256)
            throw DbError(u"libcrypto has no SHA-256"_s);
        return sha256;
    }

    struct Free
    {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> m_context;
};

// An entry's content as the hash runs over it: its parts in UTF-8, in the order of the table's
// columns, each after a unit separator but the first. The unit separator cannot be typed into any
// field, so no two contents join to one text. Made once per entry: the statement binds the parts
// from the same bytes, without converting each text again.
class Content
{
public:
    static constexpr int Parts = 11;

    explicit Content(const Entry& entry)
    {
        const std::array<QStringView, Parts> texts{QStringView(), entry.waktu, entry.pengguna, entry.komputer,
            entry.perintah, entry.aksi, entry.tabel, entry.kunci, entry.nip, entry.sebelum, entry.sesudah};
        qsizetype most = 24 + Parts;
        for (const QStringView text : texts)
            most += text.size() * 3;
        m_bytes.resize(most);
        char* out = m_bytes.data();
        const QByteArray id = QByteArray::number(entry.id);
        out = std::copy(id.cbegin(), id.cend(), out);
        m_ends[0] = out - m_bytes.data();
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        for (int i = 1; i < Parts; ++i) {
            *out++ = '\x1f';
            out = utf8.appendToBuffer(out, texts[i]);
            m_ends[i] = out - m_bytes.data();
        }
        m_bytes.truncate(out - m_bytes.data());
    }

    // The part of the column after Id, numbered from 1.
    QByteArrayView part(int i) const
    {
        const qsizetype begin = m_ends[i - 1] + 1;
        return QByteArrayView(m_bytes).sliced(begin, m_ends[i] - begin);
    }

    // The hash in hex, as stored.
    QByteArray hashAfter(QByteArrayView previousHash) const
    {
        Sha256& sha = Sha256::ofThisThread();
        sha.begin();
        sha.add(m_bytes);
        sha.add("\x1f");
        sha.add(previousHash);
        const std::array<unsigned char, Sha256::Bytes> digest = sha.end();
        static constexpr char Digits[] = "0123456789abcdef";
        QByteArray hex(qsizetype(2 * digest.size()), Qt::Uninitialized);
        char* at = hex.data();
        for (const unsigned char byte : digest) {
            *at++ = Digits[byte >> 4];
            *at++ = Digits[byte & 0xf];
        }
        return hex;
    }

private:
    QByteArray m_bytes;
    std::array<qsizetype, Parts> m_ends{};
};

// The next entry of the chain after `tip`, all but its hash, written at `waktu` (now()) by `who`
// (actor()).
Entry entryAfter(const Tip& tip, const Record& write, const QString& waktu, const Actor& who)
{
    Entry entry;
    entry.id = tip.id + 1;
    entry.waktu = waktu;
    entry.pengguna = who.user;
    entry.komputer = who.machine;
    entry.perintah = who.command;
    entry.aksi = actionText(write.action);
    entry.tabel = write.table;
    entry.kunci = write.key;
    entry.nip = write.nip;
    entry.sebelum = write.change.before;
    entry.sesudah = write.change.after;
    return entry;
}

Tip tipOf(const QSqlDatabase& db)
{
    if (!engine::isInTransaction(db))
        throw DbError(u"An audit entry is written only in the transaction of its write"_s);
    auto known = tips().constFind(db.connectionName());
    return known != tips().cend() ? *known : readTip(db);
}

void add(const QSqlDatabase& db, const Record& write)
{
    const Tip tip = tipOf(db);
    Entry entry = entryAfter(tip, write, now(), actor());
    const Content content(entry);
    const QByteArray hash = content.hashAfter(tip.hash.toUtf8());
    entry.hash = QString::fromLatin1(hash);

    // Bound part by part from the bytes hashed, in the table's column order.
    static const QString insertText = table().insertText();
    engine::Prepared& insert = keptWrite(db, insertText);
    insert.bindInteger(1, entry.id);
    for (int i = 1; i < Content::Parts; ++i)
        insert.bindUtf8Held(i + 1, content.part(i));
    insert.bindUtf8Held(Content::Parts + 1, hash);
    insert.sendBound();
    tips().insert(db.connectionName(), {entry.id, entry.hash});
}

} // namespace

QString actionText(Action action)
{
    switch (action) {
    case Action::Save:
        return u"Simpan"_s;
    case Action::Edit:
        return u"Edit"_s;
    case Action::Delete:
        return u"Hapus"_s;
    case Action::Import:
        return u"Import"_s;
    case Action::MassRun:
        return u"Proses Masal"_s;
    case Action::Close:
        return u"Tutup Periode"_s;
    case Action::Reopen:
        return u"Buka Periode"_s;
    case Action::Restore:
        return u"Restore"_s;
    case Action::NewUser:
        return u"User Baru"_s;
    case Action::ChangeUser:
        return u"Ubah User"_s;
    case Action::ChangeLevel:
        return u"Ubah Level"_s;
    case Action::ChangePassword:
        return u"Ubah Password"_s;
    case Action::DeleteUser:
        return u"Hapus User"_s;
    }
    return {};
}

QStringList actionTexts()
{
    QStringList texts;
    for (int a = int(Action::Save); a <= int(Action::DeleteUser); ++a)
        texts.append(actionText(Action(a)));
    return texts;
}

void setActor(const Actor& actor)
{
    sessionActor() = actor;
}

Actor actor()
{
    Actor who = sessionActor();
    if (who.machine.isEmpty())
        who.machine = machineName();
    return who;
}

QString machineName()
{
    static const QString name = QSysInfo::machineHostName();
    return name;
}


namespace {
// Between the parts of a row's key.
constexpr QStringView KeyBetween = u" / ";
} // namespace

QString keyText(const QStringList& parts)
{
    return parts.join(KeyBetween);
}

QString keyText(QStringView nip, QStringView periode, QStringView tahun)
{
    QString key;
    key.reserve(nip.size() + periode.size() + tahun.size() + 2 * KeyBetween.size());
    key.append(nip).append(KeyBetween).append(periode).append(KeyBetween).append(tahun);
    return key;
}

void record(const Record& write)
{
    add(connection(), write);
}

void recordOn(const QSqlDatabase& db, const Record& write)
{
    add(db, write);
}

namespace {

// The entries of writes one after another and their hashes, made apart from the database.
struct Chained
{
    std::vector<Content> contents;
    QList<QByteArray> hashes;
    Tip tip; // the last of them
};

Chained chainAfter(const Tip& tip, qsizetype count, const std::function<Record(qsizetype)>& writeOf,
    const QString& waktu, const Actor& who)
{
    Chained chained;
    chained.tip = tip;
    chained.contents.reserve(size_t(count));
    chained.hashes.reserve(count);
    QByteArray hash = tip.hash.toUtf8();
    for (qsizetype i = 0; i < count; ++i) {
        const Content& content = chained.contents.emplace_back(entryAfter(chained.tip, writeOf(i), waktu, who));
        hash = content.hashAfter(hash);
        chained.hashes.append(hash);
        ++chained.tip.id;
    }
    chained.tip.hash = QString::fromLatin1(hash);
    return chained;
}

// Adds the entries chained after `tip` with multi-row INSERTs, each bound part by part from the
// bytes hashed, as add() binds one.
void insertChained(const QSqlDatabase& db, const Tip& tip, const Chained& chained)
{
    constexpr int Columns = Content::Parts + 1;
    Q_ASSERT(table().columnNames().size() == Columns);
    const qint64 firstId = tip.id + 1;
    batch::forPieces(chained.hashes.size(), [&](qsizetype start, qsizetype size) {
        engine::Prepared& insert = keptWrite(db, batch::insertText(table().name(), table().columnNames(), size));
        for (qsizetype n = 0; n < size; ++n) {
            const qsizetype i = start + n;
            const int first = int(n) * Columns + 1;
            insert.bindInteger(first, firstId + i);
            for (int part = 1; part < Content::Parts; ++part)
                insert.bindUtf8Held(first + part, chained.contents[size_t(i)].part(part));
            insert.bindUtf8Held(first + Content::Parts, chained.hashes.at(i));
        }
        // With the next statement waited for: on a server, the commit.
        insert.sendBound();
    });
    tips().insert(db.connectionName(), chained.tip);
}

} // namespace

void recordAll(const QList<Record>& writes)
{
    if (writes.isEmpty())
        return;
    const QSqlDatabase db = connection();
    const Tip tip = tipOf(db);
    // The writes are one: their entries carry one moment.
    const Chained chained = chainAfter(
        tip, writes.size(), [&](qsizetype i) { return writes.at(i); }, now(), actor());
    insertChained(db, tip, chained);
}

// The chaining's own thread. Qt's global pool is shared with work of Qt's own (image conversion
// among it), which would make an import wait for its trail, and the trail wait for it.
QThreadPool& chainingPool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

void recordAllWhile(
    qsizetype count, const std::function<Record(qsizetype)>& writeOf, const std::function<void()>& meanwhile)
{
    const QSqlDatabase db = connection();
    const Tip tip = tipOf(db);
    const QString waktu = now();
    const Actor who = actor();
    // A few entries are not worth the handing over.
    constexpr qsizetype FewEntries = 32;
    Chained chained;
    if (count < FewEntries) {
        meanwhile();
        chained = chainAfter(tip, count, writeOf, waktu, who);
    } else {
        // On the chaining's thread, which an import hands a piece of its lines to again and again.
        auto chaining = std::make_shared<std::packaged_task<Chained()>>(
            [&] { return chainAfter(tip, count, writeOf, waktu, who); });
        std::future<Chained> made = chaining->get_future();
        chainingPool().start([chaining] { (*chaining)(); });
        // Nothing the thread reads may go before it ends, even when `meanwhile` throws.
        const auto waitForIt = qScopeGuard([&made] {
            if (made.valid())
                made.wait();
        });
        meanwhile();
        chained = made.get();
    }
    if (const auto last = tips().constFind(db.connectionName()); last != tips().cend() && last->id != tip.id)
        throw DbError(u"An audit entry was added while others were being chained"_s);
    if (count > 0)
        insertChained(db, tip, chained);
}

const Table<Entry>& table()
{
    static const Table<Entry> table(u"Audit"_s,
        {{u"Id"_s, ColumnType::Count, &Entry::id}, {u"Waktu"_s, ColumnType::Text, &Entry::waktu},
            {u"Pengguna"_s, ColumnType::Text, &Entry::pengguna}, {u"Komputer"_s, ColumnType::Text, &Entry::komputer},
            {u"Perintah"_s, ColumnType::Text, &Entry::perintah}, {u"Aksi"_s, ColumnType::Text, &Entry::aksi},
            {u"Tabel"_s, ColumnType::Text, &Entry::tabel}, {u"Kunci"_s, ColumnType::Text, &Entry::kunci},
            {u"NIP"_s, ColumnType::Text, &Entry::nip}, {u"Sebelum"_s, ColumnType::Text, &Entry::sebelum},
            {u"Sesudah"_s, ColumnType::Text, &Entry::sesudah}, {u"Hash"_s, ColumnType::Hash, &Entry::hash}},
        {u"Id"_s}, {u"PRIMARY KEY (Id)"_s});
    return table;
}

QString hashOf(const Entry& entry, const QString& previousHash)
{
    return QString::fromLatin1(Content(entry).hashAfter(previousHash.toUtf8()));
}

ChainCheck verifyChain(const QSqlDatabase& db)
{
    ChainCheck check;
    QSqlQuery query = execOn(db, table().select() + u"ORDER BY Id"_s);
    QString previous;
    qint64 expected = 1;
    while (query.next()) {
        Entry entry;
        entry.id = query.value(0).toLongLong();
        entry.waktu = query.value(1).toString();
        entry.pengguna = query.value(2).toString();
        entry.komputer = query.value(3).toString();
        entry.perintah = query.value(4).toString();
        entry.aksi = query.value(5).toString();
        entry.tabel = query.value(6).toString();
        entry.kunci = query.value(7).toString();
        entry.nip = query.value(8).toString();
        entry.sebelum = query.value(9).toString();
        entry.sesudah = query.value(10).toString();
        entry.hash = query.value(11).toString();
        ++check.entries;
        if (entry.id != expected) {
            check.fault = ChainFault{ChainFault::Kind::Missing, entry.id, expected};
            return check;
        }
        if (hashOf(entry, previous) != entry.hash) {
            check.fault = ChainFault{ChainFault::Kind::Altered, entry.id, 0};
            return check;
        }
        previous = entry.hash;
        ++expected;
    }
    return check;
}

const Table<Anchor>& anchorTable()
{
    static const Table<Anchor> table(u"Jangkar_Audit"_s,
        {{u"Id"_s, ColumnType::Count, &Anchor::id}, {u"Waktu"_s, ColumnType::Text, &Anchor::waktu},
            {u"Jenis"_s, ColumnType::Text, &Anchor::jenis}, {u"Keterangan"_s, ColumnType::Text, &Anchor::keterangan},
            {u"Panjang"_s, ColumnType::Count, &Anchor::panjang}, {u"Hash"_s, ColumnType::Hash, &Anchor::hash},
            {u"Mac"_s, ColumnType::Hash, &Anchor::mac}},
        {u"Id"_s}, {u"PRIMARY KEY (Id)"_s});
    return table;
}

ChainEnd chainEnd(const QSqlDatabase& db)
{
    ChainEnd end;
    QSqlQuery query = execOn(db, TipText);
    if (query.next()) {
        end.length = query.value(0).toLongLong();
        end.hash = query.value(1).toString();
    }
    return end;
}

void anchorOn(const QSqlDatabase& db, const QString& jenis, const QString& keterangan)
{
    if (!engine::isInTransaction(db))
        throw DbError(u"An audit anchor is written only in the transaction of what it stands for"_s);
    const Tip tip = readTip(db);
    Anchor anchor;
    QSqlQuery last = execOn(db, u"SELECT MAX(Id) FROM "_s + anchorTable().name());
    anchor.id = last.next() ? last.value(0).toLongLong() + 1 : 1;
    anchor.waktu = now();
    anchor.jenis = jenis;
    anchor.keterangan = keterangan;
    anchor.panjang = tip.id;
    anchor.hash = tip.hash;
    if (const QByteArray key = sealingKey(); !key.isEmpty())
        anchor.mac = sealOf(key, anchor);
    insertInto(db, anchorTable().name(), anchorTable().columnNames(), anchorTable().values(anchor));
}

void anchor(const QString& jenis, const QString& keterangan)
{
    anchorOn(connection(), jenis, keterangan);
}

QList<AnchorFault> verifyAnchors(const QSqlDatabase& db)
{
    QList<AnchorFault> faults;
    const QList<Anchor> anchors = anchorTable().readAll(execOn(db, anchorTable().select() + u"ORDER BY Id"_s));
    const ChainEnd end = chainEnd(db);
    for (const Anchor& anchor : anchors) {
        if (anchor.panjang == 0)
            continue;
        if (end.length < anchor.panjang) {
            faults.append({AnchorFault::Kind::Shorter, anchor, end.length});
            continue;
        }
        QSqlQuery query = execOn(db, u"SELECT Hash FROM Audit WHERE Id = ?"_s, {anchor.panjang});
        if (!query.next() || query.value(0).toString() != anchor.hash)
            faults.append({AnchorFault::Kind::Different, anchor, end.length});
    }
    return faults;
}

QList<Entry> list(const Filter& filter)
{
    QStringList conditions{u"1 = 1"_s};
    QVariantList bound;
    if (filter.from.isValid()) {
        conditions << u"Waktu >= ?"_s;
        bound << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        conditions << u"Waktu < ?"_s;
        bound << filter.to.addDays(1).toString(Qt::ISODate);
    }
    if (!filter.user.isEmpty()) {
        conditions << u"Pengguna = ?"_s;
        bound << filter.user;
    }
    if (!filter.nip.isEmpty()) {
        conditions << u"NIP = ?"_s;
        bound << filter.nip;
    }
    if (!filter.action.isEmpty()) {
        conditions << u"Aksi = ?"_s;
        bound << filter.action;
    }
    return table().readAll(
        exec(table().select() + u"WHERE "_s + conditions.join(u" AND "_s) + u" ORDER BY Id DESC"_s, bound));
}

QStringList users()
{
    return readRows(exec(u"SELECT DISTINCT Pengguna FROM Audit WHERE Pengguna <> '' ORDER BY Pengguna"_s),
        [](const QSqlQuery& query) { return query.value(0).toString(); });
}

void holdChain()
{
    engine::holdLock(connection(), engine::NamedLock::AuditChain);
}

} // namespace pg::db::audit
