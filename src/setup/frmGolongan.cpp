#include "setup/frmGolongan.h"
#include "ui_frmGolongan.h"

#include "core/Format.h"
#include "db/Organisation.h"
#include "db/Sql.h"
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
    keys::onEnter(m_ui->txtKode, [this] { kodeEntered(); });
    keys::digitsOnly(m_ui->txtGajiPokok);
    keys::amountOnEnter(m_ui->txtGajiPokok, [this] { enableAndFocus(cmdSimpan()); });

    Settings settings;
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
    if (kode.size() != 2) {
        dialogs().message(this, u"ID golongan harus di isi sebanyak 2 (dua) digit.."_s, Icon::Information, Buttons::Ok,
            InformasiSystem);
        PilihFokus(m_ui->txtKode);
        return;
    }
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

db::Golongan frmGolongan::shownRow() const
{
    return {m_ui->txtKode->text(), db::amountOf(m_ui->txtGajiPokok->text())};
}

void frmGolongan::insertRow()
{
    db::golongan::insert(shownRow());
}

void frmGolongan::updateRow()
{
    db::golongan::update(shownRow());
}

void frmGolongan::removeRow()
{
    db::golongan::remove(m_ui->txtKode->text());
}

QString frmGolongan::deleteQuestion() const
{
    return u"Data golongan "_s + m_ui->txtKode->text() + u" Akan di hapus..?"_s;
}

bool frmGolongan::findRow(const QString& key)
{
    const std::optional<db::Golongan> row = db::golongan::find(key);
    if (row)
        DaftarGolongan(*row);
    return row.has_value();
}

void frmGolongan::DaftarGolongan(const db::Golongan& row)
{
    m_ui->txtKode->setText(row.idGolongan);
    m_ui->txtGajiPokok->setText(Format::amount(row.gajiPokok, Mask::Grouped));
}

QList<screens::ListRow> frmGolongan::rows()
{
    QList<screens::ListRow> result;
    for (const db::Golongan& row : db::golongan::list())
        result.append({row.idGolongan, {row.idGolongan, Format::amount(row.gajiPokok, Mask::List)}});
    return result;
}

} // namespace pg::setup
