// The account import's columns and rules, all lines written or none, and its screen.

#include "import/FrmImportRekening.h"
#include "import/ImportKinds.h"

#include "db/Employees.h"
#include "import/ImportLine.h"

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// Sheet columns.
enum : int
{
    Nip,
    Bank,
    Rekening,
    NamaRekening,
};

} // namespace

ImportConfig FrmImportRekening::config()
{
    ImportConfig c;
    c.formName = u"FrmImportRekening"_s;
    c.openPanel2 = u"Import Rekening"_s;
    c.closePanel2 = u"Utama"_s;
    c.columns = {
        {u"NIP"_s, ColumnRole::Nip, 1100},
        {u"Bank                "_s, ColumnRole::Text, 2200, true},
        {u"Rekening          "_s, ColumnRole::Text, 2000, true},
        {u"Nama Rekening                    "_s, ColumnRole::Text, 3200},
    };
    c.uniqueColumns = {Nip};
    c.repeatedText = u"NIP %1 sudah ada di baris ke- %2 file excelnya."_s;
    // A half-written sheet of accounts would leave some salaries going to old accounts and some
    // to new ones; a line that fails when written stops them all.
    c.allOrNothing = true;
    c.pass = [] {
        ImportPass pass;
        pass.refusal = [](const ImportLine& line) { return db::pegawai::rekeningRefusal(line.text(Rekening)); };
        // A line replaces the account the employee has: none is a duplicate.
        pass.duplicate = [](const ImportLine&) { return false; };
        pass.write = [](const ImportLine& line) {
            db::pegawai::saveRekening(
                {{line.nip(), line.text(Bank).toUpper(), line.text(Rekening), line.text(NamaRekening).toUpper()}});
        };
        return pass;
    };
    return c;
}

FrmImportRekening::FrmImportRekening(QWidget* parent)
    : FrmImport(config(), parent)
{ }

FrmImportRekening::~FrmImportRekening() = default;

ImportConfig accountImport()
{
    return FrmImportRekening::config();
}

} // namespace pg::importer
