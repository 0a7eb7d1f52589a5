// Coretax's BPMP and BPA1: identities, NITKU, what is missing, the XML written whole.

#include "reports/CoretaxExport.h"

#include "core/Format.h"
#include "core/NomorPajak.h"
#include "db/DbError.h"
#include "db/Organisation.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "payroll/calc/Periode.h"
#include "reports/BuktiPotongFiles.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::reports::coretax {

namespace {

// The residency, facility and tax-object values are the same for every slip, BPMP and BPA1 alike.
const QString Resident = u"Resident"_s;
const QString TanpaFasilitas = u"N/A"_s;
const QString KodeObjekPajak = u"21-100-01"_s;
// The namespace of the xsi:nil attribute written by nil().
const QString XsiNamespace = u"http://www.w3.org/2001/XMLSchema-instance"_s;

// The employee's number in the files: his NIK, or his NPWP in its 16-digit form without one.
QString tinOf(const QString& nik, const QString& npwp)
{
    // An empty NIK is never taken, even where the check itself passes it.
    if (pajak::nik(nik).ok() && !nik.isEmpty())
        return nik;
    // Without a usable NIK, the NPWP is parsed the same way as the company's and its digits are
    // used. Empty means neither is usable, and callers add that to what is missing.
    const pajak::Nomor nomor = pajak::npwpPemberiKerja(npwp);
    return nomor.ok() ? nomor.digits : QString();
}

QString siapa(const QString& nip, const QString& nama)
{
    // Gives "NIP <nip>" when the name is empty, else "<nama> (NIP <nip>)", for use in messages.
    return nama.isEmpty() ? u"NIP %1"_s.arg(nip) : u"%1 (NIP %2)"_s.arg(nama, nip);
}

// What is missing of the company's NPWP, none when it is a 16-digit number.
std::optional<QString> npwpKurang(const QString& npwp)
{
    const pajak::Nomor nomor = pajak::npwpPemberiKerja(npwp);
    // Only a valid number of exactly 16 digits passes; anything shorter or malformed gets the same
    // message.
    if (nomor.ok() && nomor.digits.size() == 16)
        return std::nullopt;
    return u"NPWP perusahaan belum diisi atau tidak sesuai; isi di menu Setup > Setting Potongan BPJS dan PPh 21."_s;
}

// The office's NITKU as the files carry it, or why it cannot: none set up, or not the company's.
QString nitkuOf(const QHash<QString, QString>& nitku, const QString& kantor, const QString& npwp,
    QSet<QString>& dilaporkan, QStringList& kurang)
{
    // The lookup is by office name; an office missing from the map gives an empty number.
    const QString nomor = nitku.value(kantor);
    QString masalah;
    if (nomor.isEmpty())
        masalah = u"Kantor %1 belum mempunyai NITKU; isi di menu Setup > Kantor."_s.arg(kantor);
    else if (!pajak::nitku(nomor).ok())
        masalah = u"NITKU kantor %1 (%2) bukan 22 angka; perbaiki di menu Setup > Kantor."_s.arg(kantor, nomor);
    else if (npwp.size() == 16 && !nomor.startsWith(npwp))
        masalah = u"NITKU kantor %1 (%2) tidak diawali NPWP perusahaan %3."_s.arg(kantor, nomor, npwp);
    if (masalah.isEmpty())
        return nomor;
    // Each office's problem is reported once per file, however many employees work there.
    if (!dilaporkan.contains(kantor)) {
        dilaporkan.insert(kantor);
        kurang.append(masalah);
    }
    // The slip gets an empty NITKU, but the message in `kurang` means the file is refused anyway.
    return {};
}

QDate akhirBulan(int tahun, int bulan)
{
    const QDate first(tahun, bulan, 1);
    // Gives the last day of the month, for example 2024 and 2 give 29 February 2024.
    return first.addDays(first.daysInMonth() - 1);
}

void element(QXmlStreamWriter& xml, const QString& name, const QString& text)
{
    xml.writeTextElement(name, text);
}

void element(QXmlStreamWriter& xml, const QString& name, qint64 number)
{
    xml.writeTextElement(name, QString::number(number));
}

// An element with no value, as the tax office's templates write it.
void nil(QXmlStreamWriter& xml, const QString& name)
{
    xml.writeStartElement(name);
    // Writes xsi:nil="true", using the prefix declared on the root.
    xml.writeAttribute(XsiNamespace, u"nil"_s, u"true"_s);
    xml.writeEndElement();
}

// The layout is the root, then TIN with the company NPWP, then the list element holding one child
// per slip, each written by `write`.
template <typename T, typename Write>
QByteArray document(const QString& root, const QString& list, const QString& npwp, const QList<T>& slips, Write write)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Declared before the root element is opened, so the xsi prefix is declared on the root.
    xml.writeNamespace(XsiNamespace, u"xsi"_s);
    xml.writeStartElement(root);
    element(xml, u"TIN"_s, npwp);
    xml.writeStartElement(list);
    for (const T& slip : slips)
        write(xml, slip);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

std::optional<QString> persen(const QString& pecahan)
{
    // An exact decimal fraction: "0.0125" is 1.25 %; the point moves two places.
    const qsizetype point = pecahan.indexOf(u'.');
    QString whole = point < 0 ? pecahan : pecahan.left(point);
    QString decimals = point < 0 ? QString() : pecahan.mid(point + 1);
    // ".5" (no whole part) and "1." (no decimals after the point) are rejected.
    if (whole.isEmpty() || (point >= 0 && decimals.isEmpty()))
        return std::nullopt;
    for (const QString& part : {whole, decimals}) {
        for (const QChar c : part) {
            // isDigit also accepts digits of other scripts; the second test keeps only ASCII 0 to
            // 9, since every other Unicode digit lies above '9'.
            if (!c.isDigit() || c.unicode() > u'9')
                return std::nullopt;
        }
    }
    // Traced for "0.0125": decimals "0125" give whole "001" and decimals "25". "001" trims to "1",
    // giving "1.25". "0.05" gives "5" and "5" gives "500".
    while (decimals.size() < 2)
        decimals.append(u'0');
    whole += decimals.left(2);
    decimals = decimals.mid(2);
    // Leading zeros are dropped, but one digit always remains, so "000" becomes "0".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Trailing zeros after the point are dropped, so "0.10" gives "10" and not "10.0".
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    return decimals.isEmpty() ? whole : whole + u'.' + decimals;
}

Keputusan<Bpmp> putuskanBpmp(const BahanBpmp& bahan)
{
    Keputusan<Bpmp> hasil;
    // December gives no slips, only this message, so bpmp refuses it.
    if (bahan.bulan == 12) {
        hasil.kurang.append(u"BPMP tidak dibuat untuk masa Desember: PPh 21 Desember dilaporkan dengan BPA1."_s);
        return hasil;
    }
    // The NPWP problem is added but the rows are still checked, so every problem is listed in a
    // single refusal.
    if (const std::optional<QString> npwp = npwpKurang(bahan.npwpPemberiKerja))
        hasil.kurang.append(*npwp);
    const QString npwp = pajak::npwpPemberiKerja(bahan.npwpPemberiKerja).digits;
    QSet<QString> kantorDilaporkan;
    for (const db::GajiStatutory& row : bahan.rows) {
        // The employee's last month of the year is reconciled: its slip is the BPA1.
        if (row.bulanTerakhir != 0)
            continue;
        // value() gives an empty Identitas for an unknown NIP, which then shows up as a missing
        // NIK or NPWP.
        const Identitas orang = bahan.pegawai.value(row.nip);
        const QString nama = siapa(row.nip, orang.nama);
        Bpmp slip;
        slip.nip = row.nip;
        slip.nama = orang.nama;
        slip.kantor = row.kantor;
        slip.bulan = bahan.bulan;
        slip.tahun = bahan.tahun;
        slip.tin = tinOf(orang.nik, orang.npwp);
        if (slip.tin.isEmpty())
            hasil.kurang.append(
                u"%1 belum mempunyai NIK atau NPWP; isi di Data Pegawai, bagian Pajak & BPJS."_s.arg(nama));
        slip.statusPtkp = row.statusPtkp;
        if (!pajak::isStatusPtkp(slip.statusPtkp))
            hasil.kurang.append(u"Status PTKP %1 bulan ini (\"%2\") tidak dikenal."_s.arg(nama, row.statusPtkp));
        // A blank position is written as "-".
        slip.jabatan = orang.jabatan.trimmed().isEmpty() ? u"-"_s : orang.jabatan.trimmed();
        slip.bruto = row.bruto;
        if (slip.bruto <= 0)
            hasil.kurang.append(
                u"Penghasilan bruto %1 bulan ini %2, bukan lebih dari 0."_s.arg(nama, Format::amount(row.bruto)));
        if (const std::optional<QString> rate = persen(row.tarifTer))
            slip.tarifPersen = *rate;
        else
            hasil.kurang.append(u"Tarif TER %1 bulan ini (\"%2\") bukan angka."_s.arg(nama, row.tarifTer));
        slip.pph21 = row.pph21;
        // Checked against the salary as it is stored: a salary edited after its record was
        // written, or a record left without its salary, is not filed.
        if (const auto gaji = bahan.pph21Gaji.constFind(row.nip); gaji != bahan.pph21Gaji.cend()) {
            if (*gaji != row.pph21)
                hasil.kurang.append(
                    u"PPh 21 gaji %1 (%2) tidak sama dengan perhitungannya (%3); hitung ulang gajinya."_s.arg(
                        nama, Format::amount(*gaji), Format::amount(row.pph21)));
        } else if (!(row.thr > 0 && row.bruto == row.thr)) {
            hasil.kurang.append(u"Gaji %1 bulan ini tidak ada, padahal potongannya tercatat."_s.arg(nama));
        }
        slip.nitku = nitkuOf(bahan.nitku, row.kantor, npwp, kantorDilaporkan, hasil.kurang);
        slip.tanggal = akhirBulan(bahan.tahun, bahan.bulan);
        hasil.slips.append(slip);
    }
    return hasil;
}

Keputusan<A1> putuskanBpa1(const BahanBpa1& bahan)
{
    Keputusan<A1> hasil;
    if (const std::optional<QString> npwp = npwpKurang(bahan.npwpPemberiKerja))
        hasil.kurang.append(*npwp);
    const QString npwp = pajak::npwpPemberiKerja(bahan.npwpPemberiKerja).digits;
    // Only the NPWP is filled in; the name, signer and town stay empty, since the slip takes none
    // of them.
    const buktiPotong::Pemotong pemotong{npwp, {}, {}, {}};
    QSet<QString> kantorDilaporkan;
    // The running number goes up only for years that pass the checks, so refused and unfinished
    // years leave no gaps.
    int urut = 0;
    for (const statutory::TahunPajak& year : bahan.years) {
        const QString nama = siapa(year.nip, year.namaPegawai);
        // A year with withholding but no last month is not yet due; it is listed in `belum`, not
        // refused.
        if (!year.tanpaPotongan && !year.akhir) {
            hasil.belum.append(nama);
            continue;
        }
        if (const QString masalah = year.masalah(); !masalah.isEmpty()) {
            hasil.kurang.append(nama + u": "_s + masalah);
            continue;
        }
        // What the months withheld, less what the last paid back, is the year's tax less what a
        // previous employer withheld (line 19), or nothing when that employer withheld more: the
        // excess is the employee's to claim, not this company's to pay back. A month saved again
        // after the reconciliation would file a year that does not add up.
        const qint64 terutang = std::max<qint64>(year.akhir->pajakSetahun - year.pph21Sebelumnya, 0);
        if (year.pph21Bersih() != terutang) {
            hasil.kurang.append(u"%1: PPh 21 yang dipotong setahun (%2) tidak sama dengan PPh 21 terutang setahun "
                                "(%3); hitung ulang gaji %4."_s.arg(nama, Format::amount(year.pph21Bersih()),
                                    Format::amount(terutang), Format::namaBulan(year.akhir->bulan)));
            continue;
        }
        const BuktiPotong b
            = buktiPotong::dari(year, bahan.tahun, ++urut, pemotong, akhirBulan(bahan.tahun, year.masaAkhir));
        A1 slip;
        slip.nip = year.nip;
        slip.nama = year.namaPegawai;
        slip.kantor = year.kantor;
        slip.masaAwal = b.masaAwal;
        slip.masaAkhir = b.masaAkhir;
        slip.tahun = bahan.tahun;
        slip.tin = tinOf(b.nik, b.npwp);
        if (slip.tin.isEmpty())
            hasil.kurang.append(
                u"%1 belum mempunyai NIK atau NPWP; isi di Data Pegawai, bagian Pajak & BPJS."_s.arg(nama));
        slip.statusPtkp = b.statusPtkp;
        if (!pajak::isStatusPtkp(slip.statusPtkp))
            hasil.kurang.append(u"Status PTKP %1 (\"%2\") tidak dikenal."_s.arg(nama, b.statusPtkp));
        const bool setahun = b.masaAwal == 1 && b.masaAkhir == 12;
        slip.statusPemotongan = setahun ? u"FullYear"_s : u"PartialYear"_s;
        slip.jabatan = b.jabatan.trimmed().isEmpty() ? u"-"_s : b.jabatan.trimmed();
        // NumberOfMonths is 0 for a full year; for a partial year it is the year's own month
        // count.
        slip.jumlahBulan = setahun ? 0 : year.jumlahBulan;
        slip.gaji = b.gaji;
        slip.tunjanganPph = b.tunjanganPph;
        slip.tunjanganLain = b.tunjanganLain;
        slip.honorarium = b.honorarium;
        slip.premiAsuransi = b.premiAsuransi;
        slip.natura = b.natura;
        slip.bonusThr = b.bonusThr;
        slip.iuranPensiun = b.iuranPensiun;
        slip.buktiSebelumnya = year.noBuktiSebelumnya;
        // The tax filed is the amount owed computed above, which the check has just shown equals
        // the net withheld.
        slip.pph21 = terutang;
        slip.nitku = nitkuOf(bahan.nitku, year.kantor, npwp, kantorDilaporkan, hasil.kurang);
        slip.tanggal = b.tanggal;
        hasil.slips.append(slip);
    }
    return hasil;
}

QByteArray xmlBpmp(const QString& npwpPemberiKerja, const QList<Bpmp>& slips)
{
    return document(
        u"MmPayrollBulk"_s, u"ListOfMmPayroll"_s, npwpPemberiKerja, slips, [](QXmlStreamWriter& xml, const Bpmp& s) {
            xml.writeStartElement(u"MmPayroll"_s);
            element(xml, u"TaxPeriodMonth"_s, s.bulan);
            element(xml, u"TaxPeriodYear"_s, s.tahun);
            element(xml, u"CounterpartOpt"_s, Resident);
            nil(xml, u"CounterpartPassport"_s);
            element(xml, u"CounterpartTin"_s, s.tin);
            element(xml, u"StatusTaxExemption"_s, s.statusPtkp);
            element(xml, u"Position"_s, s.jabatan);
            element(xml, u"TaxCertificate"_s, TanpaFasilitas);
            element(xml, u"TaxObjectCode"_s, KodeObjekPajak);
            element(xml, u"Gross"_s, s.bruto);
            element(xml, u"Rate"_s, s.tarifPersen);
            element(xml, u"IDPlaceOfBusinessActivity"_s, s.nitku);
            element(xml, u"WithholdingDate"_s, s.tanggal.toString(Qt::ISODate));
            xml.writeEndElement();
        });
}

QByteArray xmlBpa1(const QString& npwpPemberiKerja, const QList<A1>& slips)
{
    return document(u"A1Bulk"_s, u"ListOfA1"_s, npwpPemberiKerja, slips, [](QXmlStreamWriter& xml, const A1& s) {
        xml.writeStartElement(u"A1"_s);
        element(xml, u"WorkForSecondEmployer"_s, u"No"_s);
        element(xml, u"TaxPeriodMonthStart"_s, s.masaAwal);
        element(xml, u"TaxPeriodMonthEnd"_s, s.masaAkhir);
        element(xml, u"TaxPeriodYear"_s, s.tahun);
        element(xml, u"CounterpartOpt"_s, Resident);
        nil(xml, u"CounterpartPassport"_s);
        element(xml, u"CounterpartTin"_s, s.tin);
        element(xml, u"TaxExemptOpt"_s, s.statusPtkp);
        element(xml, u"StatusOfWithholding"_s, s.statusPemotongan);
        element(xml, u"CounterpartPosition"_s, s.jabatan);
        element(xml, u"TaxObjectCode"_s, KodeObjekPajak);
        element(xml, u"NumberOfMonths"_s, s.jumlahBulan);
        element(xml, u"SalaryPensionJhtTht"_s, s.gaji);
        element(xml, u"GrossUpOpt"_s, u"No"_s);
        element(xml, u"IncomeTaxBenefit"_s, s.tunjanganPph);
        element(xml, u"OtherBenefit"_s, s.tunjanganLain);
        element(xml, u"Honorarium"_s, s.honorarium);
        element(xml, u"InsurancePaidByEmployer"_s, s.premiAsuransi);
        element(xml, u"Natura"_s, s.natura);
        element(xml, u"TantiemBonusThr"_s, s.bonusThr);
        element(xml, u"PensionContributionJhtThtFee"_s, s.iuranPensiun);
        element(xml, u"Zakat"_s, s.zakat);
        // With no previous slip number, the element is written as nil, not as empty text.
        if (s.buktiSebelumnya.isEmpty())
            nil(xml, u"PrevWhTaxSlip"_s);
        else
            element(xml, u"PrevWhTaxSlip"_s, s.buktiSebelumnya);
        element(xml, u"TaxCertificate"_s, TanpaFasilitas);
        element(xml, u"Article21IncomeTax"_s, s.pph21);
        element(xml, u"IDPlaceOfBusinessActivity"_s, s.nitku);
        element(xml, u"WithholdingDate"_s, s.tanggal.toString(Qt::ISODate));
        xml.writeEndElement();
    });
}

QString npwpPemberiKerja()
{
    return db::pengaturan::pajak().npwp;
}

namespace {

QHash<QString, Identitas> identitasPegawai()
{
    QHash<QString, Identitas> all;
    // The LEFT JOIN keeps employees who have no Pegawai_Pajak row; their NPWP and NIK come back
    // null and read as empty strings.
    db::select(u"SELECT p.NIP, p.NamaPegawai, p.Jabatan, t.NPWP, t.NIK, p.NikKTP "
               "FROM QPegawai p LEFT JOIN Pegawai_Pajak t ON t.NIP = p.NIP"_s,
        QVariantList{}, [&all](const QSqlQuery& row) {
            // The name, position, NPWP and NIK are taken from columns 1 to 4 in that order; column
            // 5 is the identity-card number.
            Identitas orang{
                row.value(1).toString(), row.value(2).toString(), row.value(3).toString(), row.value(4).toString()};
            // No NIK in the tax data: the identity card's, when it is one the tax office takes.
            if (orang.nik.isEmpty()) {
                if (const pajak::Nomor ktp = pajak::nik(row.value(5).toString()); ktp.ok())
                    orang.nik = ktp.digits;
            }
            // Keyed by NIP, so a second row with the same NIP replaces the first.
            all.insert(row.value(0).toString(), orang);
        });
    return all;
}

[[noreturn]] void tolak(const QStringList& kurang)
{
    // Every line in `kurang` goes into one refusal, which the command prints with ExportRefused.
    throw db::Refused(u"File tidak dibuat:\n"_s + kurang.join(u'\n'));
}

} // namespace

QList<Bpmp> bpmp(const QString& periode, const QString& tahun, const std::optional<QString>& kantor)
{
    // An unknown period or year is refused before anything is read.
    const payroll::Periode masa = payroll::Periode::fromText(periode, tahun);
    if (!masa.isValid())
        throw db::Refused(u"Periode %1 %2 tidak dikenal."_s.arg(periode, tahun));
    BahanBpmp bahan;
    bahan.bulan = masa.month;
    bahan.tahun = masa.year;
    // For December nothing is read: putuskanBpmp refuses the month on its own.
    if (masa.month != 12) {
        bahan.npwpPemberiKerja = npwpPemberiKerja();
        bahan.nitku = db::kantor::nitkuPerNama();
        bahan.rows = db::gajiStatutory::rows(tahun, periode, kantor);
        bahan.pegawai = identitasPegawai();
        // The stored PPh 21 per NIP is filtered by the same office as the rows it is checked
        // against.
        QString statement = u"SELECT NIP, PPh21 FROM Gaji WHERE Periode = ? AND Tahun = ?"_s;
        QVariantList values{periode, tahun};
        if (kantor) {
            statement += u" AND Kantor = ?"_s;
            values.append(*kantor);
        }
        db::select(statement, values, [&bahan](const QSqlQuery& row) {
            bool ok = false;
            const qint64 pph21 = row.value(1).toLongLong(&ok);
            // A null or non-numeric PPh 21 throws DbError, which the command reports as unreadable
            // data.
            if (row.isNull(1) || !ok)
                throw db::DbError(u"PPh 21 gaji %1 bukan angka."_s.arg(row.value(0).toString()));
            bahan.pph21Gaji.insert(row.value(0).toString(), pph21);
        });
    }
    Keputusan<Bpmp> hasil = putuskanBpmp(bahan);
    // Any problem refuses the whole file; no slip is returned alongside a refusal.
    if (!hasil.kurang.isEmpty())
        tolak(hasil.kurang);
    return hasil.slips;
}

QList<A1> bpa1(const QString& tahun, const std::optional<QString>& kantor, QStringList* belum)
{
    bool ok = false;
    const int year = tahun.toInt(&ok);
    // Text that is not a number, or a year before 1900, is refused.
    if (!ok || year < 1900)
        throw db::Refused(u"Tahun %1 tidak dikenal."_s.arg(tahun));
    BahanBpa1 bahan;
    bahan.tahun = year;
    bahan.npwpPemberiKerja = npwpPemberiKerja();
    bahan.nitku = db::kantor::nitkuPerNama();
    // The whole year is read and then filtered by office name, keeping every office when none is
    // given.
    for (statutory::TahunPajak& y : statutory::tahun(tahun)) {
        if (!kantor || y.kantor == *kantor)
            bahan.years.append(std::move(y));
    }
    Keputusan<A1> hasil = putuskanBpa1(bahan);
    if (!hasil.kurang.isEmpty())
        tolak(hasil.kurang);
    // `belum` is filled only when nothing was refused, since tolak throws before this point.
    if (belum)
        *belum = hasil.belum;
    return hasil.slips;
}

bool tulis(const QString& path, const QByteArray& content, QString* error)
{
    // Works the same as save in BuktiPotongFiles: an existing file is replaced only when every
    // step succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = u"File \"%1\" tidak dapat ditulis."_s.arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace pg::reports::coretax
