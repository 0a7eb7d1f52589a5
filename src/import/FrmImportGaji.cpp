// The salary import's columns, rules and staged writes, and its screen.

#include "import/FrmImportGaji.h"
#include "import/ImportKinds.h"

#include "core/SalaryAmounts.h"
#include "db/Employees.h"
#include "db/KeySet.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "import/ImportLine.h"
#include "import/ImportPasses.h"

#include <QSet>
#include <memory>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// Sheet columns.
enum : int
{
    Nip,
    TglGaji,
    Periode,
    Tahun,
    Kantor,
    FirstAmount, // then every amount of the catalogue, in its order
};

// The column after the amounts: whether the line's amounts are a part month's already ("Y") or the
// whole month's ("T", or empty, as in the sheets made before the column), which the mass run then
// prorates for a joiner or leaver when the company prorates.
int prorataColumn()
{
    int column = FirstAmount;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        if (!amount.importHeading.isEmpty())
            ++column;
    }
    return column;
}

std::optional<QString> prorataRefusal(const ImportLine& line)
{
    const QString text = line.text(prorataColumn()).toUpper();
    if (text.isEmpty() || text == u"Y"_s || text == u"T"_s)
        return std::nullopt;
    return u"Kolom Prorata NIP %1 berisi \"%2\": isi Y bila jumlahnya sudah untuk sebagian bulan, T atau kosong bila "
           u"untuk sebulan penuh."_s.arg(line.nip(), line.text(prorataColumn()));
}

db::Gaji salaryOf(const ImportLine& line)
{
    db::Gaji row;
    row.nip = line.nip();
    row.tglGaji = line.date(TglGaji);
    row.periode = line.text(Periode);
    row.tahun = line.text(Tahun);
    row.kantor = line.text(Kantor);
    // The imported amounts follow one another in the sheet as in the table; the ones the program
    // computes have no column and stay 0.
    int column = FirstAmount;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        if (!amount.importHeading.isEmpty())
            row.*amount.member = line.amount(column++);
    }
    row.prorataImpor = line.text(prorataColumn()).toUpper();
    return row;
}

} // namespace

ImportConfig FrmImportGaji::config()
{
    ImportConfig c;
    c.formName = u"FrmImportGaji"_s;
    c.openPanel2 = u"Import Gaji"_s;
    c.closePanel2 = u"Setup.."_s;
    c.columns = {
        {u"NIP"_s, ColumnRole::Nip, 1100},
        {u"Tgl Gaji"_s, ColumnRole::Date, 1100},
        {u"Periode"_s, ColumnRole::Month, 1000, true},
        {u"Tahun"_s, ColumnRole::Year, 700, true},
        {u"Kantor"_s, ColumnRole::Text, 2200, true},
    };
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        if (!amount.importHeading.isEmpty())
            c.columns.append({amount.importHeading.toString(), ColumnRole::Amount, amount.importWidthTwips});
    }
    c.columns.append({u"Prorata"_s, ColumnRole::Text, 800});
    c.uniqueColumns = {Nip, Periode, Tahun};
    c.repeatedText = u"NIP %1 pada Periode ini sudah ada di baris ke- %2 file excelnya."_s;
    c.checkedText = u"Tidak terdapat duplikasi data, data siap untuk diimport."_s;
    c.pass = [] {
        auto lines = std::make_shared<db::gajiTemp::Import>();
        // Each read once for the whole list, as the list's first line asks (the salaries by month).
        auto offices = std::make_shared<db::KeySet>(db::kantor::table().name(), QStringList{}, u"NamaKantor"_s);
        // The status compares without regard to letter case, as the table compares it.
        auto resigned = std::make_shared<db::KeySet>(db::pegawai::table().name(), QStringList{}, u"NIP"_s,
            u"StatusPegawai = ?"_s, QVariantList{db::pegawai::StatusKeluar});
        auto paid
            = std::make_shared<db::KeySet>(db::gaji::table().name(), QStringList{u"Periode"_s, u"Tahun"_s}, u"NIP"_s);
        auto open = std::make_shared<db::tutup::OpenPeriods>();
        // With the statutory amounts computed, the mass payroll refuses a salary without a PTKP
        // status; the check names those lines rather than the run alone.
        auto withoutPtkp = std::make_shared<QSet<QString>>();
        if (db::pengaturan::pajak().otomatis) {
            for (const db::PajakBelumLengkap& employee : db::pegawaiPajak::belumLengkap())
                withoutPtkp->insert(employee.nip.toUpper());
        }
        ImportPass pass;
        // The mass payroll takes the lines of one office at a time, by its name, and none of a
        // month a manager has closed.
        pass.refusal = [offices, open](const ImportLine& line) -> std::optional<QString> {
            const QString kantor = line.text(Kantor);
            if (!offices->holds({}, kantor))
                return u"Kantor %1 tidak terdaftar."_s.arg(kantor);
            if (const std::optional<QString> refused = prorataRefusal(line))
                return refused;
            return closedPeriod([&] { open->ensureSalaryOpen(line.text(Periode), line.text(Tahun), kantor); });
        };
        // The line may be staged, but the mass payroll pays nothing for it: it leaves a leaver's
        // line and one without a PTKP status staged, and reports an employee already paid for the
        // month as processed. A corrected sheet of an office where a few salaries were entered by
        // hand is then staged whole.
        pass.note = [resigned, paid, withoutPtkp](const ImportLine& line) -> std::optional<QString> {
            QStringList notes;
            const QString nip = line.nip();
            if (resigned->holds({}, nip))
                notes << u"NIP %1 sudah keluar, gajinya tidak akan diproses masal."_s.arg(nip);
            else if (withoutPtkp->contains(nip.toUpper()))
                notes << u"Status PTKP NIP %1 belum diisi, gajinya tidak akan disimpan oleh proses masal sampai data "
                         u"Pajak & BPJS-nya dilengkapi di menu Master > Data Pegawai."_s.arg(nip);
            if (paid->holds({line.text(Periode), line.text(Tahun)}, nip))
                notes << u"NIP %1 sudah menerima gaji Periode %2 %3; proses masal akan melaporkannya sudah diproses."_s
                             .arg(nip, line.text(Periode), line.text(Tahun));
            if (notes.isEmpty())
                return std::nullopt;
            return notes.join(u' ');
        };
        pass.duplicate = [lines](const ImportLine& line) {
            return lines->exists(line.nip(), line.text(Periode), line.text(Tahun));
        };
        pass.write = [lines](const ImportLine& line) { lines->insert(salaryOf(line)); };
        pass.hold = [lines](const ImportLine& line) { lines->hold(salaryOf(line)); };
        pass.writeHeld = [lines] { lines->writeHeld(); };
        pass.dropHeld = [lines] { lines->dropHeld(); };
        // On a server the closures of every month and office of the list at once, not an office
        // at a time.
        if (db::tutup::OpenPeriods::readsAhead()) {
            pass.askAhead = [open](const ImportLine& line) {
                open->askAheadForSalary(line.text(Periode), line.text(Tahun), line.text(Kantor));
            };
            pass.readAhead = [open] { open->readAhead(); };
        }
        return pass;
    };
    return c;
}

FrmImportGaji::FrmImportGaji(QWidget* parent)
    : FrmImport(config(), parent)
{ }

FrmImportGaji::~FrmImportGaji() = default;

ImportConfig salaryImport()
{
    return FrmImportGaji::config();
}

} // namespace pg::importer
