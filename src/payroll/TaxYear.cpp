// Checking and storing a tax year's opening figures, and recomputing years month by month.

#include "payroll/TaxYear.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Payroll.h"
#include "db/Thr.h"
#include "db/Transaction.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace pg::payroll {

std::optional<QString> pajakAwalSalah(const db::PajakAwal& row)
{
    // bulanAwal counts the months before the program was used, so 12 or more is refused.
    if (row.bulanAwal < 0 || row.bulanAwal > 11)
        return u"Jumlah bulan sebelum program dipakai harus 0 sampai 11."_s;
    // The six amounts are checked in turn, and the first one outside amount::inBounds gives the
    // message.
    for (qint64 value :
        {row.bruto, row.iuranPensiun, row.pph21, row.brutoSebelumnya, row.netoSebelumnya, row.pph21Sebelumnya}) {
        if (!amount::inBounds(value))
            return u"Jumlah harus antara 0 dan %1."_s.arg(Format::amount(amount::Max));
    }
    // With 0 earlier months, any earlier income, pension contribution or PPh 21 contradicts the
    // count.
    if (row.bulanAwal == 0 && (row.bruto != 0 || row.iuranPensiun != 0 || row.pph21 != 0))
        return u"Penghasilan dan PPh 21 sebelum program dipakai diisi, tetapi jumlah bulannya 0."_s;
    if (row.netoSebelumnya > row.brutoSebelumnya)
        return u"Penghasilan neto dari pemberi kerja sebelumnya tidak boleh melebihi bruto-nya."_s;
    // The previous employer's period is only checked when adaSebelumnya holds; a start of 3 with
    // an end of 2 is refused.
    if (row.adaSebelumnya()) {
        const int awal = row.masaAwalSebelumnya;
        const int akhir = row.masaAkhirSebelumnya;
        if (awal < 1 || akhir > 12 || awal > akhir)
            return u"Masa kerja di pemberi kerja sebelumnya harus bulan 1 sampai 12, bulan awal tidak setelah "
                   "bulan akhir."_s;
    }
    return std::nullopt;
}

QList<int> recomputeYear(const QString& nip, const QString& tahun, const StatutorySetting& setting)
{
    // Every month of the year that has something to compute: a salary, a THR, or a row of
    // statutory figures that may have to go.
    QMap<int, QString> months;
    // The map is keyed by month number, so it iterates in month order and a month found in several
    // sources appears once, with the periode text inserted last.
    for (const auto& [periode, year] : db::gaji::periodsOfEmployee(nip)) {
        if (year.compare(tahun, Qt::CaseInsensitive) == 0)
            months.insert(db::gajiStatutory::monthNumber(periode), periode);
    }
    for (const db::GajiStatutory& row : db::gajiStatutory::ofEmployee(nip, tahun))
        months.insert(db::gajiStatutory::monthNumber(row.periode), row.periode);
    if (const std::optional<db::Thr> thr = db::thr::find(nip, tahun); thr && !thr->periode.isEmpty())
        months.insert(db::gajiStatutory::monthNumber(thr->periode), thr->periode);
    // Entries whose month number is 0 are dropped and never recomputed.
    months.remove(0);

    QList<int> changed;
    // Ascending order matters: each month is recomputed from the months before it, which have
    // already been recomputed in this loop.
    for (auto at = months.cbegin(); at != months.cend(); ++at) {
        const QString& periode = at.value();
        // The row is read before the recompute, and the comparison after it decides whether this
        // month number goes into the result.
        const std::optional<db::GajiStatutory> before = db::gajiStatutory::find(nip, periode, tahun);
        // The lambda gives the refusal text used if this month is closed; ditutup is the closure
        // text that recomputeMonth passes in.
        recomputeMonth(nip, periode, tahun, setting, [&](const QString& ditutup) {
            return u"Hitung ulang tahun %1 pegawai %2 mengubah BPJS dan PPh 21 bulan %3 %1. %4 Buka kembali "
                   "periode %3 %1 dulu, lalu hitung ulang lagi."_s.arg(tahun, nip, periode, ditutup);
        });
        if (db::gajiStatutory::find(nip, periode, tahun) != before)
            changed.append(at.key());
    }
    return changed;
}

void simpanPajakAwal(const QString& nip, const QString& tahun, const std::optional<db::PajakAwal>& row)
{
    // Validation runs before any transaction, so wrong figures throw db::Refused before the
    // database is touched.
    if (row) {
        if (const std::optional<QString> salah = pajakAwalSalah(*row))
            throw db::Refused(*salah);
    }
    // db::retried may run the lambda more than once, so every read and write is inside it.
    db::retried([&] {
        db::Transaction transaction;
        // The employee's money is held before anything is read, so the comparison and the write
        // see the same state.
        db::holdMoneyOf(nip);
        const std::optional<db::PajakAwal> before = db::pajakAwal::find(nip, tahun);
        std::optional<db::PajakAwal> after = row;
        if (after) {
            // The key is taken from the arguments, whatever nip and tahun row carried.
            after->nip = nip;
            after->tahun = tahun;
        }
        // No change means an early return: no write, no audit entry, no recompute and no commit.
        if (before == after)
            return;
        if (after)
            db::pajakAwal::write(*after);
        else
            db::pajakAwal::remove(nip, tahun);
        // The audit action is Save when there was no row before, Edit when rows exist before and
        // after, and Delete when the new one is none.
        db::audit::recordRow(!before ? db::audit::Action::Save
                : after              ? db::audit::Action::Edit
                                     : db::audit::Action::Delete,
            db::pajakAwal::table(), nip, before, after);
        // A closed month whose figures would change throws here, so commit is never reached.
        recomputeYear(nip, tahun, StatutorySetting::read());
        transaction.commit();
    });
}

QList<HasilHitungUlang> hitungUlangTahun(
    const QString& tahun, const std::optional<QString>& nip, const std::optional<QString>& kantor)
{
    QStringList nips;
    {
        // A read-only transaction that holds only the setting and the employee list; it ends
        // before any employee is recomputed.
        db::Transaction reading(db::Transaction::Access::Read);
        if (!StatutorySetting::read().otomatis)
            throw db::Refused(u"BPJS dan PPh 21 tidak dihitung otomatis (menu Setup > Pajak & BPJS), sehingga "
                              "tidak ada yang dihitung ulang."_s);
        // An explicit nip skips employeesOfYear, and with it the office filter.
        nips = nip ? QStringList{*nip} : db::pajakAwal::employeesOfYear(tahun, kantor);
    }
    QList<HasilHitungUlang> results;
    for (const QString& one : nips) {
        HasilHitungUlang result;
        result.nip = one;
        try {
            // Each employee gets a transaction of his own; db::Refused only fills ditolak for him
            // and the loop goes on, while other exceptions propagate.
            result.bulanBerubah = db::retried([&] {
                db::Transaction transaction;
                db::holdMoneyOf(one);
                const QList<int> changed = recomputeYear(one, tahun, StatutorySetting::read());
                transaction.commit();
                return changed;
            });
        } catch (const db::Refused& refused) {
            result.ditolak = refused.text();
        }
        results.append(result);
    }
    return results;
}

} // namespace pg::payroll
