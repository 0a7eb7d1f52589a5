// The department screen: its fields bound to the table and the proposed ID.

#include "setup/FrmBagian.h"
#include "ui_FrmBagian.h"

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
    // The name is the only field typed, so Enter in it enables the save button and moves focus
    // there.
    keys::onEnter(m_ui->txtBagian, [this] { enableAndFocus(cmdSimpan()); });

    // The three lambdas work together: the first builds a row from the two boxes, the second fills
    // the boxes from a row, and the third gives a row's texts in the order of settings.columns.
    bindRows<db::Bagian>(
        db::bagian::access(),
        [this] {
            return db::Bagian{m_ui->txtKode->text(), m_ui->txtBagian->text()};
        },
        [this](const db::Bagian& row) { DaftarBagian(row); },
        [](const db::Bagian& row) {
            return QStringList{row.idBagian, row.bagian};
        });

    Settings settings;
    settings.fields = {m_ui->txtKode, m_ui->txtBagian};
    settings.openPanel2 = u"Bagian"_s;
    settings.showFailed = {u"Data bagian pegawai tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    settings.codePrefix = u"BAG"_s;
    // The two columns match the two texts of the third lambda above, ID first.
    settings.columns = {{u"ID BAGIAN"_s, 1000, Qt::AlignHCenter}, {u"NAMA BAGIAN"_s, 3600, Qt::AlignLeft}};
    setupRecordScreen(std::move(settings));
}

FrmBagian::~FrmBagian() = default;

void FrmBagian::startNew()
{
    // A new department gets its ID from KodeAuto, so the user only types the name.
    m_ui->txtKode->setText(KodeAuto());
    PilihFokus(m_ui->txtBagian);
}

void FrmBagian::startEdit()
{
    // Editing keeps the shown ID and goes straight to the name.
    PilihFokus(m_ui->txtBagian);
}

QString FrmBagian::deleteQuestion() const
{
    // The question quotes the name as it stands in the box.
    return u"Data Bagian "_s + m_ui->txtBagian->text() + u" Akan di hapus..?"_s;
}

void FrmBagian::DaftarBagian(const db::Bagian& row)
{
    m_ui->txtKode->setText(row.idBagian);
    m_ui->txtBagian->setText(row.bagian);
}

} // namespace pg::setup
