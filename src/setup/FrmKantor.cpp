#include "setup/FrmKantor.h"
#include "ui_FrmKantor.h"

#include "db/Organisation.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

using namespace Qt::StringLiterals;

namespace pg::setup {

FrmKantor::FrmKantor(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmKantor>())
{
    m_ui->setupUi(this);
    keys::upperCase(m_ui->txtKantor);
    keys::onEnter(m_ui->txtKantor, [this] { PilihFokus(m_ui->txtAlamat); });
    keys::upperCase(m_ui->txtAlamat);
    keys::onEnter(m_ui->txtAlamat, [this] { enableAndFocus(cmdSimpan()); });

    Settings settings;
    settings.openPanel2 = u"Kantor"_s;
    settings.notFoundTail = u" tidak ditemukan. "_s;
    settings.showFailed = {u"Data Kantor tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    settings.codePrefix = u"KTR"_s;
    settings.columns = {{u"ID CABANG"_s, 1000, Qt::AlignHCenter}, {u"NAMA CABANG"_s, 2000, Qt::AlignLeft},
        {u"ALAMAT"_s, 3600, Qt::AlignLeft}};
    setupRecordScreen(std::move(settings));
}

FrmKantor::~FrmKantor() = default;

void FrmKantor::startNew()
{
    m_ui->txtKode->setText(KodeAuto());
    PilihFokus(m_ui->txtKantor);
}

void FrmKantor::startEdit()
{
    PilihFokus(m_ui->txtKantor);
}

db::Kantor FrmKantor::shownRow() const
{
    return {m_ui->txtKode->text(), m_ui->txtKantor->text(), m_ui->txtAlamat->toPlainText()};
}

void FrmKantor::insertRow()
{
    db::kantor::insert(shownRow());
}

void FrmKantor::updateRow()
{
    db::kantor::update(shownRow());
}

void FrmKantor::removeRow()
{
    db::kantor::remove(m_ui->txtKode->text());
}

QString FrmKantor::deleteQuestion() const
{
    return u"Data Kantor "_s + m_ui->txtKantor->text() + u" Akan di hapus..?"_s;
}

bool FrmKantor::findRow(const QString& key)
{
    const std::optional<db::Kantor> row = db::kantor::find(key);
    if (row)
        DaftarKantor(*row);
    return row.has_value();
}

void FrmKantor::DaftarKantor(const db::Kantor& row)
{
    m_ui->txtKode->setText(row.idKantor);
    m_ui->txtKantor->setText(row.namaKantor);
    m_ui->txtAlamat->setPlainText(row.alamat);
}

QList<screens::ListRow> FrmKantor::rows()
{
    QList<screens::ListRow> result;
    for (const db::Kantor& row : db::kantor::list())
        result.append({row.idKantor, {row.idKantor, row.namaKantor, row.alamat}});
    return result;
}

std::optional<QString> FrmKantor::lastId()
{
    return db::kantor::lastId();
}

} // namespace pg::setup
