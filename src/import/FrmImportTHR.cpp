// The THR import's columns, its rules and writes through the THR posting, and its screen.

#include "import/FrmImportTHR.h"
#include "import/ImportKinds.h"

#include "db/DbError.h"
#include "db/Employees.h"
#include "db/PeriodClose.h"
#include "db/Thr.h"
#include "import/ImportLine.h"
#include "import/ImportPasses.h"
#include "payroll/ThrPosting.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// Sheet columns, in the column order of THR.
enum : int
{
    Nip,
    NamaPegawai,
    Gol,
    Jabatan,
    Bagian,
    Kantor,
    Gapok,
    Thr,
    Periode,
    Tahun,
    LamaKerja,
};

// The allowance is written under the name the employee records hold, which the THR report and
// slip show; the sheet's name is only compared with it.
db::Thr allowanceOf(const ImportLine& line, const QString& nama)
{
    return {line.nip(), nama, line.text(Gol), line.text(Jabatan), line.text(Bagian), line.text(Kantor),
        line.amount(Gapok), line.amount(Thr), line.text(Periode), line.text(Tahun), line.count(LamaKerja)};
}

} // namespace

ImportConfig FrmImportTHR::config()
{
    ImportConfig c;
    c.formName = u"FrmImportTHR"_s;
    c.openPanel2 = u"Import THR"_s;
    c.closePanel2 = u"Utama"_s;
    c.columns = {
        {u"NIP"_s, ColumnRole::Nip, 1100},
        {u"              Nama Pegawai"_s, ColumnRole::Text, 2600},
        {u"Gol"_s, ColumnRole::Text, 500},
        {u"Jabatan"_s, ColumnRole::Text, 1800},
        {u"Bagian"_s, ColumnRole::Text, 1500},
        {u"Kantor"_s, ColumnRole::Text, 2000},
        {u"Gapok        "_s, ColumnRole::Amount, 1200},
        {u"THR           "_s, ColumnRole::Amount, 1200},
        {u"Periode"_s, ColumnRole::Month, 1000, true},
        {u"Tahun"_s, ColumnRole::Year, 700, true},
        {u"Lama Kerja          "_s, ColumnRole::Count, 1400},
    };
    // One allowance a year, as the THR screen grants it.
    c.uniqueColumns = {Nip, Tahun};
    c.repeatedText = u"NIP %1 pada Tahun ini sudah ada di baris ke- %2 file excelnya."_s;
    c.pass = [] {
        auto allowances = std::make_shared<db::thr::Import>();
        auto open = std::make_shared<db::tutup::OpenPeriods>();
        ImportPass pass;
        // What the THR rules refuse, in the posting's words, and a THR year a manager has closed.
        // A THR of the year saved already is the duplicate test's to find.
        pass.refusal = [open](const ImportLine& line) -> std::optional<QString> {
            const db::Thr row = allowanceOf(line, QString());
            const payroll::ThrDecision decision = payroll::decideNewThr(false, {row.thr, row.gajiPokok});
            if (decision.refused)
                return payroll::thrRefusalText(*decision.refused, row);
            return closedPeriod([&] { open->ensureThrOpen(line.text(Tahun), line.text(Kantor)); });
        };
        pass.duplicate
            = [allowances](const ImportLine& line) { return allowances->exists(line.nip(), line.text(Tahun)); };
        // A name typed differently in the sheet is said, and the records' name is written.
        pass.note = [](const ImportLine& line) -> std::optional<QString> {
            const QString sheetName = line.text(NamaPegawai).simplified();
            const std::optional<db::Pegawai> employee = db::pegawai::find(line.nip());
            if (sheetName.isEmpty() || !employee
                || sheetName.compare(employee->namaPegawai.simplified(), Qt::CaseInsensitive) == 0)
                return std::nullopt;
            return u"Nama \"%1\" pada file berbeda dengan nama NIP %2 \"%3\"; yang disimpan \"%3\"."_s.arg(
                sheetName, line.nip(), employee->namaPegawai);
        };
        // Each allowance is taxed in its month, with the salary of the month or on its own.
        auto posting = std::make_shared<payroll::ThrImport>();
        pass.write = [posting](const ImportLine& line) {
            const std::optional<db::Pegawai> employee = db::pegawai::find(line.nip());
            if (!employee)
                throw db::DbError(u"NIP %1 is no employee"_s.arg(line.nip()));
            posting->insert(allowanceOf(line, employee->namaPegawai));
        };
        return pass;
    };
    return c;
}

FrmImportTHR::FrmImportTHR(QWidget* parent)
    : FrmImport(config(), parent)
{ }

FrmImportTHR::~FrmImportTHR() = default;

ImportConfig allowanceImport()
{
    return FrmImportTHR::config();
}

} // namespace pg::importer
