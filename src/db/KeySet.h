// Which values a table's column holds, read per scope into memory and compared as the engine folds.

#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <initializer_list>
#include <optional>

namespace pg::db {

// A value folded as the engine compares it (KeySet::folded), as the key of a hash. Hashed without
// Qt's per-process seed: Qt hashes a seeded text or byte array more than ten times slower, and a
// set of ten thousand NIPs hashes each of them again every time it grows.
struct FoldedKey
{
    QByteArray bytes;

    friend bool operator==(const FoldedKey& a, const FoldedKey& b) noexcept { return a.bytes == b.bytes; }
    friend size_t qHash(const FoldedKey& key, size_t seed = 0) noexcept
    {
        return qHash(QByteArrayView(key.bytes), 0) ^ seed;
    }
};

// Adds `text` at the end of `key` in UTF-8 with its ASCII letters in lower case, a byte at a time,
// when it is all ASCII (an NIP, a month, a year); false, with nothing added, otherwise.
bool appendAsciiFolded(QByteArray& key, QStringView text);

// Which values one column of a table holds, read into memory for work that asks it of thousands
// of rows (an import checks every line's employee, office and month): one query per part of the
// table instead of one statement a line.
//
// The table is read in parts by the values of the `scope` columns (a salary's Periode and Tahun),
// each part once, when a row of it is first asked about, so that a question about one month does
// not read the salaries of every year. An extra `condition` with ? for each of `bound` narrows
// what is read. Names and the condition come from the program.
//
//     db::KeySet paid(u"Gaji"_s, {u"Periode"_s, u"Tahun"_s}, u"NIP"_s);
//     if (paid.holds({periode, tahun}, nip)) ...
//
// Values compare as the engine's text columns compare them (engine::Engine::caseFold): letters
// without regard to case (on the file engine the ASCII ones only), every other character
// exactly. A part stays as it was read: read it inside the transaction whose
// writes it must see, and ask the table itself of rows written or removed since. Throws DbError.
class KeySet
{
public:
    KeySet(QString table, QStringList scope, QString key, QString condition = {}, QVariantList bound = {});

    // Whether the part named by `scope` (one value per scope column) holds `key`.
    bool holds(const QStringList& scope, const QString& key);
    // The same for a scope written in place ({periode, tahun}), which makes no list unless the
    // part asked differs from the one asked last.
    bool holds(std::initializer_list<QStringView> scope, const QString& key);

    // How a value is compared, for a hash of one's own; asks the shared connection's engine once.
    QByteArray folded(QStringView text);
    // The same added at the end of `key`: a value of ASCII (an NIP, a month, a year) a byte at a
    // time, with no text of its own.
    void appendFolded(QByteArray& key, QStringView text);

private:
    // The values of one part: those of up to eight bytes (an NIP, a month, a year, most names of
    // an office) each as a number, kept in the hash itself by their length, which a question
    // finds without reading a text elsewhere in memory; the longer ones as their bytes.
    struct Part
    {
        static constexpr qsizetype SmallBytes = 8;
        std::array<QSet<quint64>, SmallBytes + 1> small;
        QSet<FoldedKey> large;

        void insert(QByteArrayView folded);
        bool contains(QByteArrayView folded) const;
    };

    Part& part(const QStringList& scope);
    bool foldsAllLetters();
    bool holdsInLast(QStringView key);

    QString m_statement;
    // Whether the engine folds letters beyond ASCII; asked at the first comparison.
    std::optional<bool> m_allLetters;
    QVariantList m_bound;
    QHash<QStringList, Part> m_parts;
    // The part asked last, which the next question mostly asks again (the lines of one month);
    // set again whenever a part is read, as reading one may move the others.
    QStringList m_lastScope;
    Part* m_last = nullptr;
};

} // namespace pg::db
