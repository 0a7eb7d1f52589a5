// The position screen: the department list, the fields bound to the table.

#include "setup/frmTunjangan.h"
#include "ui_frmTunjangan.h"

#include "core/Format.h"
#include "db/DbError.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

using namespace Qt::StringLiterals;

namespace pg::setup {

frmTunjangan::frmTunjangan(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::frmTunjangan>())
{
    m_ui->setupUi(this);
    keys::upperCase(m_ui->txtJabatan);
    // The department box is enabled before it takes the focus.
    keys::onEnter(m_ui->txtJabatan, [this] { enableAndFocus(m_ui->cmbBagian); });
    // The department box finds an item as the user types.
    keys::typeAhead(m_ui->cmbBagian);
    keys::onEnter(m_ui->cmbBagian, [this] { PilihFokus(m_ui->txtTunjangan); });
    // Choosing an item checks that the department exists; typing alone and Enter do not run this
    // check.
    connect(m_ui->cmbBagian, &QComboBox::activated, this, [this] { bagianChosen(); });
    keys::digitsOnly(m_ui->txtTunjangan);
    keys::amountOnEnter(m_ui->txtTunjangan, u"Tunjangan"_s, [this] { PilihFokus(m_ui->txtTransport); });
    keys::digitsOnly(m_ui->txtTransport);
    // Both allowances take digits only; Enter on the transport allowance moves to Save.
    keys::amountOnEnter(m_ui->txtTransport, u"Transport"_s, [this] { enableAndFocus(cmdSimpan()); });

    bindRows<db::Jabatan>(
        db::jabatan::access(),
        [this] {
            // The department is stored by its shown name, not by an ID, and the ID comes from
            // txtKode, which startNew fills.
            return db::Jabatan{m_ui->txtKode->text(), m_ui->txtJabatan->text(), m_ui->cmbBagian->currentText(),
                amountField(m_ui->txtTunjangan->text()), amountField(m_ui->txtTransport->text())};
        },
        [this](const db::Jabatan& row) { DaftarJabatan(row); },
        [](const db::Jabatan& row) {
            // The five cells fill the five list columns set below, in the same order, with the
            // amounts in the List mask.
            return QStringList{row.idJabatan, row.jabatan, row.bagian, Format::amount(row.tunjangan, Mask::List),
                Format::amount(row.transport, Mask::List)};
        });

    Settings settings;
    settings.fields = {m_ui->txtKode, m_ui->txtJabatan, m_ui->cmbBagian, m_ui->txtTunjangan, m_ui->txtTransport};
    settings.openPanel2 = u"Jabatan"_s;
    settings.saveFailed = {u"Data tidak bisa di simpan.., ada data yang salah.."_s, Icon::Information, InformasiSystem};
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah.."_s, Icon::Information, InformasiSystem};
    settings.showFailed = {u"Data Jabatan pegawai tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    // The prefix goes to the record screen with the other settings; startNew takes its proposed ID
    // from KodeAuto.
    settings.codePrefix = u"JAB"_s;
    settings.columns = {{u"ID JABATAN"_s, 1000, Qt::AlignHCenter}, {u"JABATAN"_s, 2500, Qt::AlignLeft},
        {u"BAGIAN"_s, 2500, Qt::AlignLeft}, {u"TUNJ.JABATAN"_s, 1500, Qt::AlignRight},
        {u"TUNJ.TRANSPORT"_s, 1500, Qt::AlignRight}};
    setupRecordScreen(std::move(settings));
}

frmTunjangan::~frmTunjangan() = default;

void frmTunjangan::loadLists()
{
    // Loading the lists means filling the department list.
    DaftarBagian();
}

void frmTunjangan::DaftarBagian()
{
    // Filled once: departments added later appear when the screen is opened again.
    m_ui->cmbBagian->clear();
    for (const db::Bagian& row : db::bagian::list())
        m_ui->cmbBagian->addItem(row.bagian);
    // With no current item, a new position does not take the first department by default.
    m_ui->cmbBagian->setCurrentIndex(-1);
}

void frmTunjangan::bagianChosen()
{
    const QString name = m_ui->cmbBagian->currentText();
    // An empty department text is left unchecked.
    if (name.isEmpty())
        return;
    bool known = false;
    {
        // The braces end the hourglass before the message box can appear.
        Hourglass hourglass;
        try {
            known = db::bagian::findByName(name).has_value();
        } catch (const db::DbError&) {
            // A department that cannot be checked counts as not registered.
        }
    }
    if (!known) {
        // The unknown name stays in the box and focus returns to it; nothing is cleared.
        dialogs().message(this, u"ID bagian = "_s + name + u" tidak terdaftar.."_s, Icon::Critical, Buttons::Ok, {});
        m_ui->cmbBagian->setFocus(Qt::OtherFocusReason);
    }
}

void frmTunjangan::startNew()
{
    // The ID is proposed rather than typed, so focus goes straight to the name.
    m_ui->txtKode->setText(KodeAuto());
    PilihFokus(m_ui->txtJabatan);
}

void frmTunjangan::startEdit()
{
    // An edit keeps the ID and starts at the name.
    PilihFokus(m_ui->txtJabatan);
}

QString frmTunjangan::deleteQuestion() const
{
    // The question names the position by its name, not by its ID.
    return u"Data Jabatan "_s + m_ui->txtJabatan->text() + u" Akan di hapus..?"_s;
}

void frmTunjangan::DaftarJabatan(const db::Jabatan& row)
{
    m_ui->txtKode->setText(row.idJabatan);
    m_ui->txtJabatan->setText(row.jabatan);
    // setEditText shows the stored department even when it is no longer in the list.
    m_ui->cmbBagian->setEditText(row.bagian);
    m_ui->txtTunjangan->setText(Format::amount(row.tunjangan, Mask::Grouped));
    m_ui->txtTransport->setText(Format::amount(row.transport, Mask::Grouped));
}

} // namespace pg::setup
