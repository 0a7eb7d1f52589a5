#include "setup/FrmBagian.h"
#include "ui_FrmBagian.h"

#include "db/Organisation.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

using namespace Qt::StringLiterals;

namespace pg::setup {

FrmBagian::FrmBagian(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmBagian>())
{
    m_ui->setupUi(this);
    keys::upperCase(m_ui->txtBagian);
    keys::onEnter(m_ui->txtBagian, [this] { enableAndFocus(cmdSimpan()); });

    Settings settings;
    settings.openPanel2 = u"Bagian"_s;
    settings.showFailed = {u"Data bagian pegawai tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    settings.codePrefix = u"BAG"_s;
    settings.columns = {{u"ID BAGIAN"_s, 1000, Qt::AlignHCenter}, {u"NAMA BAGIAN"_s, 3600, Qt::AlignLeft}};
    setupRecordScreen(std::move(settings));
}

FrmBagian::~FrmBagian() = default;

void FrmBagian::startNew()
{
    m_ui->txtKode->setText(KodeAuto());
    PilihFokus(m_ui->txtBagian);
}

void FrmBagian::startEdit()
{
    PilihFokus(m_ui->txtBagian);
}

void FrmBagian::insertRow()
{
    db::bagian::insert({m_ui->txtKode->text(), m_ui->txtBagian->text()});
}

void FrmBagian::updateRow()
{
    db::bagian::update({m_ui->txtKode->text(), m_ui->txtBagian->text()});
}

void FrmBagian::removeRow()
{
    db::bagian::remove(m_ui->txtKode->text());
}

QString FrmBagian::deleteQuestion() const
{
    return u"Data Bagian "_s + m_ui->txtBagian->text() + u" Akan di hapus..?"_s;
}

bool FrmBagian::findRow(const QString& key)
{
    const std::optional<db::Bagian> row = db::bagian::find(key);
    if (row)
        DaftarBagian(*row);
    return row.has_value();
}

void FrmBagian::DaftarBagian(const db::Bagian& row)
{
    m_ui->txtKode->setText(row.idBagian);
    m_ui->txtBagian->setText(row.bagian);
}

QList<screens::ListRow> FrmBagian::rows()
{
    QList<screens::ListRow> result;
    for (const db::Bagian& row : db::bagian::list())
        result.append({row.idBagian, {row.idBagian, row.bagian}});
    return result;
}

std::optional<QString> FrmBagian::lastId()
{
    return db::bagian::lastId();
}

} // namespace pg::setup
