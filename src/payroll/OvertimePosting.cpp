// Overtime entries checked and written in one transaction, and the month's pay taken by a salary.

#include "payroll/OvertimePosting.h"

#include "core/Format.h"
#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/PeriodClose.h"
#include "db/Transaction.h"
#include "payroll/SalaryPosting.h"
#include "payroll/calc/Periode.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::payroll {

// Maps the stored work settings to the calculator's settings. Only a value of exactly 5 gives the
// five-day week; any other count, 6 or 0 alike, gives six days. Only SekaliDiAkhir rounds once on
// the exact total; every other choice truncates by the hour.
overtime::Settings overtimeSettings(const db::PengaturanKerja& kerja)
{
    overtime::Settings settings;
    settings.week = kerja.hariKerjaSeminggu == 5 ? overtime::WorkWeek::FiveDays : overtime::WorkWeek::SixDays;
    settings.rounding = kerja.pembulatanLembur == db::PembulatanLembur::SekaliDiAkhir
        ? overtime::Rounding::ExactOnce
        : overtime::Rounding::HourlyTruncated;
    return settings;
}

// Gives the first and last day of the salary month. A periode and tahun that do not parse give
// default, invalid dates, which callers test through days.first.isValid(). For February 2024 the
// first day is 2024-02-01, and 2024-03-01 minus one day gives 2024-02-29.
MonthDays monthDays(const QString& periode, const QString& tahun)
{
    const Periode month = Periode::fromText(periode, tahun);
    if (!month.isValid())
        return {};
    const QDate first(month.year, month.month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

// Gives the Monday of the week that holds the date, since dayOfWeek counts Monday as 1 and Sunday
// as 7. For Thursday 2024-02-01, dayOfWeek is 4, so 1 - 4 = -3 gives Monday 2024-01-29. When the
// month starts on a Monday, the date itself is returned.
QDate weekStartOf(const QDate& firstOfMonth)
{
    return firstOfMonth.addDays(1 - firstOfMonth.dayOfWeek());
}

// Gives no entry for a day-kind name the calculator does not know. Each caller decides what that
// means: splitEntries throws, while the law check in refusedFor skips the row, because the row was
// already refused there.
std::optional<overtime::Entry> entryOf(const db::Lembur& row)
{
    const std::optional<overtime::DayKind> kind = overtime::dayKindFromName(row.jenisHari);
    if (!kind)
        return std::nullopt;
    return overtime::Entry{row.tanggal, row.jam, *kind};
}

namespace {

// The entries of `rows` in [from, to] split into those of the month (from `first` on) and
// those before it.
void splitEntries(const QList<db::Lembur>& rows, const QDate& first, const QDate& last,
    std::vector<overtime::Entry>& month, std::vector<overtime::Entry>& earlier)
{
    // Reading starts on the Monday of the month's first week. That week's days in the previous
    // month go to `earlier`, so the calculator can count hours of a week that straddles the month
    // boundary. Rows after the month's last day are ignored.
    const QDate from = weekStartOf(first);
    for (const db::Lembur& row : rows) {
        if (row.tanggal < from || row.tanggal > last)
            continue;
        const std::optional<overtime::Entry> entry = entryOf(row);
        if (!entry)
            throw db::DbError(u"The overtime entry of %1 on %2 has no kind of day: \"%3\""_s.arg(
                row.nip, row.tanggal.toString(Qt::ISODate), row.jenisHari));
        (row.tanggal < first ? earlier : month).push_back(*entry);
    }
}

} // namespace

// Computes one employee's overtime for the salary's month, using the salary's own amounts as the
// wage. It throws DbError for an unparsable month, and splitEntries throws for a row with an
// unknown day kind.
overtime::Month overtimeOfMonth(
    const db::Gaji& salary, const QList<db::Lembur>& rows, const overtime::Settings& settings)
{
    const MonthDays days = monthDays(salary.periode, salary.tahun);
    if (!days.first.isValid())
        throw db::DbError(u"\"%1 %2\" is no month of a salary"_s.arg(salary.periode, salary.tahun));
    std::vector<overtime::Entry> month;
    std::vector<overtime::Entry> earlier;
    splitEntries(rows, days.first, days.last, month, earlier);
    return overtime::compute(days.first.year(), days.first.month(), month, salary.amounts(), settings, earlier);
}

// Joins every refusal reason of the month, one per line, with duplicates kept.
QString refusalText(const overtime::Month& month)
{
    QStringList reasons;
    for (const overtime::Refusal& refusal : month.refusals)
        reasons.append(refusal.reason);
    return reasons.join(u'\n');
}

namespace {

// Reads the rows from the Monday of the month's first week to its last day, the same range that
// splitEntries keeps.
QList<db::Lembur> rowsOfMonth(const QString& nip, const MonthDays& days)
{
    return db::lembur::ofEmployee(nip, weekStartOf(days.first), days.last);
}

} // namespace

// Describes the same read as rowsOfMonth, for the engine to batch with other reads. Unlike
// takeOvertime, an unparsable month gives no read here instead of throwing.
QList<db::engine::Read> overtimeReads(const db::Gaji& salary)
{
    const MonthDays days = monthDays(salary.periode, salary.tahun);
    if (!days.first.isValid())
        return {};
    return {db::lembur::ofEmployeeRead(salary.nip, weekStartOf(days.first), days.last)};
}

// Sets salary.lembur to the month's total. When the calculator refuses the month, it throws
// Refused with every reason, and salary is left unchanged. The settings come from the caller, so a
// run can read them once.
void takeOvertime(db::Gaji& salary, const overtime::Settings& settings)
{
    const MonthDays days = monthDays(salary.periode, salary.tahun);
    if (!days.first.isValid())
        throw db::DbError(u"\"%1 %2\" is no month of a salary"_s.arg(salary.periode, salary.tahun));
    const overtime::Month month = overtimeOfMonth(salary, rowsOfMonth(salary.nip, days), settings);
    if (!month.computed())
        throw db::Refused(u"Lembur NIP %1 periode %2 %3 tidak dapat dibayar:\n%4"_s.arg(
            salary.nip, salary.periode, salary.tahun, refusalText(month)));
    salary.lembur = month.total;
}

// Never throws a refusal. It gives the hours, plus either the total or the refusal text. An
// unparsable month gives an empty preview. The settings are read here on each call, and an unknown
// day kind still throws through overtimeOfMonth.
OvertimePreview previewOvertime(const db::Gaji& salary)
{
    OvertimePreview preview;
    const MonthDays days = monthDays(salary.periode, salary.tahun);
    if (!days.first.isValid())
        return preview;
    const overtime::Month month
        = overtimeOfMonth(salary, rowsOfMonth(salary.nip, days), overtimeSettings(db::pengaturan::kerja()));
    preview.jam = month.jam;
    if (month.computed())
        preview.total = month.total;
    else
        preview.refusal = u"Lembur NIP %1 periode %2 %3 tidak dapat dibayar:\n%4"_s.arg(
            salary.nip, salary.periode, salary.tahun, refusalText(month));
    return preview;
}

// True when a salary exists for the month that holds `tanggal`.
bool paidMonthOf(const QString& nip, const QDate& tanggal)
{
    const Periode month = Periode::of(tanggal);
    return db::gaji::exists(nip, month.bulan(), month.tahun());
}

namespace {

// One change asked of an employee's entries: a row for its day, or none to remove the day's.
struct Pending
{
    // The change's position in the caller's list, such as a sheet row, which each refusal carries
    // back. A single-entry write uses 0.
    qsizetype index = -1;
    QDate tanggal;
    // The row to store on that day; empty for Remove.
    std::optional<db::Lembur> row;
    enum class Kind
    {
        Add,
        Change,
        Remove,
    } kind
        = Kind::Add;
};

QString dateText(const QDate& date)
{
    return Format::textDate(date);
}

// The employee's entries as they would be after `pending`, held against the law and the paid and
// closed months; every refusal with the place of the change it falls on. Read in the caller's
// transaction.
QList<RowRefusal> refusedFor(const QString& nip, const QList<Pending>& pending, const overtime::Settings& settings,
    PaidMonth paid, QList<std::optional<db::Lembur>>* before = nullptr)
{
    QList<RowRefusal> refused;
    QSet<qsizetype> refusedIndexes;
    const auto refuse = [&](qsizetype index, const QString& reason) {
        refused.append({index, reason});
        refusedIndexes.insert(index);
    };
    // For an NIP that is no employee's, every change is refused with the same reason, and nothing
    // else is checked.
    const std::optional<db::PegawaiLengkap> employee = db::qpegawai::view().find({nip});
    if (!employee) {
        for (const Pending& change : pending)
            refuse(change.index, u"NIP %1 tidak terdaftar sebagai pegawai."_s.arg(nip));
        return refused;
    }
    // The months the changes fall in, each with its salary and office.
    QMap<QDate, QList<const Pending*>> byMonth;
    // A change without a valid date is refused and kept out of every month, so it is checked no
    // further. The hours and day kind are checked, and the change is still grouped under the first
    // day of its month.
    for (const Pending& change : pending) {
        if (!change.tanggal.isValid()) {
            refuse(change.index, u"Tanggal lembur belum diisi."_s);
            continue;
        }
        if (change.row) {
            if (change.row->jam < 1)
                refuse(change.index, u"Jam lembur tanggal %1 belum diisi."_s.arg(dateText(change.tanggal)));
            if (!overtime::dayKindFromName(change.row->jenisHari))
                refuse(change.index,
                    u"Jenis hari \"%1\" bukan kerja, istirahat, libur atau libur-pendek."_s.arg(change.row->jenisHari));
        }
        byMonth[QDate(change.tanggal.year(), change.tanggal.month(), 1)].append(&change);
    }
    // Every change had an invalid date, so there is no month to read.
    if (byMonth.isEmpty())
        return refused;
    for (auto month = byMonth.cbegin(); month != byMonth.cend(); ++month) {
        const Periode periode = Periode::of(month.key());
        const std::optional<db::Gaji> salary = db::gaji::find(nip, periode.bulan(), periode.tahun());
        // The closing is checked for the office of the month's salary when one exists, and
        // otherwise for the employee's current office.
        const QString kantor = salary ? salary->kantor : employee->namaKantor;
        QString closed;
        try {
            db::tutup::ensureSalaryOpen(periode.bulan(), periode.tahun(), kantor);
        } catch (const db::Refused& e) {
            // Only a closed period becomes a refusal of the month's changes; any other refusal is
            // thrown on.
            if (e.reason() != db::Refused::Reason::PeriodClosed)
                throw;
            closed = e.text();
        }
        for (const Pending* change : month.value()) {
            if (!closed.isEmpty())
                refuse(change->index, closed);
            else if (salary && paid == PaidMonth::Refuse)
                refuse(change->index,
                    u"Gaji NIP %1 periode %2 %3 sudah digaji: lembur tanggal %4 hanya dapat diubah bersama gajinya "
                    u"(edit gaji menghitung lemburnya ulang)."_s.arg(
                        nip, periode.bulan(), periode.tahun(), dateText(change->tanggal)));
        }
    }

    // The entries from the first week of the first month to the first week after the last month.
    const QDate from = weekStartOf(byMonth.firstKey());
    // The range reaches the Sunday after the last month's end. For a last month of February 2024,
    // 2024-02-29 is a Thursday (4), so 7 - 4 = 3 gives 2024-03-03.
    const QDate lastMonthEnd = byMonth.lastKey().addMonths(1).addDays(-1);
    const QDate to = lastMonthEnd.addDays(7 - lastMonthEnd.dayOfWeek());
    // One row per date, so applying a change is an insert or a remove on its day.
    QMap<QDate, db::Lembur> days;
    for (const db::Lembur& row : db::lembur::ofEmployee(nip, from, to))
        days.insert(row.tanggal, row);
    // Records the first change of each date. A second change of the same date is refused as a
    // repetition, but its stored row is still appended to `before`.
    QHash<QDate, qsizetype> changedOn;
    for (const Pending& change : pending) {
        if (!change.tanggal.isValid())
            continue;
        const auto stored = days.constFind(change.tanggal);
        // `before` receives one value per change with a valid date, in order: the stored row of
        // its day, or none. writeOne reads its single change's value at index 0.
        if (before)
            before->append(stored != days.cend() ? std::optional(*stored) : std::nullopt);
        if (changedOn.contains(change.tanggal)) {
            refuse(change.index, u"Lembur NIP %1 tanggal %2 tertulis dua kali."_s.arg(nip, dateText(change.tanggal)));
            continue;
        }
        changedOn.insert(change.tanggal, change.index);
        switch (change.kind) {
        // An Add needs an empty day; a Change or a Remove needs a stored row. A refused change
        // skips the rest of the loop, so `days` never reflects it.
        case Pending::Kind::Add:
            if (stored != days.cend()) {
                refuse(change.index, u"Lembur NIP %1 tanggal %2 sudah ada."_s.arg(nip, dateText(change.tanggal)));
                continue;
            }
            break;
        case Pending::Kind::Change:
        case Pending::Kind::Remove:
            if (stored == days.cend()) {
                refuse(change.index, u"Lembur NIP %1 tanggal %2 tidak ada."_s.arg(nip, dateText(change.tanggal)));
                continue;
            }
            break;
        }
        // Applies the change, so later checks of the law see the entries as they would be after
        // it.
        if (change.row)
            days.insert(change.tanggal, *change.row);
        else
            days.remove(change.tanggal);
    }

    // Every month changed, and the week each shares with the next, held against the law on the
    // employee's wage (the wage matters only to the month's total staying within the bound).
    db::Gaji wage;
    // The wage is built from the employee's current base salary and allowances, not from any
    // stored salary.
    wage.nip = nip;
    wage.gajiPokok = employee->gajiPokok;
    wage.tunjangan = employee->tunjangan;
    wage.transport = employee->transport;
    const QList<db::Lembur> after = days.values();
    // Checks one month, or one partial week, against the law. Rows from the Monday of `first`'s
    // week before `first` go to `earlier`. Rows with an unknown day kind are skipped, because they
    // were refused above.
    const auto check = [&](const QDate& first, const QDate& last, const QList<const Pending*>& changes) {
        const Periode periode = Periode::of(first);
        wage.periode = periode.bulan();
        wage.tahun = periode.tahun();
        QList<db::Lembur> rows;
        for (const db::Lembur& row : after) {
            if (row.tanggal >= weekStartOf(first) && row.tanggal <= last)
                rows.append(row);
        }
        std::vector<overtime::Entry> month;
        std::vector<overtime::Entry> earlier;
        for (const db::Lembur& row : rows) {
            const std::optional<overtime::Entry> entry = entryOf(row);
            if (entry)
                (row.tanggal < first ? earlier : month).push_back(*entry);
        }
        const overtime::Month result
            = overtime::compute(first.year(), first.month(), month, wage.amounts(), settings, earlier);
        // A change already refused keeps its first reason, and no law refusal is added to it.
        for (const overtime::Refusal& refusal : result.refusals) {
            // On the change of that day; a refusal of an entry that did not change (the week it
            // shares), or of the month as a whole, on every change of the month.
            std::optional<qsizetype> index;
            // `refusal.entry` indexes the month's entries. Its date maps to the change made on
            // that day, and -1 means nothing changed on that date.
            if (refusal.entry >= 0 && size_t(refusal.entry) < month.size())
                index = changedOn.value(month[size_t(refusal.entry)].tanggal, -1);
            if (index && *index >= 0) {
                if (!refusedIndexes.contains(*index))
                    refuse(*index, refusal.reason);
                continue;
            }
            for (const Pending* change : changes) {
                if (!refusedIndexes.contains(change->index))
                    refuse(change->index, refusal.reason);
            }
        }
    };
    // Only additions and edits are held against the law. A month that only removes entries is
    // skipped.
    for (auto month = byMonth.cbegin(); month != byMonth.cend(); ++month) {
        QList<const Pending*> adding;
        for (const Pending* change : month.value()) {
            // A removal frees hours; it breaks no limit.
            if (change->row)
                adding.append(change);
        }
        if (adding.isEmpty())
            continue;
        const QDate first = month.key();
        const QDate last = first.addMonths(1).addDays(-1);
        check(first, last, adding);
        // The week of the month's last day goes on into the next month: its first days count the
        // working-day hours entered here.
        if (last.dayOfWeek() != 7) {
            const QDate next = last.addDays(1);
            check(next, last.addDays(7 - last.dayOfWeek()), adding);
        }
    }
    // Orders the refusals by change position.
    std::sort(
        refused.begin(), refused.end(), [](const RowRefusal& a, const RowRefusal& b) { return a.index < b.index; });
    return refused;
}

// Trims the NIP and writes a recognised day kind under its canonical name. An unrecognised name is
// kept as given, so refusedFor refuses it.
db::Lembur normalised(const db::Lembur& row)
{
    db::Lembur result = row;
    result.nip = row.nip.trimmed();
    if (const std::optional<overtime::DayKind> kind = overtime::dayKindFromName(row.jenisHari))
        result.jenisHari = overtime::dayKindName(*kind);
    return result;
}

// Keeps each distinct reason once, in first-seen order, one per line.
QString joined(const QList<RowRefusal>& refused)
{
    QStringList reasons;
    for (const RowRefusal& refusal : refused) {
        if (!reasons.contains(refusal.reason))
            reasons.append(refusal.reason);
    }
    return reasons.join(u'\n');
}

// One change of one employee's entries, with its audit entry and, for a paid month asked to, the
// salary's edit.
void writeOne(const QString& nip, const Pending& change, PaidMonth paid)
{
    // The check, the write, the audit entry and any salary edit run in one transaction.
    // holdMoneyOf is called before anything is read, so the entries checked are the ones written
    // over.
    db::retried([&] {
        db::Transaction transaction;
        db::holdMoneyOf(nip);
        QList<std::optional<db::Lembur>> before;
        const QList<RowRefusal> refused
            = refusedFor(nip, {change}, overtimeSettings(db::pengaturan::kerja()), paid, &before);
        if (!refused.isEmpty())
            throw db::Refused(joined(refused));
        // The day's stored row before the write. It is empty for an Add, and QList::value also
        // gives empty when `before` has no value.
        const std::optional<db::Lembur> was = before.value(0);
        switch (change.kind) {
        case Pending::Kind::Add:
            db::lembur::insert(*change.row);
            db::audit::recordRow(db::audit::Action::Save, db::lembur::table(), nip, was, change.row);
            break;
        case Pending::Kind::Change:
            db::lembur::update(*change.row);
            db::audit::recordRow(db::audit::Action::Edit, db::lembur::table(), nip, was, change.row);
            break;
        case Pending::Kind::Remove:
            db::lembur::remove(nip, change.tanggal);
            db::audit::recordRow(db::audit::Action::Delete, db::lembur::table(), nip, was, std::optional<db::Lembur>());
            break;
        }
        const Periode periode = Periode::of(change.tanggal);
        // Under Refuse, a paid month was already refused in refusedFor. Under EditSalary, the
        // month's salary, if any, is edited in the same transaction as the entry.
        if (paid == PaidMonth::EditSalary) {
            if (const std::optional<db::Gaji> salary = db::gaji::find(nip, periode.bulan(), periode.tahun()))
                editSalary(*salary);
        }
        transaction.commit();
    });
}

} // namespace

// One new entry at change position 0. Adding on a day that already has an entry is refused.
void saveOvertimeEntry(const db::Lembur& row, PaidMonth paid)
{
    const db::Lembur entry = normalised(row);
    writeOne(entry.nip, {0, entry.tanggal, entry, Pending::Kind::Add}, paid);
}

// One entry replaced, matched by its date. A day with no stored entry is refused.
void editOvertimeEntry(const db::Lembur& row, PaidMonth paid)
{
    const db::Lembur entry = normalised(row);
    writeOne(entry.nip, {0, entry.tanggal, entry, Pending::Kind::Change}, paid);
}

// Removes the day's entry; the NIP is trimmed here because there is no row to normalise.
void deleteOvertimeEntry(const QString& nip, const QDate& tanggal, PaidMonth paid)
{
    writeOne(nip.trimmed(), {0, tanggal, std::nullopt, Pending::Kind::Remove}, paid);
}

// Checks a whole sheet as additions. Rows are grouped by upper-cased NIP, and each row's index is
// its position in `rows`. Paid months are always refused here, and the refusals come back sorted
// by row.
QList<RowRefusal> overtimeEntriesRefused(const QList<db::Lembur>& rows)
{
    const overtime::Settings settings = overtimeSettings(db::pengaturan::kerja());
    // Each employee's rows together, in the order of the sheet.
    QMap<QString, QList<Pending>> byEmployee;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const db::Lembur row = normalised(rows.at(i));
        byEmployee[row.nip.toUpper()].append({i, row.tanggal, row, Pending::Kind::Add});
    }
    QList<RowRefusal> refused;
    for (auto employee = byEmployee.cbegin(); employee != byEmployee.cend(); ++employee)
        refused += refusedFor(employee.value().constFirst().row->nip, employee.value(), settings, PaidMonth::Refuse);
    std::sort(
        refused.begin(), refused.end(), [](const RowRefusal& a, const RowRefusal& b) { return a.index < b.index; });
    return refused;
}

// Checks one row against the rows already accepted for the same employee in this sheet. A repeated
// date gives no refusal here. The row joins the accepted rows only when nothing is refused, and
// the reasons are joined by spaces.
std::optional<QString> OvertimeSheetCheck::refusal(const db::Lembur& row)
{
    const db::Lembur entry = normalised(row);
    QList<db::Lembur>& accepted = m_accepted[entry.nip.toUpper()];
    // A day the sheet gave before is the sheet's own repetition, which its check names.
    for (const db::Lembur& earlier : std::as_const(accepted)) {
        if (earlier.tanggal == entry.tanggal)
            return std::nullopt;
    }
    QList<db::Lembur> rows = accepted;
    rows.append(entry);
    QStringList reasons;
    for (const RowRefusal& refused : overtimeEntriesRefused(rows)) {
        if (!reasons.contains(refused.reason))
            reasons.append(refused.reason);
    }
    if (!reasons.isEmpty())
        return reasons.join(u' ');
    accepted.append(entry);
    return std::nullopt;
}

// Imports all rows in one transaction. Any refusal throws the reason of the lowest refused row,
// and nothing is inserted. Otherwise every normalised row is inserted at once, with an Import
// audit entry for each.
void importOvertimeEntries(const QList<db::Lembur>& rows)
{
    db::retried([&] {
        db::Transaction transaction;
        QStringList nips;
        for (const db::Lembur& row : rows)
            nips.append(row.nip.trimmed());
        db::holdMoneyOf(nips);
        const QList<RowRefusal> refused = overtimeEntriesRefused(rows);
        if (!refused.isEmpty())
            throw db::Refused(refused.constFirst().reason);
        QList<db::Lembur> entries;
        entries.reserve(rows.size());
        for (const db::Lembur& row : rows)
            entries.append(normalised(row));
        db::lembur::insertAll(entries);
        for (const db::Lembur& entry : std::as_const(entries))
            db::audit::recordRow(db::audit::Action::Import, db::lembur::table(), entry.nip, std::optional<db::Lembur>(),
                std::optional(entry));
        transaction.commit();
    });
}

} // namespace pg::payroll
