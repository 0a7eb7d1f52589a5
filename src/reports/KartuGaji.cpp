// Kartu Gaji read in a few set-based statements, summed without the database, and printed.

#include "reports/KartuGaji.h"

#include "core/Format.h"
#include "db/Employees.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "payroll/calc/Periode.h"
#include "payroll/calc/Salary.h"
#include "printing/LinePrinter.h"
#include "printing/SlipParts.h"

#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSqlQuery>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace pg::reports::kartuGaji {

namespace {

// Reads the month number of a stored period text within the given year through Periode::fromText.
// This number is the key that orders the card's months.
int monthOf(const QString& periode, const QString& tahun)
{
    return payroll::Periode::fromText(periode, tahun).month;
}

// operator[] creates a default Bulan for a new month, so a salary row and a statutory row of the
// same month land in one entry. The first period text seen for the month is kept, and later texts
// never replace it.
Bulan& monthIn(std::map<int, Bulan>& months, int month, const QString& periode)
{
    Bulan& bulan = months[month];
    bulan.bulan = month;
    if (bulan.periode.isEmpty())
        bulan.periode = periode;
    return bulan;
}

// Adds every amount of b into total field by field, and each flag becomes true once any added
// month has it. jumlahkan builds the year's sum row with it.
void add(Bulan& total, const Bulan& b)
{
    total.pendapatan += b.pendapatan;
    total.potongan += b.potongan;
    total.bersih += b.bersih;
    total.potonganPinjaman += b.potonganPinjaman;
    total.potonganKendaraan += b.potonganKendaraan;
    total.potonganKasbon += b.potonganKasbon;
    total.bruto += b.bruto;
    total.kesehatanPekerja += b.kesehatanPekerja;
    total.jhtPekerja += b.jhtPekerja;
    total.jpPekerja += b.jpPekerja;
    total.kesehatanPemberi += b.kesehatanPemberi;
    total.jhtPemberi += b.jhtPemberi;
    total.jpPemberi += b.jpPemberi;
    total.jkkPemberi += b.jkkPemberi;
    total.jkmPemberi += b.jkmPemberi;
    total.pph21 += b.pph21;
    total.pph21Kembali += b.pph21Kembali;
    total.adaGaji = total.adaGaji || b.adaGaji;
    total.adaStatutory = total.adaStatutory || b.adaStatutory;
}

// Returns the rows of one loan kind for the NIP that were taken in the year or that have an
// instalment in that kind's deduction table for the year. They are ordered by the kind's date
// column, then Kode.
QList<Pinjaman> loansOf(db::JenisPinjaman jenis, const QString& nip, const QString& tahun)
{
    // Taken in the year, or taken before and deducted in it: one statement for the kind.
    const QString instalments = jenis == db::JenisPinjaman::Pinjaman ? u"Pot_Pinjaman"_s : u"Pot_Kendaraan"_s;
    const db::LoanColumns& c = db::loans::columns(jenis);
    QList<Pinjaman> result;
    // The NIP and the year are bound twice, for the outer condition and for the subquery, in the
    // order of the four placeholders.
    for (const db::Pinjaman& row : db::loans::table(jenis).where(
             u"NIP = ? AND (Tahun = ? OR Kode IN (SELECT Kode FROM %1 WHERE NIP = ? AND Tahun = ?))"_s.arg(instalments),
             {nip, tahun, nip, tahun}, {c.tanggal, u"Kode"_s})) {
        Pinjaman p;
        p.jenis = jenis;
        p.kode = row.kode;
        p.tanggal = row.tanggal;
        p.periode = row.periode;
        p.tahun = row.tahun;
        p.jumlah = row.jumlah;
        p.tenor = row.tenor;
        p.sisa = row.sisa;
        p.alasan = row.alasan;
        // Compared with spaces trimmed. jumlahkan counts only these rows as new loans, so a loan
        // taken in 2022 and deducted in 2023 shows on the 2023 card but not in its new-loan
        // totals.
        p.baru = row.tahun.trimmed() == tahun.trimmed();
        result.append(p);
    }
    return result;
}

} // namespace

// Builds one UNION over six tables with the NIP bound once per table. UNION already drops year
// texts that are exactly equal.
QStringList daftarTahun(const QString& nip)
{
    QStringList parts;
    QVariantList values;
    for (const QString& table :
        {u"Gaji"_s, u"Gaji_Statutory"_s, db::thr::table().name(), db::loans::columns(db::JenisPinjaman::Pinjaman).table,
            db::loans::columns(db::JenisPinjaman::Kendaraan).table, db::kasbon::table().name()}) {
        parts << u"SELECT Tahun FROM %1 WHERE NIP = ?"_s.arg(table);
        values << nip;
    }
    QList<int> years;
    QStringList others;
    // Texts that parse as integers are collected as years. Other non-blank texts are kept apart,
    // and blank ones are dropped.
    db::select(parts.join(u" UNION "_s), values, [&](const QSqlQuery& row) {
        const QString text = row.value(0).toString().trimmed();
        bool ok = false;
        const int year = text.toInt(&ok);
        if (ok)
            years.append(year);
        else if (!text.isEmpty())
            others.append(text);
    });
    // Sorting newest first and then std::unique removes the duplicates left after trimming, so
    // "2024" and "2024 " appear once. The non-numeric texts follow the years in the order they
    // were read.
    std::sort(years.begin(), years.end(), std::greater<>());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    QStringList result;
    for (int year : std::as_const(years))
        result << QString::number(year);
    return result + others;
}

// Reads the employee, salary, statutory, THR, loan and advance rows of the year, then fills the
// totals through jumlahkan. An unknown NIP leaves the name empty, and the other parts are still
// read.
KartuGaji baca(const QString& nip, const QString& tahun)
{
    KartuGaji kartu;
    kartu.nip = nip;
    kartu.tahun = tahun;
    if (const std::optional<db::Pegawai> pegawai = db::pegawai::find(nip))
        kartu.nama = pegawai->namaPegawai;

    std::map<int, Bulan> months;
    // Income, deductions and net are recomputed by payroll::Salary from the row's amounts.
    for (const db::Gaji& row : db::gaji::table().where(u"NIP = ? AND Tahun = ?"_s, {nip, tahun})) {
        Bulan& b = monthIn(months, monthOf(row.periode, tahun), row.periode);
        payroll::Salary salary;
        salary.setAmounts(row.amounts());
        b.adaGaji = true;
        b.kantor = row.kantor;
        b.tanggal = row.tglGaji;
        b.pendapatan = salary.incomeTotal();
        b.potongan = salary.deductionTotal();
        b.bersih = salary.net();
        b.potonganPinjaman = row.pinjaman;
        b.potonganKendaraan = row.potonganKendaraan;
        b.potonganKasbon = row.kasbon;
    }
    for (const db::GajiStatutory& row : db::gajiStatutory::table().where(u"NIP = ? AND Tahun = ?"_s, {nip, tahun})) {
        Bulan& b = monthIn(months, monthOf(row.periode, tahun), row.periode);
        // Salary rows are read first, so the salary's office wins. A statutory row only fills the
        // office of a month that has no salary row.
        if (b.kantor.isEmpty())
            b.kantor = row.kantor;
        b.adaStatutory = true;
        b.bruto = row.bruto;
        b.kesehatanPekerja = row.kesehatanPekerja;
        b.jhtPekerja = row.jhtPekerja;
        b.jpPekerja = row.jpPekerja;
        b.kesehatanPemberi = row.kesehatanPemberi;
        b.jhtPemberi = row.jhtPemberi;
        b.jpPemberi = row.jpPemberi;
        b.jkkPemberi = row.jkkPemberi;
        b.jkmPemberi = row.jkmPemberi;
        b.pph21 = row.pph21;
        b.pph21Kembali = row.pph21Kembali;
    }
    // A month whose name is no month's sorts after December, as stored.
    for (auto& [month, b] : months)
        kartu.bulan.append(b);

    if (const std::optional<db::Thr> thr = db::thr::find(nip, tahun))
        kartu.thr = Thr{thr->periode, thr->kantor, thr->gajiPokok, thr->lamaKerja, thr->thr};

    kartu.pinjaman
        = loansOf(db::JenisPinjaman::Pinjaman, nip, tahun) + loansOf(db::JenisPinjaman::Kendaraan, nip, tahun);

    // What each advance of the year still holds, and what salaries cleared of it.
    QHash<QString, qint64> cleared;
    for (const db::PotKasbon& row : db::potKasbon::table().where(u"NIP = ? AND Kasbon_Tahun = ?"_s, {nip, tahun}))
        cleared[row.kasbonPeriode.trimmed().toLower()] += row.jumlah;
    std::map<int, Kasbon> advances;
    for (const db::Kasbon& row : db::kasbon::table().where(u"NIP = ? AND Tahun = ?"_s, {nip, tahun})) {
        Kasbon k;
        k.tanggal = row.tglKasbon;
        k.periode = row.periode;
        k.sisa = row.jmlKasbon;
        k.dipotong = cleared.value(row.periode.trimmed().toLower());
        // The key month*100 plus the count read so far keeps the advances in month order while
        // letting several advances of one month coexist. For example, the third advance read, in
        // March, gets 302.
        advances.emplace(monthOf(row.periode, tahun) * 100 + int(advances.size()), k);
    }
    for (const auto& [month, k] : advances)
        kartu.kasbon.append(k);

    jumlahkan(kartu);
    return kartu;
}

// Recomputes every total from the card's lists alone, so it also serves after the lists change.
// bulanGaji counts only months with a salary. A month that has only statutory figures adds its
// amounts but not to the count. THR is 0 when there is none, and new loans are summed apart by
// kind.
void jumlahkan(KartuGaji& kartu)
{
    Jumlah j;
    for (const Bulan& b : std::as_const(kartu.bulan)) {
        add(j.bulan, b);
        if (b.adaGaji)
            ++j.bulanGaji;
    }
    j.thr = kartu.thr ? kartu.thr->thr : 0;
    for (const Pinjaman& p : std::as_const(kartu.pinjaman)) {
        if (!p.baru)
            continue;
        (p.jenis == db::JenisPinjaman::Pinjaman ? j.pinjamanBaru : j.kendaraanBaru) += p.jumlah;
    }
    for (const Kasbon& k : std::as_const(kartu.kasbon)) {
        j.kasbonDipotong += k.dipotong;
        j.kasbonSisa += k.sisa;
    }
    kartu.jumlah = j;
}

// ---- The printed card ----

namespace {

constexpr qreal FontSize = 8;

// A printed table's column. Number columns are right-aligned and text columns are cut to fit.
struct Kolom
{
    QString judul;
    int lebar; // characters, the gap before the next column included
    bool angka = true;
};

// An item of a printed line: its column, its text, bold or not.
struct Item
{
    int kolom;
    QString teks;
    bool tebal = false;
};
using Baris = QList<Item>;

// Items of a table's line: each text at its column's start, an amount right-aligned in it.
Baris tableLine(const QList<Kolom>& kolom, const QStringList& teks, bool tebal = false)
{
    // Columns start at 1 and each one advances by its width. A text is padded or cut to width
    // minus one, so one space always separates it from the next column. The salary columns start
    // at 1, 12 and 29, for example. An empty text makes no item but still takes its column's room,
    // and texts beyond the last column are ignored.
    Baris baris;
    int at = 1;
    for (qsizetype i = 0; i < kolom.size() && i < teks.size(); ++i) {
        const Kolom& k = kolom.at(i);
        const QString t = k.angka ? teks.at(i).rightJustified(k.lebar - 1) : teks.at(i).left(k.lebar - 1);
        if (!teks.at(i).isEmpty())
            baris.append({at, t, tebal});
        at += k.lebar;
    }
    return baris;
}

Baris headings(const QList<Kolom>& kolom)
{
    QStringList teks;
    for (const Kolom& k : kolom)
        teks << k.judul;
    // Heading lines are bold.
    return tableLine(kolom, teks, true);
}

int widthOf(const QList<Kolom>& kolom)
{
    // For the salary columns this is 195. cetak uses it as the right edge for the layout width and
    // for right-aligned heading texts.
    int width = 0;
    for (const Kolom& k : kolom)
        width += k.lebar;
    return width;
}

const QList<Kolom>& salaryColumns()
{
    // Static, so the returned reference stays valid. Its sixteen columns match the sixteen cells
    // from salaryCells, in the same order.
    static const QList<Kolom> kolom{{u"Bulan"_s, 11, false}, {u"Kantor"_s, 17, false}, {u"Pendapatan"_s, 14},
        {u"Potongan"_s, 14}, {u"Gaji Bersih"_s, 14}, {u"Bruto PPh21"_s, 14}, {u"Kes. Peg"_s, 11}, {u"JHT Peg"_s, 11},
        {u"JP Peg"_s, 11}, {u"Kes. Prs"_s, 11}, {u"JHT Prs"_s, 11}, {u"JP Prs"_s, 11}, {u"JKK Prs"_s, 10},
        {u"JKM Prs"_s, 10}, {u"PPh 21"_s, 12}, {u"PPh Kembali"_s, 13}};
    return kolom;
}

QStringList salaryCells(const Bulan& b, const QString& label)
{
    const auto a = [](qint64 v) { return Format::amount(v, Mask::Grouped); };
    // A month without a salary has no sides to show, only its statutory figures.
    const auto gaji = [&b, &a](qint64 v) { return b.adaGaji ? a(v) : QString(); };
    // ... and a salary computed without the statutory figures has none of those.
    const auto kept = [&b, &a](qint64 v) { return b.adaStatutory ? a(v) : QString(); };
    // The label and the office are shown even when both flags are false.
    return {label, b.kantor, gaji(b.pendapatan), gaji(b.potongan), gaji(b.bersih), kept(b.bruto),
        kept(b.kesehatanPekerja), kept(b.jhtPekerja), kept(b.jpPekerja), kept(b.kesehatanPemberi), kept(b.jhtPemberi),
        kept(b.jpPemberi), kept(b.jkkPemberi), kept(b.jkmPemberi), kept(b.pph21), kept(b.pph21Kembali)};
}

// Builds the whole card body as lines with no notion of pages, and cetak splits them into pages
// afterwards. Every section starts with a blank line and a bold title, and a section with no rows
// prints one sentence instead of its table.
QList<Baris> lines(const KartuGaji& k)
{
    QList<Baris> out;
    const auto heading = [&out](const QString& text) {
        out.append(Baris{});
        out.append(Baris{{1, text, true}});
    };
    const auto amount = [](qint64 v) { return Format::amount(v, Mask::Grouped); };

    heading(u"GAJI DAN POTONGAN WAJIB (BPJS, PPh 21)"_s);
    const QList<Kolom>& gaji = salaryColumns();
    out.append(headings(gaji));
    for (const Bulan& b : k.bulan) {
        QString label = b.periode;
        // The asterisk marks a month without a salary. The footnote below is added only when at
        // least one month is marked.
        if (!b.adaGaji)
            label += u"*"_s;
        out.append(tableLine(gaji, salaryCells(b, label)));
    }
    // The sum row's flags are true if any month had them. A column is left blank in the total only
    // when no month has it.
    out.append(tableLine(gaji, salaryCells(k.jumlah.bulan, u"Jumlah"_s), true));
    if (std::any_of(k.bulan.cbegin(), k.bulan.cend(), [](const Bulan& b) { return !b.adaGaji; }))
        out.append(Baris{{1, u"* THR dibayar tanpa gaji bulan itu: hanya potongan wajibnya."_s}});

    heading(u"THR"_s);
    const QList<Kolom> thr{{u"Periode"_s, 11, false}, {u"Kantor"_s, 17, false}, {u"Gaji Pokok"_s, 14},
        {u"Masa Kerja"_s, 12}, {u"THR"_s, 14}};
    if (k.thr) {
        out.append(headings(thr));
        out.append(tableLine(thr,
            {k.thr->periode, k.thr->kantor, amount(k.thr->gajiPokok), u"%1 bulan"_s.arg(k.thr->lamaKerja),
                amount(k.thr->thr)}));
    } else {
        out.append(Baris{{1, u"Tidak ada THR tahun ini."_s}});
    }

    heading(u"PINJAMAN DAN KENDARAAN"_s);
    // The Keperluan heading and each purpose text start with two spaces to push them off the Sisa
    // amounts.
    const QList<Kolom> pinjaman{{u"Kode"_s, 11, false}, {u"Jenis"_s, 11, false}, {u"Tanggal"_s, 12, false},
        {u"Periode"_s, 16, false}, {u"Jumlah"_s, 14}, {u"Tenor"_s, 7}, {u"Sisa"_s, 14}, {u"  Keperluan"_s, 40, false}};
    if (k.pinjaman.isEmpty()) {
        out.append(Baris{{1, u"Tidak ada pinjaman tahun ini."_s}});
    } else {
        out.append(headings(pinjaman));
        for (const Pinjaman& p : k.pinjaman) {
            out.append(tableLine(pinjaman,
                {p.kode, p.jenis == db::JenisPinjaman::Pinjaman ? u"Pinjaman"_s : u"Kendaraan"_s,
                    Format::tanggal(p.tanggal), p.periode + u' ' + p.tahun, amount(p.jumlah), QString::number(p.tenor),
                    amount(p.sisa), u"  "_s + p.alasan}));
        }
    }

    heading(u"KASBON"_s);
    const QList<Kolom> kasbon{
        {u"Tanggal"_s, 12, false}, {u"Periode"_s, 11, false}, {u"Dipotong Gaji"_s, 15}, {u"Sisa"_s, 14}};
    if (k.kasbon.isEmpty()) {
        out.append(Baris{{1, u"Tidak ada kasbon tahun ini."_s}});
    } else {
        out.append(headings(kasbon));
        for (const Kasbon& a : k.kasbon)
            out.append(tableLine(kasbon, {Format::tanggal(a.tanggal), a.periode, amount(a.dipotong), amount(a.sisa)}));
        out.append(tableLine(
            kasbon, {u"Jumlah"_s, QString(), amount(k.jumlah.kasbonDipotong), amount(k.jumlah.kasbonSisa)}, true));
    }

    heading(u"JUMLAH TAHUN %1"_s.arg(k.tahun));
    const Jumlah& j = k.jumlah;
    const QList<std::pair<QString, qint64>> totals{
        {u"Gaji bersih dibayar (%1 bulan)"_s.arg(j.bulanGaji), j.bulan.bersih}, {u"THR"_s, j.thr},
        {u"Potongan pinjaman"_s, j.bulan.potonganPinjaman}, {u"Potongan kendaraan"_s, j.bulan.potonganKendaraan},
        {u"Potongan kasbon"_s, j.bulan.potonganKasbon}, {u"BPJS bagian pegawai"_s, j.bulan.bpjsPekerja()},
        {u"BPJS bagian perusahaan"_s, j.bulan.bpjsPemberi()},
        {u"PPh 21 dipotong (setelah pengembalian)"_s, j.bulan.pph21 - j.bulan.pph21Kembali},
        {u"Pinjaman baru"_s, j.pinjamanBaru}, {u"Kredit kendaraan baru"_s, j.kendaraanBaru}};
    for (const auto& [label, value] : totals)
        out.append(Baris{{3, label}, {42, amount(value).rightJustified(15)}});
    return out;
}

} // namespace

// A4 landscape with 10 mm margins. cetak reads this layout's height to decide how many lines fit
// on a page.
QPageLayout halaman()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

bool cetak(LinePrinter& printer, const KartuGaji& kartu, const QString& perusahaan, const QDate& dicetak)
{
    const PrintFont font{slip::Face, FontSize};
    const int lastColumn = widthOf(salaryColumns());
    // The layout width is set to 195 characters of the card's font, so the widest table, the
    // salary one, fits across the page.
    printer.setLayoutWidth(printer.columnsWidth(lastColumn, font));
    printer.setFont(font);
    // The page's height in lines, less the heading's five and a spare one.
    const qreal pageTwips = halaman().paintRect(QPageLayout::Point).height() * 20;
    const int perPage = std::max(10, int(pageTwips / printer.lineHeight()) - 6);

    const QList<Baris> body = lines(kartu);
    // Ceiling division. lines always returns section titles, so there is at least one page.
    const int pages = int((body.size() + perPage - 1) / perPage);
    for (int page = 0; page < pages; ++page) {
        // Each page is its own document, started and ended. A failed start returns false at once,
        // and pages printed before it are not undone here.
        if (!printer.startDocument())
            return false;
        // The font is set again after each startDocument, before the heading lines are printed.
        printer.setFont(font);
        printer.resetPosition();
        printer.setBold(true);
        printer.print(1, perusahaan);
        const QString title = u"KARTU GAJI PEGAWAI TAHUN %1"_s.arg(kartu.tahun);
        // Right-aligned so the title ends at column 195: it starts at 195 minus its length.
        printer.print(lastColumn - int(title.size()), title);
        printer.newLine();
        printer.setBold(false);
        printer.print(1, u"NIP  : %1"_s.arg(kartu.nip));
        printer.print(30, u"Nama : %1"_s.arg(kartu.nama.toUpper()));
        const QString pageText
            = u"Tanggal Cetak : %1   Halaman %2 dari %3"_s.arg(Format::tanggal(dicetak)).arg(page + 1).arg(pages);
        printer.print(lastColumn - int(pageText.size()), pageText);
        printer.newLine();
        printer.print(1, QString(lastColumn - 1, u'='));
        printer.newLine();
        for (qsizetype i = qsizetype(page) * perPage; i < body.size() && i < qsizetype(page + 1) * perPage; ++i) {
            for (const Item& item : body.at(i)) {
                printer.setBold(item.tebal);
                printer.print(item.kolom, item.teks);
            }
            // Bold is reset after each line, so a bold table line never carries over to the next
            // line.
            printer.setBold(false);
            printer.newLine();
        }
        printer.endDocument();
    }
    return true;
}

} // namespace pg::reports::kartuGaji
