// The published tables behind BPJS and PPh 21 (TER, PTKP, brackets, BPJS rates) and their readers.

#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// The published tables behind the BPJS contributions and PPh 21: the monthly effective rates
// (TER) of the three categories, the PTKP amounts with each status's category, the progressive
// brackets of the income tax law, and the BPJS rates and wage ceilings with the month each
// starts. They live as CSV files in resources/statutory, each naming the regulation it comes
// from, and are read once at start; a file that does not read cleanly is refused whole with the
// file, the line and the reason, so no salary is ever computed from half a table.

namespace pg::payroll::statutory {

// A rate in thousandths of a percent, exact: 0,25 % is 250, 3,7 % is 3700, 34 % is 34000. The
// published rates have at most three decimals of a percent, so none is ever rounded.
using Rate = qint64;
constexpr Rate RateScale = 100'000; // 100 %

enum class PtkpStatus
{
    TK0,
    TK1,
    TK2,
    TK3,
    K0,
    K1,
    K2,
    K3,
};
constexpr int PtkpStatusCount = 8;

// "TK/0" .. "K/3", as the tax office writes them.
QString ptkpStatusText(PtkpStatus status);
std::optional<PtkpStatus> ptkpStatusFromText(QStringView text);

enum class TerCategory
{
    A,
    B,
    C,
};

// One layer of a bracket table: the income above the previous layer's upper bound and up to
// `upTo` (none: no bound, the last layer) at `rate`.
struct Bracket
{
    std::optional<qint64> upTo;
    Rate rate = 0;
};

// The BPJS figures the tables hold, each with the contribution month it starts in.
enum class BpjsItem
{
    Jkk1, // JKK by risk class, 1 (very low) .. 5 (very high); employer
    Jkk2,
    Jkk3,
    Jkk4,
    Jkk5,
    JkmPemberi,
    JhtPemberi,
    JhtPekerja,
    JpPemberi,
    JpPekerja,
    JpBatasUpah, // wage ceiling in rupiah
    KesPemberi,
    KesPekerja,
    KesBatasUpah, // wage ceiling in rupiah
};
constexpr int BpjsItemCount = 14;
constexpr int RiskClassCount = 5;

// The name of a BPJS figure as the rate file writes it ("JKK_1", "JP_BATAS_UPAH").
QString bpjsItemName(BpjsItem item);
// Whether the figure is a wage ceiling in rupiah rather than a rate.
bool isBpjsCeiling(BpjsItem item);
// A rate as the rate file writes it: 240 gives "0.24", 3700 "3.7", 2000 "2".
QString rateText(Rate rate);

// A value and the first contribution month it applies to, as year * 100 + month (202503).
struct DatedValue
{
    int fromMonth = 0;
    qint64 value = 0;
};

// A month as year * 100 + month, the key of the dated BPJS values.
constexpr int monthKey(int year, int month)
{
    return year * 100 + month;
}

struct Tables
{
    // Per category A, B, C: ascending layers, the last without bound.
    std::array<std::vector<Bracket>, 3> ter;
    // Per PtkpStatus: the yearly PTKP and the TER category.
    std::array<qint64, PtkpStatusCount> ptkp{};
    std::array<TerCategory, PtkpStatusCount> category{};
    // The income tax law's brackets, ascending, the last without bound.
    std::vector<Bracket> pasal17;
    // Per BpjsItem: ascending by month, at least one each. Rates are Rate values, ceilings rupiah.
    std::array<std::vector<DatedValue>, BpjsItemCount> bpjs;

    // The value of `item` for contribution month `key` (see monthKey): the last that started on
    // or before it. None when the tables start after that month.
    std::optional<qint64> bpjsValue(BpjsItem item, int key) const;
};

// Readers of the four files' texts, for the loader and for the tests: each returns false with
// the reason in `error` when given ("ter_bulanan.csv baris 12: ...") and leaves `tables` as it
// was.
bool readTer(QStringView text, const QString& fileName, Tables& tables, QString* error);
bool readPtkp(QStringView text, const QString& fileName, Tables& tables, QString* error);
bool readPasal17(QStringView text, const QString& fileName, Tables& tables, QString* error);
bool readBpjs(QStringView text, const QString& fileName, Tables& tables, QString* error);

// Reads the four files from `directory` (the compiled-in resources by default).
std::optional<Tables> loadTables(QString* error, const QString& directory = QStringLiteral(":/statutory"));

} // namespace pg::payroll::statutory
