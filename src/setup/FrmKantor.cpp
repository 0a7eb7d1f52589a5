// The office screen: its fields bound to the table, the NITKU checked before a save.

#include "setup/FrmKantor.h"
#include "ui_FrmKantor.h"

#include "core/NomorPajak.h"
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
    // Enter moves from name to address to city to NITKU, and each of these boxes is upper-cased.
    keys::onEnter(m_ui->txtKantor, [this] { PilihFokus(m_ui->txtAlamat); });
    keys::upperCase(m_ui->txtAlamat);
    keys::onEnter(m_ui->txtAlamat, [this] { PilihFokus(m_ui->txtKota); });
    keys::upperCase(m_ui->txtKota);
    // An office without a city signs as the head office; Enter goes on from an empty box.
    keys::onEnterAlways(m_ui->txtKota, [this] { PilihFokus(m_ui->txtNitku); });
    // An office may be saved before the tax office gave it a NITKU.
    keys::onEnterAlways(m_ui->txtNitku, [this] { enableAndFocus(cmdSimpan()); });

    bindRows<db::Kantor>(
        db::kantor::access(),
        [this] {
            // The address is read with toPlainText because it is a multi-line box. The city is
            // trimmed, so a city of only spaces is saved empty. The NITKU is stored as the digits
            // of its parsed form, not as typed.
            return db::Kantor{m_ui->txtKode->text(), m_ui->txtKantor->text(), m_ui->txtAlamat->toPlainText(),
                m_ui->txtKota->text().trimmed(), pajak::nitku(m_ui->txtNitku->text()).digits};
        },
        [this](const db::Kantor& row) { DaftarKantor(row); },
        [](const db::Kantor& row) {
            // The five texts are in the order of the five settings.columns below.
            return QStringList{row.idKantor, row.namaKantor, row.alamat, row.kota, row.nitku};
        });

    Settings settings;
    settings.fields = {m_ui->txtKode, m_ui->txtKantor, m_ui->txtAlamat, m_ui->txtKota, m_ui->txtNitku};
    settings.openPanel2 = u"Kantor"_s;
    settings.notFoundTail = u" tidak ditemukan. "_s;
    settings.showFailed = {u"Data Kantor tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    settings.codePrefix = u"KTR"_s;
    // There are five headings, one for each text given by the last lambda of bindRows.
    settings.columns = {{u"ID CABANG"_s, 1000, Qt::AlignHCenter}, {u"NAMA CABANG"_s, 2000, Qt::AlignLeft},
        {u"ALAMAT"_s, 2600, Qt::AlignLeft}, {u"KOTA"_s, 1200, Qt::AlignLeft}, {u"NITKU"_s, 2600, Qt::AlignLeft}};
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

QString FrmKantor::deleteQuestion() const
{
    return u"Data Kantor "_s + m_ui->txtKantor->text() + u" Akan di hapus..?"_s;
}

void FrmKantor::DaftarKantor(const db::Kantor& row)
{
    m_ui->txtKode->setText(row.idKantor);
    m_ui->txtKantor->setText(row.namaKantor);
    // The address goes back through setPlainText so that its line breaks remain.
    m_ui->txtAlamat->setPlainText(row.alamat);
    m_ui->txtKota->setText(row.kota);
    // The box shows the stored digits, which can differ from what was first typed.
    m_ui->txtNitku->setText(row.nitku);
}

std::optional<screens::Refusal> FrmKantor::refusal() const
{
    // The box is parsed the same way the row builder parses it. When the number is not ok, the
    // refusal carries the parser's own error text, an information icon and the NITKU box.
    // Otherwise nullopt lets the save go on.
    if (const pajak::Nomor nitku = pajak::nitku(m_ui->txtNitku->text()); !nitku.ok())
        return screens::Refusal{{nitku.error, Icon::Information, InformasiSystem}, m_ui->txtNitku};
    return std::nullopt;
}

} // namespace pg::setup
