// The THR posting: read, decide and write in one transaction; refusals in the import's words.

#include "payroll/ThrPosting.h"

#include "db/DbError.h"
#include "db/Payroll.h"
#include "db/PeriodClose.h"
#include "db/Thr.h"
#include "db/Transaction.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

using db::audit::Action;

// The THR's month computed again, with the THR's words should that month be closed.
void recomputeOf(const db::Thr& thr, const StatutorySetting& setting)
{
    recomputeMonth(thr.nip, thr.periode, thr.tahun, setting, [&thr](const QString& ditutup) {
        return u"THR pegawai %1 termasuk penghasilan bulan %2 %3, sehingga BPJS dan PPh 21 bulan itu harus dihitung "
               "ulang. %4 Buka kembali periode %2 %3 dulu."_s.arg(thr.nip, thr.periode, thr.tahun, ditutup);
    });
}

// The row as written: the columns given, the amounts decided.
db::Thr written(db::Thr row, const ThrDecision& decision)
{
    row.thr = decision.thr;
    row.gajiPokok = decision.gajiPokok;
    return row;
}

// Reads and decides; with Step::Write in one transaction (the caller's when one is open) that
// first holds the employee's money, so that no salary reads the month while the THR changes, and
// writes what was decided.
// `ahead`, when given, names the reads `decide` makes, which then go with the locks in one round
// trip.
ThrDecision run(Step step, const QString& nip, const std::function<ThrDecision()>& decide,
    const std::function<void(const ThrDecision&)>& write, const QList<db::engine::Read>& ahead = {})
{
    if (step == Step::Check)
        return decide();
    return db::retried([&] {
        const db::OwnTransaction transaction;
        if (!ahead.isEmpty())
            db::readAheadForMoneyOf({nip}, ahead);
        db::holdMoneyOf(nip);
        const ThrDecision decision = decide();
        if (decision.ok()) {
            write(decision);
            transaction.commit();
        }
        return decision;
    });
}

} // namespace

ThrDecision newThr(const db::Thr& row, const std::optional<qint64>& thr, Step step,
    const std::optional<StatutorySetting>& setting, Action action)
{
    return run(
        step, row.nip,
        [&] {
            if (step == Step::Write)
                db::tutup::ensureThrOpen(row.tahun, row.kantor);
            return decideNewThr(db::thr::find(row.nip, row.tahun).has_value(), {thr, row.gajiPokok});
        },
        [&](const ThrDecision& decision) {
            const db::Thr after = written(row, decision);
            db::thr::table().insertLater(after);
            db::audit::recordRow<db::Thr>(action, db::thr::table(), after.nip, std::nullopt, after);
            recomputeOf(after, setting ? *setting : StatutorySetting::read());
        },
        db::tutup::thrOpenReads(row.tahun, row.kantor) << db::thr::table().findRead({row.nip, row.tahun}));
}

ThrDecision editThr(const db::Thr& row, const std::optional<qint64>& thr, Step step)
{
    std::optional<db::Thr> before;
    return run(
        step, row.nip,
        [&] {
            before = db::thr::find(row.nip, row.tahun);
            return decideThrEdit(before.has_value(), {thr, row.gajiPokok});
        },
        [&](const ThrDecision& decision) {
            const db::Thr after = written(row, decision);
            db::tutup::ensureThrOpen(before->tahun, before->kantor);
            db::tutup::ensureThrOpen(after.tahun, after.kantor);
            db::thr::table().update(after);
            db::audit::recordRow<db::Thr>(Action::Edit, db::thr::table(), after.nip, before, after);
            const StatutorySetting setting = StatutorySetting::read();
            // The month it was paid in loses it, the month it is paid in now gains it. The earlier
            // month goes first: the later one's year-to-date is what the earlier decides.
            if (before->periode.compare(after.periode, Qt::CaseInsensitive) == 0) {
                recomputeOf(after, setting);
            } else if (db::gajiStatutory::monthNumber(before->periode) < db::gajiStatutory::monthNumber(after.periode)) {
                recomputeOf(*before, setting);
                recomputeOf(after, setting);
            } else {
                recomputeOf(after, setting);
                recomputeOf(*before, setting);
            }
        });
}

ThrDecision deleteThr(const QString& nip, const QString& tahun, Step step)
{
    std::optional<db::Thr> before;
    return run(
        step, nip,
        [&] {
            before = db::thr::find(nip, tahun);
            return decideThrDelete(before.has_value());
        },
        [&](const ThrDecision&) {
            db::tutup::ensureThrOpen(before->tahun, before->kantor);
            db::thr::table().remove({nip, tahun});
            db::audit::recordRow<db::Thr>(Action::Delete, db::thr::table(), nip, before, std::nullopt);
            recomputeOf(*before, StatutorySetting::read());
        });
}

QString thrRefusalText(ThrRefusal refusal, const db::Thr& row)
{
    switch (refusal) {
    case ThrRefusal::NotAnAmount:
        return u"Jml THR pegawai %1 harus berupa angka rupiah, tidak boleh kurang dari 0."_s.arg(row.nip);
    case ThrRefusal::NotEntitled:
        return u"THR NIP %1 tidak boleh 0."_s.arg(row.nip);
    case ThrRefusal::AlreadySaved:
        return u"NIP = %1 sudah diproses THR pada periode = %2"_s.arg(row.nip, row.tahun);
    case ThrRefusal::Gone:
        break;
    }
    return u"THR NIP %1 tahun %2 tidak ada lagi."_s.arg(row.nip, row.tahun);
}

void ThrImport::insert(const db::Thr& row)
{
    if (!m_setting)
        m_setting = StatutorySetting::read();
    const ThrDecision decision = newThr(row, row.thr, Step::Write, m_setting, Action::Import);
    if (!decision.refused)
        return;
    if (*decision.refused == ThrRefusal::AlreadySaved)
        throw db::Refused(
            thrRefusalText(*decision.refused, row), db::Refused::Reason::KeyTaken, row.nip + u' ' + row.tahun);
    throw db::Refused(thrRefusalText(*decision.refused, row));
}

} // namespace pg::payroll
