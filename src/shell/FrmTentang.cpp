// The About box: name, version and logo, centred as it shows, the status bar told.

#include "shell/FrmTentang.h"
#include "ui_FrmTentang.h"

#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"
#include "shell/AppInfo.h"

using namespace Qt::StringLiterals;

namespace pg {

FrmTentang::FrmTentang(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmTentang>())
{
    // Loaded before setupUi, so the resource paths used by the form and the logo below can be
    // found.
    app::initResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    ui->lblNama->setText(u"Aplikasi Penggajian "_s + app::Perusahaan);
    ui->lblVersi->setText(app::TeksVersi);
    ui->imgLogo->setPixmap(QPixmap(u":/icons/penggajian-64.png"_s));
    connect(ui->cmdTutup, &QPushButton::clicked, this, &QDialog::accept);
    // finished comes on every close, by button or frame, and clears panel 2 again.
    connect(this, &QDialog::finished, this, [] { frame::setStatus(u"Ready"_s, QString()); });
}

FrmTentang::~FrmTentang() = default;

void FrmTentang::showEvent(QShowEvent* event)
{
    // Centred after the base show, so the dialog's size is final; while open, panel 2 names the
    // About box.
    QDialog::showEvent(event);
    TengahForm(this);
    frame::setStatus(u"Ready"_s, u"Tentang"_s);
}

} // namespace pg
