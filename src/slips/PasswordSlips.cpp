// Password slips: file names made safe, passwords from birth date or NIK, slips drawn and locked.

#include "slips/PasswordSlips.h"

#include "core/CompanySettings.h"
#include "core/Format.h"
#include "core/Terbilang.h"
#include "db/Employees.h"
#include "db/Payroll.h"
#include "db/Thr.h"
#include "payroll/SalarySlip.h"
#include "printing/LinePrinter.h"
#include "printing/PainterTarget.h"
#include "printing/PdfLock.h"
#include "printing/PdfPages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPdfWriter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::slips {

namespace {

// Letters, digits, hyphens and underscores: an NIP is typed by the clerk, and a slash or a
// dot in it must not reach another folder or hide the file.
QString safe(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text.trimmed()) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_';
        result += plain ? c : u'_';
    }
    return result.isEmpty() ? u"_"_s : result;
}

// What the password is made of: the employee's birth date and NIK (the KTP's, else the one of
// the tax data).
slipPassword::Pemilik pemilik(const QString& nip, slipPassword::Aturan aturan)
{
    slipPassword::Pemilik owner;
    owner.nip = nip;
    if (aturan == slipPassword::Aturan::Nip)
        return owner;
    if (const std::optional<db::Pegawai> employee = db::pegawai::find(nip)) {
        owner.tanggalLahir = employee->tglLahir;
        owner.nik = employee->nikKtp.trimmed();
    }
    if (aturan == slipPassword::Aturan::TanggalLahirNik && owner.nik.isEmpty())
        owner.nik = db::pegawaiPajak::of(nip).nik;
    return owner;
}

bool draw(LinePrinter& printer, const Slip& slip)
{
    return std::visit([&printer](const auto& isi) { return printSlip(printer, isi); }, slip.isi);
}

} // namespace

QString namaBerkasGaji(const QString& nip, const QString& periode, const QString& tahun)
{
    const QStringList months = Format::daftarBulan();
    int month = 0;
    for (qsizetype i = 0; i < months.size() && month == 0; ++i) {
        if (months.at(i).compare(periode.trimmed(), Qt::CaseInsensitive) == 0)
            month = int(i) + 1;
    }
    const QString bulan = month > 0 ? u"%1"_s.arg(month, 2, 10, QChar(u'0')) : safe(periode);
    return u"SlipGaji_%1_%2-%3.pdf"_s.arg(safe(nip), safe(tahun), bulan);
}

QString namaBerkasThr(const QString& nip, const QString& tahun)
{
    return u"SlipTHR_%1_%2.pdf"_s.arg(safe(nip), safe(tahun));
}

QList<Slip> slipGaji(const QString& periode, const QString& tahun, const QString& kantor, slipPassword::Aturan aturan,
    const QDate& tanggal)
{
    QList<Slip> slips;
    for (const db::Gaji& row : db::gaji::listOfOffice(periode, tahun, kantor)) {
        Slip slip;
        slip.nip = row.nip;
        slip.berkas = namaBerkasGaji(row.nip, periode, tahun);
        const std::optional<payroll::SavedSalary> saved = payroll::findSavedSalary(row.nip, periode, tahun);
        if (!saved) {
            // The salary's employee is no longer on record: no slip, and no birth date either.
            slip.password.alasan = u"Data pegawai tidak ditemukan"_s;
            slips.append(std::move(slip));
            continue;
        }
        slip.nama = saved->gaji.namaPegawai;
        slip.password = slipPassword::buat(aturan, pemilik(row.nip, aturan));
        slip.isi = saved->slip(tanggal);
        slips.append(std::move(slip));
    }
    return slips;
}

QList<Slip> slipThr(const QString& tahun, const QString& kantor, slipPassword::Aturan aturan, const QDate& tanggal)
{
    const QString tempat = CompanySettings::current().tempatSlipThr() + u", "_s;
    QList<Slip> slips;
    for (const db::Thr& row : db::thr::listOfOffice(tahun, kantor)) {
        // As the THR slip screen prints it.
        SlipThr isi;
        isi.tempat = tempat;
        isi.nip = row.nip;
        isi.nama = row.namaPegawai;
        isi.golongan = row.idGolongan;
        isi.jabatan = row.jabatan;
        isi.bagian = row.bagian;
        isi.kantor = row.kantor;
        isi.periode = row.periode;
        isi.tahun = tahun;
        isi.gajiPokok = row.gajiPokok;
        isi.lamaKerja = row.lamaKerja;
        isi.thr = row.thr;
        isi.terbilang = terbilang(QString::number(row.thr), u"rupiah"_s).value_or(QString());
        isi.tanggal = tanggal;

        Slip slip;
        slip.nip = row.nip;
        slip.nama = row.namaPegawai;
        slip.berkas = namaBerkasThr(row.nip, tahun);
        slip.password = slipPassword::buat(aturan, pemilik(row.nip, aturan));
        slip.isi = std::move(isi);
        slips.append(std::move(slip));
    }
    return slips;
}

int adaDiFolder(const QString& folder, const QList<Slip>& slips)
{
    const QDir dir(folder);
    int existing = 0;
    for (const Slip& slip : slips) {
        if (slip.password.ok() && QFile::exists(dir.filePath(slip.berkas)))
            ++existing;
    }
    return existing;
}

Hasil tulis(const QString& folder, const QList<Slip>& slips, const QString& judul)
{
    Hasil hasil;
    const QDir dir(folder);
    QList<const Slip*> locked;
    QHash<QString, QString> taken; // file name -> the NIP that has it
    for (const Slip& slip : slips) {
        if (!slip.password.ok()) {
            hasil.tidakDitulis.append({slip.nip, slip.nama, slip.berkas, slip.password.alasan});
            continue;
        }
        // Two NIPs that differ only in what a file name cannot hold would overwrite each other.
        const QString key = slip.berkas.toLower();
        if (const auto other = taken.constFind(key); other != taken.cend()) {
            hasil.tidakDitulis.append(
                {slip.nip, slip.nama, slip.berkas, u"Nama berkas sama dengan slip NIP %1"_s.arg(other.value())});
            continue;
        }
        taken.insert(key, slip.nip);
        locked.append(&slip);
    }
    if (locked.isEmpty())
        return hasil;

    // The slips are drawn in parts, each into one document cut into pages afterwards: the fonts
    // are embedded once a part, not once a file (printing/PdfPages.h). While the next part is
    // drawn, the pages of the parts before are locked on the other processors: the key
    // derivation of each file is most of the work, and drawing alone would leave them idle. The
    // first part is small, so that the locking starts at once. The locked files are held in
    // memory and written only once every slip was drawn, so that a run that stops on a slip it
    // cannot draw writes no file at all.
    QList<std::optional<QByteArray>> lockedPdfs(locked.size());
    QStringList errors(locked.size());
    // Each worker writes its own slip's entries only; taken once here, before any worker runs.
    std::optional<QByteArray>* const lockedAt = lockedPdfs.data();
    QString* const errorAt = errors.data();
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    const auto stop = [&pool, &hasil](const QString& why) {
        pool.waitForDone();
        hasil.gagal = why;
        return hasil;
    };
    constexpr qsizetype FirstPart = 8;
    constexpr qsizetype Part = 100;
    for (qsizetype from = 0; from < locked.size();) {
        const qsizetype to = std::min(locked.size(), from + (from == 0 ? FirstPart : Part));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageLayout(PainterTarget::slipPageLayout());
            writer.setTitle(judul);
            writer.setCreator(u"Penggajian"_s);
            PainterTarget target(&writer);
            LinePrinter printer(target);
            for (qsizetype i = from; i < to; ++i) {
                if (!draw(printer, *locked.at(i))) {
                    const QString why = target.errorString();
                    target.finish();
                    return stop(u"Slip NIP %1 tidak dapat dibuat: %2"_s.arg(locked.at(i)->nip, why));
                }
            }
            if (!target.finish())
                return stop(u"Slip tidak dapat dibuat: "_s + target.errorString());
        }
        QString why;
        const QList<QByteArray> pages = splitPdfPages(buffer.data(), &why);
        if (pages.size() != to - from)
            return stop(u"PDF tidak dapat dipisah per pegawai: "_s + why);
        for (qsizetype i = from; i < to; ++i) {
            pool.start([lockedAt, errorAt, &locked, page = pages.at(i - from), i] {
                lockedAt[i] = lockPdf(page, locked.at(i)->password.password, errorAt + i);
            });
        }
        from = to;
    }
    pool.waitForDone();

    // Each file written whole, on every processor as well.
    QStringList paths;
    paths.reserve(locked.size());
    for (const Slip* slip : std::as_const(locked))
        paths.append(dir.filePath(slip->berkas));
    std::atomic<qsizetype> next{0};
    const auto write = [&] {
        for (qsizetype i = next++; i < locked.size(); i = next++) {
            if (lockedAt[i])
                writeLocked(paths.at(i), *lockedAt[i], errorAt + i);
        }
    };
    for (int w = 1; w < pool.maxThreadCount(); ++w)
        pool.start(write);
    write();
    pool.waitForDone();

    for (qsizetype i = 0; i < locked.size(); ++i) {
        const Slip& slip = *locked.at(i);
        if (errors.at(i).isEmpty())
            hasil.ditulis.append({slip.nip, slip.nama, paths.at(i), {}});
        else
            hasil.tidakDitulis.append({slip.nip, slip.nama, slip.berkas, errors.at(i)});
    }
    return hasil;
}

} // namespace pg::slips
