// The passes: every refusal of a row found, rows written together or one by one under savepoints.

#include "import/ImportPasses.h"

#include "db/DbError.h"
#include "db/Employees.h"
#include "db/KeySet.h"
#include "db/Transaction.h"
#include "import/ImportLine.h"
#include "import/ImportList.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// How often a pass reports its progress.
constexpr qsizetype ProgressStep = 64;

// The failed or noted rows a message names; more are counted, not listed.
constexpr qsizetype ListedFailures = 20;

// The values of the columns that must not repeat, joined, in UTF-8. Text compares without regard
// to letter case in the tables, so here too: a value of ASCII (an NIP, a month, a year, mostly)
// is folded a byte at a time, any other as a whole.
db::FoldedKey uniqueKey(const ImportConfig& config, const ImportLine& line)
{
    QByteArray key;
    key.reserve(32);
    for (const int column : config.uniqueColumns) {
        const QString& text = line.text(column);
        if (!db::appendAsciiFolded(key, text))
            key += text.toCaseFolded().toUtf8();
        key += '\x1f';
    }
    return {std::move(key)};
}

// Everything that keeps the row from being imported, in the order of its columns, then the rules
// of the row as a whole; none for a sound row.
QList<RowFinding> refusalsOf(const ImportConfig& config, ImportPass& pass, db::KeySet& employees,
    QHash<db::FoldedKey, qint64>& seen, const ImportLine& line, qsizetype index, qint64 sheetRow)
{
    QList<RowFinding> found;
    auto refuse = [&](int column, const QString& text) { found.append({index, sheetRow, column, text}); };
    const QString nip = line.nip();
    if (nip.isEmpty())
        refuse(0, u"NIP belum diisi."_s);
    else if (!employees.holds({}, nip))
        refuse(0, u"NIP %1 tidak terdaftar sebagai pegawai."_s.arg(nip));
    for (int column = 0; column < config.columns.size(); ++column) {
        if (std::optional<QString> refusal = line.cellRefusal(column))
            refuse(column, *refusal);
    }
    // The rules below read the NIP and the cells as their columns say.
    if (!found.isEmpty())
        return found;
    if (pass.refusal) {
        if (std::optional<QString> refusal = pass.refusal(line))
            refuse(-1, *refusal);
    }
    const db::FoldedKey key = uniqueKey(config, line);
    if (const auto earlier = seen.constFind(key); earlier != seen.cend())
        refuse(-1, config.repeatedText.arg(nip).arg(*earlier));
    else
        seen.insert(key, sheetRow);
    if (pass.duplicate(line))
        refuse(-1, u"NIP %1 pada Periode ini sudah ada dalam database."_s.arg(nip));
    return found;
}

// The findings as lines of a box, the first ones only.
QStringList listed(const ImportConfig& config, const QList<RowFinding>& findings)
{
    QStringList lines;
    for (qsizetype i = 0; i < findings.size() && i < ListedFailures; ++i)
        lines << findingLine(config, findings.at(i));
    if (findings.size() > ListedFailures)
        lines << u"dan %1 lainnya."_s.arg(findings.size() - ListedFailures);
    return lines;
}

} // namespace

QString columnLetter(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

std::optional<QString> closedPeriod(const std::function<void()>& ensure)
{
    try {
        ensure();
    } catch (const db::Refused& refused) {
        if (refused.reason() != db::Refused::Reason::PeriodClosed)
            throw;
        return refused.text();
    }
    return std::nullopt;
}

QString findingLine(const ImportConfig& config, const RowFinding& finding)
{
    if (finding.column < 0 || finding.column >= config.columns.size())
        return u"Baris %1: %2"_s.arg(finding.sheetRow).arg(finding.text);
    return u"Baris %1, kolom %2 (%3): %4"_s.arg(finding.sheetRow)
        .arg(columnLetter(finding.column), config.columns.at(finding.column).heading.trimmed(), finding.text);
}

QString refusalMessage(const ImportConfig& config, const CheckOutcome& outcome)
{
    QStringList lines{u"Sebanyak %1 dari %2 baris tidak dapat diimport (nomor baris menurut file excelnya):"_s
                          .arg(outcome.refusedRows)
                          .arg(outcome.checked)};
    lines += listed(config, outcome.refusals);
    lines << u"Silahkan perbaiki file excelnya terlebih dahulu lalu ulangi kembali."_s;
    return lines.join(u"\r\n"_s);
}

QString checkedMessage(const ImportConfig& config, const CheckOutcome& outcome)
{
    QStringList lines;
    if (config.checkedText)
        lines << *config.checkedText;
    lines << u"Sebanyak %1 baris sudah diperiksa dan dapat diimport."_s.arg(outcome.soundRows());
    if (!outcome.notes.isEmpty()) {
        lines << u"Perhatikan baris berikut:"_s;
        lines += listed(config, outcome.notes);
    }
    return lines.join(u"\r\n"_s);
}

QString importMessage(const ImportOutcome& outcome)
{
    QString text = u"Import data sebanyak %1 lembar, berhasil dilakukan."_s.arg(outcome.imported);
    if (outcome.failed.isEmpty())
        return text;
    QStringList lines{text, u"Sebanyak %1 baris gagal diimport:"_s.arg(outcome.failed.size())};
    for (qsizetype i = 0; i < outcome.failed.size() && i < ListedFailures; ++i)
        lines << u"Baris %1: %2"_s.arg(outcome.failed.at(i).sheetRow).arg(outcome.failed.at(i).text);
    if (outcome.failed.size() > ListedFailures)
        lines << u"dan %1 lainnya."_s.arg(outcome.failed.size() - ListedFailures);
    return lines.join(u"\r\n"_s);
}

CheckOutcome checkList(const ImportConfig& config, const ImportList& list, const Progress& progress)
{
    // One view of the tables for the whole list, which also spares each test a read of its own.
    db::Transaction snapshot(db::Transaction::Access::Read);
    ImportPass pass = config.pass();
    db::KeySet employees(db::pegawai::table().name(), {}, u"NIP"_s);
    QHash<db::FoldedKey, qint64> seen;
    seen.reserve(list.size());
    LineMemo memo;
    if (pass.askAhead && pass.readAhead) {
        for (qsizetype i = 0; i < list.size(); ++i)
            pass.askAhead(ImportLine(config.columns, list, i, &memo));
        pass.readAhead();
    }
    CheckOutcome outcome;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ImportLine line(config.columns, list, i, &memo);
        const qint64 sheetRow = line.sheetRow();
        if (const QList<RowFinding> refusals = refusalsOf(config, pass, employees, seen, line, i, sheetRow);
            !refusals.isEmpty()) {
            outcome.refusals += refusals;
            ++outcome.refusedRows;
        } else if (pass.note) {
            if (const std::optional<QString> note = pass.note(line))
                outcome.notes.append({i, sheetRow, -1, *note});
        }
        ++outcome.checked;
        if (progress && (i + 1) % ProgressStep == 0)
            progress(i + 1);
    }
    return outcome;
}

QHash<qsizetype, ImportList::Mark> marksOf(const CheckOutcome& outcome)
{
    QHash<qsizetype, ImportList::Mark> marks;
    for (const QList<RowFinding>* findings : {&outcome.refusals, &outcome.notes}) {
        const bool refused = findings == &outcome.refusals;
        for (const RowFinding& finding : *findings) {
            ImportList::Mark& mark = marks[finding.index];
            mark.refused = refused;
            mark.text += (mark.text.isEmpty() ? QString() : u" "_s) + finding.text;
        }
    }
    return marks;
}

namespace {

// Why a row must not be written although it passed the check (the table changed since), or none.
std::optional<QString> refusalNow(ImportPass& pass, const ImportLine& line)
{
    if (pass.duplicate(line))
        return u"NIP %1 pada Periode ini sudah ada dalam database."_s.arg(line.nip());
    return std::nullopt;
}

bool closesPeriod(const db::DbError& e)
{
    const auto* refused = dynamic_cast<const db::Refused*>(&e);
    return refused && refused->reason() == db::Refused::Reason::PeriodClosed;
}

// The rows of a piece of the list, one after another, each under a savepoint of its own.
void importEach(const ImportConfig& config, const ImportList& list, ImportPass& pass, LineMemo& memo,
    db::RowSavepoint& row, qsizetype from, qsizetype to, ImportOutcome& outcome)
{
    for (qsizetype i = from; i < to; ++i) {
        const ImportLine line(config.columns, list, i, &memo);
        const qint64 sheetRow = line.sheetRow();
        row.begin();
        try {
            if (const std::optional<QString> refusal = refusalNow(pass, line))
                throw db::Refused(*refusal);
            pass.write(line);
            row.release();
            ++outcome.imported;
        } catch (const db::DbError& e) {
            // A closed month refuses the whole sheet, not a line of it: nothing is stored.
            if (closesPeriod(e) || config.allOrNothing)
                throw;
            // Throws in turn when the engine ended the whole transaction: then nothing is stored.
            row.rollback();
            const auto* refused = dynamic_cast<const db::Refused*>(&e);
            // The data layer's own words when it refused the write, as the user reads them.
            outcome.failed.append({i, sheetRow, -1,
                refused && !refused->text().isEmpty() ? refused->text() : u"Data tidak dapat disimpan."_s});
        }
    }
}

// The rows of a piece of the list written together, under one savepoint. When the write fails,
// it is undone and the piece is written again row by row, so that only the rows at fault fail.
void importTogether(const ImportConfig& config, const ImportList& list, ImportPass& pass, LineMemo& memo,
    db::RowSavepoint& row, qsizetype from, qsizetype to, ImportOutcome& outcome)
{
    QList<RowFinding> refused;
    qsizetype held = 0;
    row.begin();
    try {
        for (qsizetype i = from; i < to; ++i) {
            const ImportLine line(config.columns, list, i, &memo);
            const qint64 sheetRow = line.sheetRow();
            if (const std::optional<QString> refusal = refusalNow(pass, line)) {
                refused.append({i, sheetRow, -1, *refusal});
                continue;
            }
            pass.hold(line);
            ++held;
        }
        pass.writeHeld();
        row.release();
    } catch (const db::DbError& e) {
        pass.dropHeld();
        if (closesPeriod(e))
            throw;
        row.rollback();
        importEach(config, list, pass, memo, row, from, to, outcome);
        return;
    }
    outcome.imported += held;
    outcome.failed += refused;
}

// The rows a piece written together holds: enough that a statement's own cost is shared by many
// rows, few enough that a piece written again row by row stays short.
constexpr qsizetype RowsTogether = 256;

} // namespace

ImportOutcome importList(const ImportConfig& config, const ImportList& list, const Progress& progress)
{
    ImportOutcome outcome;
    db::Transaction all;
    db::RowSavepoint row;
    ImportPass pass = config.pass();
    const bool together = pass.hold && pass.writeHeld && pass.dropHeld;
    const qsizetype piece = together ? RowsTogether : ProgressStep;
    LineMemo memo;
    for (qsizetype from = 0; from < list.size(); from += piece) {
        const qsizetype to = std::min(list.size(), from + piece);
        if (together)
            importTogether(config, list, pass, memo, row, from, to, outcome);
        else
            importEach(config, list, pass, memo, row, from, to, outcome);
        if (progress)
            progress(to);
    }
    all.commit();
    return outcome;
}

} // namespace pg::importer
