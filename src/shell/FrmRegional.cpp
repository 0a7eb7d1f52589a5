// The regional settings window: settings shown with an example, checked and saved.

#include "shell/FrmRegional.h"
#include "ui_FrmRegional.h"

#include "core/Clock.h"
#include "screens/DialogService.h"
#include "screens/ScreenRoutines.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace pg {

namespace {
// The caption of every message box this window shows.
const QString InformasiSystem = u"Informasi System"_s;
}

FrmRegional::FrmRegional(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmRegional>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    // The twelve month boxes, January first; tampilkan and isian pair them with monthNames by
    // index.
    m_bulan = {ui->txtBulan1, ui->txtBulan2, ui->txtBulan3, ui->txtBulan4, ui->txtBulan5, ui->txtBulan6, ui->txtBulan7,
        ui->txtBulan8, ui->txtBulan9, ui->txtBulan10, ui->txtBulan11, ui->txtBulan12};

    // The first choice is the required format; the combo's line edit lets any other format be
    // typed.
    ui->cmbTanggal->addItems({RegionalSettings::RequiredDateFormat, u"dd/MM/yyyy"_s, u"dd/MM/yy"_s, u"dd.MM.yyyy"_s,
        u"MM/dd/yyyy"_s, u"yyyy-MM-dd"_s});
    // No longer than the settings file would take back.
    ui->cmbTanggal->lineEdit()->setMaxLength(RegionalSettings::MaxShortDateLength);
    for (QLineEdit* box : m_bulan)
        box->setMaxLength(RegionalSettings::MaxMonthNameLength);
    // The text is only a label; the item's data holds the one character that is saved.
    ui->cmbPemisah->addItem(u". (titik)"_s, u"."_s);
    ui->cmbPemisah->addItem(u", (koma)"_s, u","_s);
    ui->cmbPemisah->addItem(u"  (spasi)"_s, u" "_s);
    ui->cmbPemisah->addItem(u"' (petik)"_s, u"'"_s);

    // The current settings are shown before any signal is connected, so the example is worked out
    // once, at the end.
    tampilkan(RegionalSettings::current());
    // Each company choice gets a text line or a list, added to m_perusahaan in choices() order;
    // isianPerusahaan relies on that order.
    for (const CompanyChoice& choice : CompanySettings::choices()) {
        QWidget* box = nullptr;
        const QString current = CompanySettings::current().value(choice.key);
        if (choice.isText()) {
            auto* line = new QLineEdit(current, ui->Frame3);
            line->setObjectName(u"txt"_s + choice.key);
            line->setMaxLength(choice.maxLength);
            // Emptied, the setting goes back to its default when saved.
            line->setPlaceholderText(choice.defaultText);
            box = line;
        } else {
            auto* list = new QComboBox(ui->Frame3);
            list->setObjectName(u"cmb"_s + choice.key);
            for (const CompanyChoice::Option& option : choice.options)
                list->addItem(option.text, option.value);
            // A stored value that matches no option gives index -1, leaving the list with nothing
            // selected.
            list->setCurrentIndex(list->findData(current));
            box = list;
        }
        auto* label = new QLabel(choice.caption, ui->Frame3);
        label->setBuddy(box);
        ui->formPerusahaan->addRow(label, box);
        m_perusahaan.push_back(box);
    }

    // Changing the date format, the separator or any month name refreshes the examples.
    connect(ui->cmbTanggal, &QComboBox::currentTextChanged, this, &FrmRegional::perbaruiContoh);
    connect(ui->cmbPemisah, &QComboBox::currentIndexChanged, this, &FrmRegional::perbaruiContoh);
    for (QLineEdit* box : m_bulan)
        connect(box, &QLineEdit::textChanged, this, &FrmRegional::perbaruiContoh);
    // Bawaan only shows the default settings; nothing is stored until Simpan.
    connect(ui->cmdBawaan, &QPushButton::clicked, this, [this] { tampilkan(RegionalSettings()); });
    connect(ui->cmdSimpan, &QPushButton::clicked, this, &FrmRegional::cmdSimpan_Click);
    connect(ui->cmdBatal, &QPushButton::clicked, this, &QDialog::reject);
    perbaruiContoh();
}

FrmRegional::~FrmRegional() = default;

void FrmRegional::tampilkan(const RegionalSettings& settings)
{
    ui->cmbTanggal->setCurrentText(settings.shortDateFormat);
    // A saved separator missing from the list is added as its own item and selected, so showing
    // the settings never loses it.
    const int pemisah = ui->cmbPemisah->findData(QString(settings.thousandsSeparator));
    if (pemisah >= 0) {
        ui->cmbPemisah->setCurrentIndex(pemisah);
    } else {
        ui->cmbPemisah->addItem(QString(settings.thousandsSeparator), QString(settings.thousandsSeparator));
        ui->cmbPemisah->setCurrentIndex(ui->cmbPemisah->count() - 1);
    }
    // value(i) gives an empty name when the settings hold fewer than twelve.
    for (int i = 0; i < 12; ++i)
        m_bulan[i]->setText(settings.monthNames.value(i));
}

RegionalSettings FrmRegional::isian() const
{
    RegionalSettings settings;
    settings.shortDateFormat = ui->cmbTanggal->currentText().trimmed();
    // Only data of exactly one character is taken; otherwise the default separator of a new
    // RegionalSettings stays.
    const QString pemisah = ui->cmbPemisah->currentData().toString();
    if (pemisah.size() == 1)
        settings.thousandsSeparator = pemisah.at(0);
    // Cleared so the twelve boxes replace the default names instead of being appended after them.
    settings.monthNames.clear();
    for (const QLineEdit* box : m_bulan)
        settings.monthNames << box->text().trimmed();
    return settings;
}

CompanySettings FrmRegional::isianPerusahaan() const
{
    CompanySettings settings;
    for (std::size_t i = 0; i < m_perusahaan.size(); ++i) {
        // The key comes from the choice at the same index as the widget; a widget that is neither
        // a line nor a list is skipped.
        const QString& key = CompanySettings::choices().at(qsizetype(i)).key;
        if (const auto* line = qobject_cast<const QLineEdit*>(m_perusahaan[i]))
            settings.setValue(key, line->text());
        else if (const auto* list = qobject_cast<const QComboBox*>(m_perusahaan[i]))
            settings.setValue(key, list->currentData().toString());
    }
    return settings;
}

void FrmRegional::perbaruiContoh()
{
    const RegionalSettings settings = isian();
    ui->lblContohTanggal->setText(u"Contoh: "_s + settings.shortDate(Clock::today()));
    const QString sep(settings.thousandsSeparator);
    // With "." as the separator this reads "Contoh: 1.500.000".
    ui->lblContohAngka->setText(u"Contoh: 1"_s + sep + u"500"_s + sep + u"000"_s);
}

void FrmRegional::cmdSimpan_Click()
{
    const RegionalSettings settings = isian();
    // An empty date format, or any empty month name, stops the save; the first empty month box
    // gets the focus.
    if (settings.shortDateFormat.isEmpty()) {
        dialogs().message(this, u"Format tanggal belum diisi.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
        PilihFokus(ui->cmbTanggal);
        return;
    }
    for (QLineEdit* box : m_bulan) {
        if (box->text().trimmed().isEmpty()) {
            // Guards against the dialog being deleted while the message box's event loop runs.
            const QPointer<FrmRegional> self(this);
            dialogs().message(this, u"Nama bulan belum lengkap.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
            if (self)
                PilihFokus(box);
            return;
        }
    }
    // The regional settings are saved first. If that fails, the company settings are not tried; if
    // the company save fails, the regional ones are already stored.
    if (!RegionalSettings::save(settings) || !CompanySettings::save(isianPerusahaan())) {
        dialogs().message(this, u"Setting regional gagal di simpan.."_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    accept();
}

} // namespace pg
