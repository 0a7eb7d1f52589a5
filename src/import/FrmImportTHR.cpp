#include "import/FrmImportTHR.h"

#include "db/Thr.h"
#include "import/ImportLine.h"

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

db::Thr allowanceOf(const ImportLine& line)
{
    return {line.nip(), line.text(NamaPegawai), line.text(Gol), line.text(Jabatan), line.text(Bagian),
        line.text(Kantor), line.amount(Gapok), line.amount(Thr), line.text(Periode), line.text(Tahun),
        line.count(LamaKerja)};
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
    c.repeatedText = u"NIP %1 pada Tahun ini sudah ada di baris ke- %2 daftar ini."_s;
    c.pass = [] {
        auto allowances = std::make_shared<db::thr::Import>();
        ImportPass pass;
        // The THR screen saves no allowance of 0.
        pass.refusal = [](const ImportLine& line) -> std::optional<QString> {
            if (line.amount(Thr) == 0)
                return u"THR NIP %1 tidak boleh 0."_s.arg(line.nip());
            return std::nullopt;
        };
        pass.duplicate
            = [allowances](const ImportLine& line) { return allowances->exists(line.nip(), line.text(Tahun)); };
        pass.write = [allowances](const ImportLine& line) { allowances->insert(allowanceOf(line)); };
        return pass;
    };
    return c;
}

FrmImportTHR::FrmImportTHR(QWidget* parent)
    : FrmImport(config(), parent)
{ }

FrmImportTHR::~FrmImportTHR() = default;

} // namespace pg::importer
