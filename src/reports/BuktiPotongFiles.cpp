// Statements made from a tax year and the withholder settings, drawn into PDFs and saved.

#include "reports/BuktiPotongFiles.h"

#include "core/CompanySettings.h"
#include "core/Format.h"
#include "printing/LinePrinter.h"
#include "printing/PainterTarget.h"
#include "printing/PdfPages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace pg::reports::buktiPotong {

namespace {

// Every statement drawn into one PDF held in memory.
bool draw(const QList<BuktiPotong>& statements, QByteArray* pdf, QString* error)
{
    // The writer's output lands directly in the caller's array through this buffer, so on success
    // *pdf holds the whole document and nothing has touched the disk yet.
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer, target and printer live in this inner block so they are gone before draw
        // returns, while the buffer they write to, declared above, is still open.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(buktiPotongPageLayout());
        writer.setTitle(u"Bukti Pemotongan PPh Pasal 21 (1721-A1)"_s);
        writer.setCreator(u"Penggajian"_s);
        PainterTarget target(&writer);
        LinePrinter printer(target);
        // Statements are drawn in list order. At the first one printBuktiPotong cannot draw, the
        // target's error is passed on and false is returned, so a partial document in *pdf must
        // not be used.
        for (const BuktiPotong& bukti : statements) {
            if (!printBuktiPotong(printer, bukti)) {
                if (error)
                    *error = target.errorString();
                return false;
            }
        }
        // finish ends the last page; a failure here is reported the same way as a failed
        // statement.
        if (!target.finish()) {
            if (error)
                *error = target.errorString();
            return false;
        }
    }
    return true;
}

bool save(const QString& path, const QByteArray& content, QString* error)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed open,
    // short write or commit leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = u"File \"%1\" tidak dapat ditulis."_s.arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace

Pemotong pemotongDariPengaturan()
{
    const CompanySettings& settings = CompanySettings::current();
    // The NPWP loses its dots, dashes and spaces, so "12.345-6 7" becomes "1234567"; the name,
    // signer and town are taken as stored.
    return {settings.value(CompanySettings::NpwpPemotongKey).remove(u'.').remove(u'-').remove(u' '),
        settings.value(CompanySettings::NamaPemotongKey), settings.value(CompanySettings::PenandatanganPajakKey),
        settings.tempatSlipGaji()};
}

BuktiPotong dari(const statutory::TahunPajak& year, int tahun, int urut, const Pemotong& pemotong, const QDate& tanggal)
{
    BuktiPotong b;
    // The form's number: its code (1.1), the month and year it closes, and the running number.
    b.nomor = u"1.1-%1.%2-%3"_s.arg(year.masaAkhir, 2, 10, QChar(u'0'))
                  .arg(tahun % 100, 2, 10, QChar(u'0'))
                  .arg(urut, 7, 10, QChar(u'0'));
    b.tahun = tahun;
    b.masaAwal = year.masaAwal;
    b.masaAkhir = year.masaAkhir;
    b.npwpPemotong = pemotong.npwp;
    b.namaPemotong = pemotong.nama;
    b.npwp = year.npwp;
    b.nik = year.nik;
    b.nama = year.namaPegawai;
    b.alamat = year.alamat;
    b.jenisKelamin = year.jenisKelamin;
    b.statusPtkp = year.statusPtkp;
    b.jabatan = year.jabatan;
    b.nip = year.nip;

    b.gaji = year.gaji;
    b.tunjanganLain = year.tunjanganLain;
    b.premiAsuransi = year.premiAsuransi;
    b.bonusThr = year.bonusThr;
    // The reconciliation figures and the previous employer's figures are filled only when the year
    // has its last month; without it they keep BuktiPotong's defaults.
    if (year.akhir) {
        const statutory::TahunPajak::Akhir& akhir = *year.akhir;
        b.bruto = akhir.bruto;
        b.biayaJabatan = akhir.biayaJabatan;
        b.iuranPensiun = akhir.iuranPensiun;
        b.neto = akhir.neto;
        b.ptkp = akhir.ptkp;
        b.pkp = akhir.pkp;
        b.pajakSetahun = akhir.pajakSetahun;
        b.netoSebelumnya = year.netoSebelumnya;
        b.dipotongBuktiSebelumnya = year.pph21Sebelumnya;
        b.npwpPemotongSebelumnya = year.npwpSebelumnya;
        b.namaPemotongSebelumnya = year.namaSebelumnya;
        b.masaAwalSebelumnya = year.masaAwalSebelumnya;
        b.masaAkhirSebelumnya = year.masaAkhirSebelumnya;
        b.noBuktiSebelumnya = year.noBuktiSebelumnya;
        // The last month's share is its tax less what it paid back, and the earlier months get the
        // rest of the year's net tax: with pph21Bersih 1,200,000, pph21 300,000 and pph21Kembali
        // 50,000, that is 250,000 and 950,000.
        b.dipotongBulanAkhir = akhir.pph21 - akhir.pph21Kembali;
        b.dipotongSebelumBulanAkhir = year.pph21Bersih() - b.dipotongBulanAkhir;
    }
    // Signed where the employee's office is; the company's town where no city is set up.
    b.tempat = year.kota.trimmed().isEmpty() ? pemotong.tempat : Format::properCase(year.kota.trimmed());
    b.tanggal = tanggal;
    b.penandatangan = pemotong.penandatangan;
    return b;
}

QString namaFile(const BuktiPotong& bukti)
{
    // Only the year and NIP make the name, so two statements for the same NIP and year get the
    // same file name, and the later one replaces the earlier.
    return u"BuktiPotong_1721A1_%1_%2.pdf"_s.arg(bukti.tahun).arg(bukti.nip);
}

bool tulisSatuFile(const QString& path, const QList<BuktiPotong>& statements, QString* error)
{
    QByteArray pdf;
    // Thanks to the short-circuit, nothing is saved when drawing fails.
    return draw(statements, &pdf, error) && save(path, pdf, error);
}

bool tulisPerPegawai(const QString& folder, const QList<BuktiPotong>& statements, QStringList* written, QString* error)
{
    // Drawn once and cut into pages, so that the fonts are embedded once, not once per file.
    QByteArray pdf;
    if (!draw(statements, &pdf, error))
        return false;
    // The page count must equal the statement count, because page i is saved as statement i. A
    // statement that takes more or fewer than one page is refused, keeping splitPdfPages' own
    // message when it set one.
    const QList<QByteArray> pages = splitPdfPages(pdf, error);
    if (pages.size() != statements.size()) {
        if (error && error->isEmpty())
            *error = u"Bukti potong tidak dapat dipisah per pegawai."_s;
        return false;
    }
    // Files are saved in order and the loop stops at the first that cannot be written; the files
    // already saved stay on disk and are listed in `written`.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString path = QDir(folder).filePath(namaFile(statements.at(i)));
        if (!save(path, pages.at(i), error))
            return false;
        if (written)
            written->append(path);
    }
    return true;
}

} // namespace pg::reports::buktiPotong
