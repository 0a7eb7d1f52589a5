#include "import/ImportPasses.h"

#include "db/DbError.h"
#include "db/Employees.h"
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

// The values of the columns that must not repeat, joined. Text compares without regard to
// letter case in the tables, so here too.
QString uniqueKey(const ImportConfig& config, const ImportLine& line)
{
    QString key;
    for (const int column : config.uniqueColumns)
        key += line.text(column).toCaseFolded() + u'\x1f';
    return key;
}

std::optional<QString> refusalOf(const ImportConfig& config, ImportPass& pass, db::RowTest& employees,
    QHash<QString, qsizetype>& seen, const ImportLine& line)
{
    const QString nip = line.nip();
    if (nip.isEmpty())
        return u"NIP belum diisi."_s;
    if (!employees.holds({nip}))
        return u"NIP %1 tidak terdaftar sebagai pegawai."_s.arg(nip);
    for (int column = 0; column < config.columns.size(); ++column) {
        if (std::optional<QString> refusal = line.cellRefusal(column))
            return refusal;
    }
    if (pass.refusal) {
        if (std::optional<QString> refusal = pass.refusal(line))
            return refusal;
    }
    const QString key = uniqueKey(config, line);
    if (const auto earlier = seen.constFind(key); earlier != seen.cend())
        return config.repeatedText.arg(nip).arg(*earlier);
    seen.insert(key, line.position());
    if (pass.duplicate(line))
        return u"NIP %1 pada Periode ini sudah ada dalam database."_s.arg(nip);
    return std::nullopt;
}

} // namespace

QString rowMessage(const QString& reason, qsizetype row)
{
    return reason + u"\r\n"_s
        + u"Pada file excelnya di baris ke- %1, silahkan perbaiki terlebih dahulu lalu ulangi kembali."_s.arg(row);
}

std::optional<QString> checkedMessage(const ImportConfig& config, const CheckOutcome& outcome)
{
    if (outcome.notes.isEmpty())
        return config.checkedText;
    QStringList lines;
    if (config.checkedText)
        lines << *config.checkedText;
    lines << u"Perhatikan baris berikut:"_s;
    lines += outcome.notes.first(std::min(outcome.notes.size(), ListedFailures));
    if (outcome.notes.size() > ListedFailures)
        lines << u"dan %1 baris lainnya."_s.arg(outcome.notes.size() - ListedFailures);
    return lines.join(u"\r\n"_s);
}

QString importMessage(const ImportOutcome& outcome)
{
    QString text = u"Import data sebanyak %1 lembar, berhasil dilakukan."_s.arg(outcome.imported);
    if (outcome.failedRows.isEmpty())
        return text;
    QStringList rows;
    for (qsizetype i = 0; i < outcome.failedRows.size() && i < ListedFailures; ++i)
        rows << QString::number(outcome.failedRows.at(i));
    text += u"\r\n"_s
        + u"Sebanyak %1 baris gagal diimport, yaitu baris ke- %2"_s.arg(outcome.failedRows.size())
              .arg(rows.join(u", "_s));
    if (outcome.failedRows.size() > ListedFailures)
        text += u" dan %1 baris lainnya"_s.arg(outcome.failedRows.size() - ListedFailures);
    return text + u'.';
}

CheckOutcome checkList(const ImportConfig& config, const ImportList& list, const Progress& progress)
{
    // One view of the tables for the whole list, which also spares each test a read of its own.
    db::Transaction snapshot(db::Transaction::Access::Read);
    ImportPass pass = config.pass();
    db::RowTest employees(db::pegawai::table(), {u"NIP"_s});
    QHash<QString, qsizetype> seen;
    seen.reserve(list.size());
    CheckOutcome outcome;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const workbook::Row cells = list.cells(i);
        const ImportLine line(config.columns, cells, i + 1);
        if (const std::optional<QString> refusal = refusalOf(config, pass, employees, seen, line))
            return {i + 1, rowMessage(*refusal, i + 1), {}};
        if (pass.note) {
            if (const std::optional<QString> note = pass.note(line))
                outcome.notes.append(u"Baris ke- %1: %2"_s.arg(i + 1).arg(*note));
        }
        if (progress && (i + 1) % ProgressStep == 0)
            progress(i + 1);
    }
    return outcome;
}

ImportOutcome importList(const ImportConfig& config, const ImportList& list, const Progress& progress)
{
    ImportOutcome outcome;
    db::Transaction all;
    db::RowSavepoint row;
    ImportPass pass = config.pass();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const workbook::Row cells = list.cells(i);
        const ImportLine line(config.columns, cells, i + 1);
        row.begin();
        try {
            // Tested again: the table may have changed since the check.
            if (pass.duplicate(line))
                throw db::DbError(u"Row %1 is stored already"_s.arg(i + 1));
            pass.write(line);
            row.release();
            ++outcome.imported;
        } catch (const db::Refused& e) {
            // A closed month refuses the whole sheet, not a line of it: nothing is stored.
            if (e.reason() == db::Refused::Reason::PeriodClosed)
                throw;
            row.rollback();
            outcome.failedRows.append(i + 1);
        } catch (const db::DbError&) {
            // Throws in turn when the engine ended the whole transaction: then nothing is stored.
            row.rollback();
            outcome.failedRows.append(i + 1);
        }
        if (progress && (i + 1) % ProgressStep == 0)
            progress(i + 1);
    }
    all.commit();
    return outcome;
}

} // namespace pg::importer
