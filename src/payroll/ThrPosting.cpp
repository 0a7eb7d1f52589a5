#include "payroll/ThrPosting.h"

#include "db/DbError.h"
#include "db/PeriodClose.h"
#include "db/Transaction.h"
#include "payroll/calc/Thr.h"

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

using db::audit::Action;

// Why the THR rules refuse the row, in the words of the THR screen and the import.
void ensureAllowed(const db::Thr& row, bool isNew, bool savedThisYear)
{
    const std::optional<ThrRefusal> refused = thrRefusal(row.thr, isNew, savedThisYear);
    if (!refused)
        return;
    switch (*refused) {
    case ThrRefusal::NotAnAmount:
        throw db::Refused(u"Jml THR pegawai %1 harus berupa angka rupiah, tidak boleh kurang dari 0."_s.arg(row.nip));
    case ThrRefusal::NotEntitled:
        throw db::Refused(u"THR NIP %1 tidak boleh 0."_s.arg(row.nip));
    case ThrRefusal::AlreadySaved:
        throw db::Refused(u"NIP = %1 sudah diproses THR pada periode = %2"_s.arg(row.nip, row.tahun),
            db::Refused::Reason::KeyTaken, row.nip + u' ' + row.tahun);
    }
}

// The THR's month computed again, with the THR's words should that month be closed.
void recomputeOf(const db::Thr& thr, const StatutorySetting& setting)
{
    recomputeMonth(thr.nip, thr.periode, thr.tahun, setting, [&thr](const QString& ditutup) {
        return u"THR pegawai %1 termasuk penghasilan bulan %2 %3, sehingga BPJS dan PPh 21 bulan itu harus dihitung "
               "ulang. %4 Buka kembali periode %2 %3 dulu."_s.arg(thr.nip, thr.periode, thr.tahun, ditutup);
    });
}

} // namespace

void saveThr(const db::Thr& row, const std::optional<StatutorySetting>& setting, Action action)
{
    db::retried([&] {
        const db::OwnTransaction transaction;
        db::tutup::ensureThrOpen(row.tahun, row.kantor);
        db::holdMoneyOf(row.nip);
        ensureAllowed(row, true, db::thr::find(row.nip, row.tahun).has_value());
        db::thr::table().insert(row);
        db::audit::recordRow<db::Thr>(action, db::thr::table(), row.nip, std::nullopt, row);
        recomputeOf(row, setting ? *setting : StatutorySetting::read());
        transaction.commit();
    });
}

void editThr(const db::Thr& row)
{
    db::retried([&] {
        const db::OwnTransaction transaction;
        db::holdMoneyOf(row.nip);
        const std::optional<db::Thr> before = db::thr::find(row.nip, row.tahun);
        if (!before)
            throw db::DbError(u"No THR of %1 in %2 to edit"_s.arg(row.nip, row.tahun));
        db::tutup::ensureThrOpen(before->tahun, before->kantor);
        db::tutup::ensureThrOpen(row.tahun, row.kantor);
        ensureAllowed(row, false, true);
        db::thr::table().update(row);
        db::audit::recordRow<db::Thr>(Action::Edit, db::thr::table(), row.nip, before, row);
        const StatutorySetting setting = StatutorySetting::read();
        // The month it was paid in loses it, the month it is paid in now gains it.
        if (before->periode.compare(row.periode, Qt::CaseInsensitive) != 0)
            recomputeOf(*before, setting);
        recomputeOf(row, setting);
        transaction.commit();
    });
}

void deleteThr(const QString& nip, const QString& tahun)
{
    db::retried([&] {
        const db::OwnTransaction transaction;
        db::holdMoneyOf(nip);
        const std::optional<db::Thr> before = db::thr::find(nip, tahun);
        if (!before)
            throw db::DbError(u"No THR of %1 in %2 to delete"_s.arg(nip, tahun));
        db::tutup::ensureThrOpen(before->tahun, before->kantor);
        db::thr::table().remove({nip, tahun});
        db::audit::recordRow<db::Thr>(Action::Delete, db::thr::table(), nip, before, std::nullopt);
        recomputeOf(*before, StatutorySetting::read());
        transaction.commit();
    });
}

void ThrImport::insert(const db::Thr& row)
{
    if (!m_setting)
        m_setting = StatutorySetting::read();
    saveThr(row, m_setting, Action::Import);
}

} // namespace pg::payroll
