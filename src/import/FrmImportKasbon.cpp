// The advance import's columns, rules and writes through the advance slot, and its screen.

#include "import/FrmImportKasbon.h"
#include "import/ImportKinds.h"

#include "core/Format.h"
#include "db/Loans.h"
#include "db/PeriodClose.h"
#include "import/ImportLine.h"
#include "import/ImportPasses.h"
#include "loans/calc/LoanRules.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// Sheet columns.
enum : int
{
    Nip,
    TglKasbon,
    Periode,
    Tahun,
    JmlKasbon,
};

db::Kasbon advanceOf(const ImportLine& line)
{
    return {line.nip(), line.date(TglKasbon), line.text(Periode), line.text(Tahun), line.amount(JmlKasbon)};
}

} // namespace

ImportConfig FrmImportKasbon::config()
{
    ImportConfig c;
    c.formName = u"FrmImportKasbon"_s;
    c.openPanel2 = u"Import Kasbon"_s;
    c.closePanel2 = u"Utama"_s;
    c.columns = {
        {u"NIP"_s, ColumnRole::Nip, 1100},
        {u"Tgl Kasbon"_s, ColumnRole::Date, 1200, true},
        {u"Periode"_s, ColumnRole::Month, 1100, true},
        {u"Tahun"_s, ColumnRole::Year, 800, true},
        {u"Jumlah Kasbon              "_s, ColumnRole::Amount, 2200},
    };
    c.uniqueColumns = {Nip, Periode, Tahun};
    c.repeatedText = u"NIP %1 pada Periode ini sudah ada di baris ke- %2 file excelnya."_s;
    c.pass = [] {
        auto advances = std::make_shared<db::kasbon::Import>();
        auto open = std::make_shared<db::tutup::OpenPeriods>();
        ImportPass pass;
        // The period is the advance's month: payroll clears advances by period. A month a manager
        // has closed takes no advance.
        pass.refusal = [open](const ImportLine& line) -> std::optional<QString> {
            const QDate date = line.date(TglKasbon);
            if (line.text(Periode) != Format::periodeOf(date) || line.text(Tahun) != Format::tahunOf(date))
                return u"Periode %1 %2 tidak sesuai dengan Tgl Kasbon %3."_s.arg(
                    line.text(Periode), line.text(Tahun), Format::textDate(date));
            return closedPeriod(
                [&] { open->ensureAdvanceOpen(line.nip(), line.text(Periode), line.text(Tahun), date); });
        };
        const auto slotOf = [advances](const QString& nip, const QString& periode, const QString& tahun) {
            return loans::advanceSlot(advances->amountOf(nip, periode, tahun));
        };
        // A settled advance of the period (0) is no duplicate: the import uses its row again.
        pass.duplicate = [slotOf](const ImportLine& line) {
            return slotOf(line.nip(), line.text(Periode), line.text(Tahun)) == loans::AdvanceSlot::StillOwed;
        };
        pass.write = [advances, slotOf](const ImportLine& line) {
            const db::Kasbon row = advanceOf(line);
            switch (slotOf(row.nip, row.periode, row.tahun)) {
            case loans::AdvanceSlot::Insert:
                advances->insert(row);
                return;
            case loans::AdvanceSlot::ReuseSettled:
            case loans::AdvanceSlot::StillOwed: // refused by the write, which touches no owed row
                advances->addToSettled(row);
                return;
            }
        };
        return pass;
    };
    return c;
}

FrmImportKasbon::FrmImportKasbon(QWidget* parent)
    : FrmImport(config(), parent)
{ }

FrmImportKasbon::~FrmImportKasbon() = default;

ImportConfig advanceImport()
{
    return FrmImportKasbon::config();
}

} // namespace pg::importer
