// The grade screen: the ID looked up on Enter and checked, the base salary as an amount.

#include "setup/frmGolongan.h"
#include "ui_frmGolongan.h"

#include "core/Format.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

using namespace Qt::StringLiterals;

namespace pg::setup {

frmGolongan::frmGolongan(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::frmGolongan>())
{
    m_ui->setupUi(this);
    keys::upperCase(m_ui->txtKode);
    // Enter on the ID runs kodeEntered, which checks the ID and looks it up.
    keys::onEnter(m_ui->txtKode, [this] { kodeEntered(); });
    keys::digitsOnly(m_ui->txtGajiPokok);
    // The base salary takes digits only; Enter moves to Save.
    keys::amountOnEnter(m_ui->txtGajiPokok, u"Gaji Pokok"_s, [this] { enableAndFocus(cmdSimpan()); });

    bindRows<db::Golongan>(
        db::golongan::access(),
        [this] {
            // The ID is taken as typed, not trimmed; the salary is read back from its formatted
            // text by amountField.
            return db::Golongan{m_ui->txtKode->text(), amountField(m_ui->txtGajiPokok->text())};
        },
        [this](const db::Golongan& row) { DaftarGolongan(row); },
        [](const db::Golongan& row) {
            // These two cells fill the two list columns set below, with the salary in the List
            // mask rather than the box's Grouped one.
            return QStringList{row.idGolongan, Format::amount(row.gajiPokok, Mask::List)};
        });

    Settings settings;
    settings.fields = {m_ui->txtKode, m_ui->txtGajiPokok};
    settings.searchMaxLength = db::golongan::IdLength;
    settings.openPanel2 = u"Golongan"_s;
    settings.searchTitle = u"Kode Harus 2 digit.."_s;
    settings.saveFailed = {u"Data tidak bisa di simpan.., ada data yang salah.."_s, Icon::Information, InformasiSystem};
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah.."_s, Icon::Information, InformasiSystem};
    settings.showFailed = {u"Data golongan pegawai tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    settings.columns = {{u"ID GOLONGAN"_s, 2000, Qt::AlignHCenter}, {u"GAJI POKOK"_s, 2300, Qt::AlignRight}};
    setupRecordScreen(std::move(settings));
}

frmGolongan::~frmGolongan() = default;

void frmGolongan::startNew()
{
    // No ID is proposed: grades are named by the user.
    PilihFokus(m_ui->txtKode);
}

void frmGolongan::kodeEntered()
{
    const QString kode = m_ui->txtKode->text();
    // The length check comes before any lookup. For example, with IdLength 2, "A" is refused and
    // focus returns to the ID box, while "A1" is looked up.
    if (refuse(idRefusal()))
        return;
    // An empty result means the lookup did not finish; nothing moves on.
    const std::optional<bool> found = lookUp([this, &kode] { return findRow(kode); });
    if (!found)
        return;
    if (*found)
        showFound(true); // an existing grade: Found, entered from New
    else
        PilihFokus(m_ui->txtGajiPokok);
}

void frmGolongan::startEdit()
{
    PilihFokus(m_ui->txtGajiPokok);
}

std::optional<screens::Refusal> frmGolongan::idRefusal() const
{
    // Only the exact length passes; a shorter or a longer ID is refused alike.
    if (m_ui->txtKode->text().size() == db::golongan::IdLength)
        return std::nullopt;
    return screens::Refusal{
        {u"ID golongan harus di isi sebanyak 2 (dua) digit.."_s, Icon::Information, InformasiSystem}, m_ui->txtKode};
}

std::optional<screens::Refusal> frmGolongan::refusal() const
{
    // The ID may have been changed after it was accepted, without Enter.
    return mode() == Mode::Editing ? std::nullopt : idRefusal();
}

QString frmGolongan::deleteQuestion() const
{
    return u"Data golongan "_s + m_ui->txtKode->text() + u" Akan di hapus..?"_s;
}

void frmGolongan::DaftarGolongan(const db::Golongan& row)
{
    m_ui->txtKode->setText(row.idGolongan);
    // The box shows the salary grouped; amountField turns that text back into the amount when the
    // row is read.
    m_ui->txtGajiPokok->setText(Format::amount(row.gajiPokok, Mask::Grouped));
}

} // namespace pg::setup
