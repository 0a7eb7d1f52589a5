// FrmImportLembur: a sheet of overtime entries read, checked row by row and written whole.

#include "import/FrmImportLembur.h"
#include "import/ImportKinds.h"

#include "import/ImportLine.h"
#include "payroll/OvertimePosting.h"
#include "payroll/calc/Overtime.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// Sheet columns.
enum : int
{
    Nip,
    Tanggal,
    Jam,
    JenisHari,
};

db::Lembur entryOf(const ImportLine& line)
{
    return {line.nip(), line.date(Tanggal), payroll::overtime::readHours(line.text(Jam)).value_or(0),
        line.text(JenisHari).trimmed()};
}

} // namespace

ImportConfig FrmImportLembur::config()
{
    ImportConfig c;
    c.formName = u"FrmImportLembur"_s;
    c.openPanel2 = u"Import Lembur"_s;
    c.closePanel2 = u"Master"_s;
    c.columns = {
        {u"NIP"_s, ColumnRole::Nip, 1100},
        {u"Tanggal"_s, ColumnRole::Date, 1200, true},
        {u"Jam"_s, ColumnRole::Text, 700, true},
        {u"Jenis Hari"_s, ColumnRole::Text, 1600, true},
    };
    c.uniqueColumns = {Nip, Tanggal};
    c.repeatedText = u"Lembur NIP %1 pada tanggal ini sudah ada di baris ke- %2 file excelnya."_s;
    // The month's pay is the sum of its entries: half a sheet of a month would pay a part of it.
    c.allOrNothing = true;
    c.pass = [] {
        auto sheet = std::make_shared<payroll::OvertimeSheetCheck>();
        auto held = std::make_shared<QList<db::Lembur>>();
        ImportPass pass;
        // Each row after the rows before it, as the overtime screen would take them one by one:
        // whole hours, a kind of day, the law's limits, a month neither paid nor closed.
        pass.refusal = [sheet](const ImportLine& line) -> std::optional<QString> {
            QString reason;
            if (!payroll::overtime::readHours(line.text(Jam), &reason))
                return reason;
            if (!payroll::overtime::dayKindFromName(line.text(JenisHari)))
                return u"Jenis Hari \"%1\" bukan kerja, istirahat, libur atau libur-pendek."_s.arg(
                    line.text(JenisHari));
            return sheet->refusal(entryOf(line));
        };
        // A day already entered is refused with its reason by the rule above.
        pass.duplicate = [](const ImportLine&) { return false; };
        pass.write = [](const ImportLine& line) { payroll::importOvertimeEntries({entryOf(line)}); };
        pass.hold = [held](const ImportLine& line) { held->append(entryOf(line)); };
        pass.writeHeld = [held] {
            payroll::importOvertimeEntries(*held);
            held->clear();
        };
        pass.dropHeld = [held] { held->clear(); };
        return pass;
    };
    return c;
}

FrmImportLembur::FrmImportLembur(QWidget* parent)
    : FrmImport(config(), parent)
{ }

FrmImportLembur::~FrmImportLembur() = default;

ImportConfig overtimeImport()
{
    return FrmImportLembur::config();
}

} // namespace pg::importer
