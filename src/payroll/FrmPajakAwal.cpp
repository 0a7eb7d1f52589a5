// The tax year opening screen: its boxes built in code, shown, stored, removed and recomputed.

#include "payroll/FrmPajakAwal.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/TaxOpening.h"
#include "db/Transaction.h"
#include "payroll/TaxYear.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

const QString InformasiSystem = u"Informasi System"_s;

// The default length of 20 serves the amount boxes, which pass no length of their own.
QLineEdit* box(QWidget* parent, const QString& name, int maxLength = 20)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QSpinBox* spin(QWidget* parent, const QString& name, int from, int to)
{
    auto* spinBox = new QSpinBox(parent);
    spinBox->setObjectName(name);
    spinBox->setRange(from, to);
    return spinBox;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* push = new QPushButton(text, parent);
    push->setObjectName(name);
    return push;
}

} // namespace

FrmPajakAwal::FrmPajakAwal(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"FrmPajakAwal"_s);
    setWindowTitle(u"Data Awal Tahun Pajak"_s);
    auto* layout = new QVBoxLayout(this);

    auto* kunci = new QFormLayout;
    m_nip = box(this, u"txtNIP"_s, 8);
    m_tahun = box(this, u"txtTahun"_s, 4);
    // The year starts at the current year. It is kept and passed on as text, exactly as typed
    // after trimming.
    m_tahun->setText(QString::number(QDate::currentDate().year()));
    m_nama = box(this, u"txtNama"_s, 60);
    m_nama->setReadOnly(true);
    auto* cari = new QHBoxLayout;
    cari->addWidget(m_nip);
    cari->addWidget(new QLabel(u"Tahun"_s, this));
    cari->addWidget(m_tahun);
    auto* tampil = button(this, u"cmdTampil"_s, u"Ta&mpilkan"_s);
    cari->addWidget(tampil);
    kunci->addRow(u"NIP"_s, cari);
    kunci->addRow(u"Nama"_s, m_nama);
    layout->addLayout(kunci);

    auto* awal = new QGroupBox(u"Di perusahaan ini, sebelum program dipakai"_s, this);
    awal->setObjectName(u"fraAwal"_s);
    auto* awalForm = new QFormLayout(awal);
    // This is the count of months already worked at this company in the year before the program
    // was used, from 0 to 11.
    m_bulanAwal = spin(awal, u"txtBulanAwal"_s, 0, 11);
    m_bruto = box(awal, u"txtBruto"_s);
    m_iuran = box(awal, u"txtIuranPensiun"_s);
    m_pph21 = box(awal, u"txtPPh21"_s);
    awalForm->addRow(u"Jumlah bulan"_s, m_bulanAwal);
    awalForm->addRow(u"Penghasilan bruto"_s, m_bruto);
    awalForm->addRow(u"Iuran JHT dan JP pegawai"_s, m_iuran);
    awalForm->addRow(u"PPh 21 dipotong"_s, m_pph21);
    layout->addWidget(awal);

    auto* sebelum = new QGroupBox(u"Pemberi kerja sebelumnya (pegawai baru)"_s, this);
    sebelum->setObjectName(u"fraSebelumnya"_s);
    auto* sebelumForm = new QFormLayout(sebelum);
    m_npwp = box(sebelum, u"txtNpwpSebelumnya"_s, 20);
    m_namaSebelumnya = box(sebelum, u"txtNamaSebelumnya"_s, 60);
    // The months with the previous employer run from 0 to 12 at each end.
    m_masaAwal = spin(sebelum, u"txtMasaAwal"_s, 0, 12);
    m_masaAkhir = spin(sebelum, u"txtMasaAkhir"_s, 0, 12);
    auto* masa = new QHBoxLayout;
    masa->addWidget(m_masaAwal);
    masa->addWidget(new QLabel(u"s.d. bulan"_s, sebelum));
    masa->addWidget(m_masaAkhir);
    masa->addStretch();
    m_brutoSebelumnya = box(sebelum, u"txtBrutoSebelumnya"_s);
    m_netoSebelumnya = box(sebelum, u"txtNetoSebelumnya"_s);
    m_pph21Sebelumnya = box(sebelum, u"txtPPh21Sebelumnya"_s);
    m_noBukti = box(sebelum, u"txtNoBuktiSebelumnya"_s, 40);
    sebelumForm->addRow(u"NPWP"_s, m_npwp);
    sebelumForm->addRow(u"Nama pemberi kerja"_s, m_namaSebelumnya);
    sebelumForm->addRow(u"Masa, bulan"_s, masa);
    sebelumForm->addRow(u"Penghasilan bruto"_s, m_brutoSebelumnya);
    sebelumForm->addRow(u"Penghasilan neto"_s, m_netoSebelumnya);
    sebelumForm->addRow(u"PPh 21 dipotong"_s, m_pph21Sebelumnya);
    sebelumForm->addRow(u"Nomor bukti potong"_s, m_noBukti);
    layout->addWidget(sebelum);

    // The two groups' boxes start at one edge.
    int labelWidth = 0;
    // The widest label over both groups is found first, then set below as every label's minimum
    // width. This lines up the boxes of the two groups.
    for (QFormLayout* form : {awalForm, sebelumForm}) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
                labelWidth = std::max(labelWidth, item->widget()->sizeHint().width());
        }
    }
    for (QFormLayout* form : {awalForm, sebelumForm}) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
                item->widget()->setMinimumWidth(labelWidth);
        }
    }

    auto* buttons = new QHBoxLayout;
    m_simpan = button(this, u"cmdSimpan"_s, u"&Simpan"_s);
    m_hapus = button(this, u"cmdHapus"_s, u"&Hapus"_s);
    m_hitungUlang = button(this, u"cmdHitungUlang"_s, u"Hitung &Ulang"_s);
    auto* tutup = button(this, u"cmdTutup"_s, u"&Tutup"_s);
    for (QPushButton* push : {m_simpan, m_hapus, m_hitungUlang, tutup})
        buttons->addWidget(push);
    layout->addLayout(buttons);

    connect(tampil, &QPushButton::clicked, this, &FrmPajakAwal::cmdTampil_Click);
    // Enter in the NIP box shows the data, just as the Tampilkan button does.
    connect(m_nip, &QLineEdit::returnPressed, this, &FrmPajakAwal::cmdTampil_Click);
    connect(m_simpan, &QPushButton::clicked, this, &FrmPajakAwal::cmdSimpan_Click);
    connect(m_hapus, &QPushButton::clicked, this, &FrmPajakAwal::cmdHapus_Click);
    connect(m_hitungUlang, &QPushButton::clicked, this, &FrmPajakAwal::cmdHitungUlang_Click);
    connect(tutup, &QPushButton::clicked, this, &QWidget::close);
}

FrmPajakAwal::~FrmPajakAwal() = default;

// The NIP and the year are kept. Clearing the name makes kunciBenar refuse Simpan, Hapus and
// Hitung Ulang until a show finds the employee.
void FrmPajakAwal::bersih()
{
    m_nama->clear();
    m_bulanAwal->setValue(0);
    m_masaAwal->setValue(0);
    m_masaAkhir->setValue(0);
    for (QLineEdit* edit : {m_bruto, m_iuran, m_pph21, m_npwp, m_namaSebelumnya, m_brutoSebelumnya, m_netoSebelumnya,
             m_pph21Sebelumnya, m_noBukti})
        edit->clear();
}

bool FrmPajakAwal::kunciBenar()
{
    // The name is filled only when a show found the employee. Its presence stands for "an employee
    // is shown".
    if (m_nama->text().isEmpty()) {
        dialogs().message(
            this, u"Tampilkan dulu pegawai dan tahunnya.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
        return false;
    }
    return true;
}

void FrmPajakAwal::cmdTampil_Click()
{
    // The boxes are cleared before the read. A missing employee or a failed read leaves them
    // empty, and a year with no stored row leaves zeros and blanks to fill in.
    bersih();
    const QString nip = m_nip->text().trimmed();
    const QString tahun = m_tahun->text().trimmed();
    try {
        db::BukaKoneksi();
        // One read transaction covers both the name and the opening row.
        db::Transaction reading(db::Transaction::Access::Read);
        const std::optional<QString> nama = db::pegawai::nameOf(nip);
        if (!nama) {
            dialogs().message(this, u"NIP %1 tidak ada dalam data pegawai.."_s.arg(nip), Icon::Information, Buttons::Ok,
                InformasiSystem);
            return;
        }
        m_nama->setText(*nama);
        if (const std::optional<db::PajakAwal> row = db::pajakAwal::find(nip, tahun)) {
            m_bulanAwal->setValue(row->bulanAwal);
            m_bruto->setText(Format::amount(row->bruto));
            m_iuran->setText(Format::amount(row->iuranPensiun));
            m_pph21->setText(Format::amount(row->pph21));
            m_npwp->setText(row->npwpSebelumnya);
            m_namaSebelumnya->setText(row->namaSebelumnya);
            m_masaAwal->setValue(row->masaAwalSebelumnya);
            m_masaAkhir->setValue(row->masaAkhirSebelumnya);
            m_brutoSebelumnya->setText(Format::amount(row->brutoSebelumnya));
            m_netoSebelumnya->setText(Format::amount(row->netoSebelumnya));
            m_pph21Sebelumnya->setText(Format::amount(row->pph21Sebelumnya));
            m_noBukti->setText(row->noBuktiSebelumnya);
        }
    } catch (const db::DbError&) {
        dialogs().message(this, u"Data tidak dapat di baca.."_s, Icon::Critical, Buttons::Ok, InformasiSystem);
    }
}

void FrmPajakAwal::cmdSimpan_Click()
{
    if (!kunciBenar())
        return;
    db::PajakAwal row;
    row.nip = m_nip->text().trimmed();
    row.tahun = m_tahun->text().trimmed();
    row.bulanAwal = m_bulanAwal->value();
    row.npwpSebelumnya = m_npwp->text().trimmed();
    row.namaSebelumnya = m_namaSebelumnya->text().trimmed();
    row.masaAwalSebelumnya = m_masaAwal->value();
    row.masaAkhirSebelumnya = m_masaAkhir->value();
    row.noBuktiSebelumnya = m_noBukti->text().trimmed();
    // Each amount pairs its box with the row field it fills and the caption used in a refusal
    // message.
    const QList<std::tuple<QLineEdit*, qint64*, QString>> amounts{
        {m_bruto, &row.bruto, u"Penghasilan bruto"_s},
        {m_iuran, &row.iuranPensiun, u"Iuran JHT dan JP"_s},
        {m_pph21, &row.pph21, u"PPh 21 dipotong"_s},
        {m_brutoSebelumnya, &row.brutoSebelumnya, u"Penghasilan bruto pemberi kerja sebelumnya"_s},
        {m_netoSebelumnya, &row.netoSebelumnya, u"Penghasilan neto pemberi kerja sebelumnya"_s},
        {m_pph21Sebelumnya, &row.pph21Sebelumnya, u"PPh 21 pemberi kerja sebelumnya"_s},
    };
    for (const auto& [edit, member, caption] : amounts) {
        const QString text = edit->text().trimmed();
        // An empty amount box counts as 0.
        if (text.isEmpty()) {
            *member = 0;
            continue;
        }
        const amount::Reading reading = amount::read(text);
        // The first unreadable amount stops the save. The message names its caption and text, and
        // the focus goes to that box.
        if (!reading) {
            dialogs().message(this, amount::refusalText(reading.fault, caption, text), Icon::Information, Buttons::Ok,
                InformasiSystem);
            edit->setFocus();
            return;
        }
        *member = *reading.value;
    }
    // pajakAwalSalah checks the row as a whole once every amount has been read. Its text, when
    // given, stops the save.
    if (const std::optional<QString> salah = pajakAwalSalah(row)) {
        dialogs().message(this, *salah, Icon::Information, Buttons::Ok, InformasiSystem);
        return;
    }
    try {
        // Saving a row and deleting one both go through simpanPajakAwal. The row here stores;
        // std::nullopt in cmdHapus_Click removes.
        simpanPajakAwal(row.nip, row.tahun, row);
    } catch (const db::Refused& refused) {
        dialogs().message(this, refused.text(), Icon::Information, Buttons::Ok, InformasiSystem);
        return;
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Data tidak bisa di simpan.., ada kesalahan..!"_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    // The success message states that BPJS and PPh 21 of the year were recomputed with the save.
    dialogs().message(this,
        u"Data awal tahun pajak tersimpan, dan BPJS dan PPh 21 tahun %1 sudah dihitung ulang.."_s.arg(row.tahun),
        Icon::Information, Buttons::Ok, InformasiSystem);
}

void FrmPajakAwal::cmdHapus_Click()
{
    if (!kunciBenar())
        return;
    const QString nip = m_nip->text().trimmed();
    const QString tahun = m_tahun->text().trimmed();
    if (dialogs().message(this, u"Hapus data awal tahun pajak %1 pegawai %2?"_s.arg(tahun, nip), Icon::Question,
            Buttons::YesNo, InformasiSystem)
        != Answer::Yes)
        return;
    try {
        simpanPajakAwal(nip, tahun, std::nullopt);
    } catch (const db::Refused& refused) {
        dialogs().message(this, refused.text(), Icon::Information, Buttons::Ok, InformasiSystem);
        return;
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Data tidak bisa di hapus.., ada kesalahan..!"_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    // Showing again reloads the employee. With the row gone, the boxes come back as zeros and
    // blanks.
    cmdTampil_Click();
}

void FrmPajakAwal::cmdHitungUlang_Click()
{
    if (!kunciBenar())
        return;
    const QString nip = m_nip->text().trimmed();
    const QString tahun = m_tahun->text().trimmed();
    QString text;
    try {
        // Only this employee's year is recomputed. If the list comes back empty, value(0) gives a
        // default result whose empty fields lead to the "nothing changed" message.
        const QList<HasilHitungUlang> results = hitungUlangTahun(tahun, nip, std::nullopt);
        const HasilHitungUlang result = results.value(0);
        if (!result.ditolak.isEmpty()) {
            text = result.ditolak;
        } else if (result.bulanBerubah.isEmpty()) {
            text = u"BPJS dan PPh 21 tahun %1 pegawai %2 sudah sesuai; tidak ada yang berubah.."_s.arg(tahun, nip);
        } else {
            QStringList months;
            // Each changed month number is named with Format::namaBulan, and the names are joined
            // with commas.
            for (int month : result.bulanBerubah)
                months.append(Format::namaBulan(month));
            text = u"BPJS dan PPh 21 tahun %1 pegawai %2 dihitung ulang; berubah: %3.."_s.arg(
                tahun, nip, months.join(u", "_s));
        }
    } catch (const db::Refused& refused) {
        // A refusal is shown as an information message, the same way as the result itself.
        text = refused.text();
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Hitung ulang gagal.., ada kesalahan..!"_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    dialogs().message(this, text, Icon::Information, Buttons::Ok, InformasiSystem);
}

} // namespace pg::payroll
