// The setup hub: each screen opened modally over the main window.

#include "setup/FrmSetup.h"
#include "ui_FrmSetup.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"
#include "setup/FrmBagian.h"
#include "setup/FrmKerja.h"
#include "setup/FrmPajakBpjs.h"
#include "setup/frmGolongan.h"
#include "setup/frmTunjangan.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace pg::setup {

// Runs its own event loop, quit when the screen is destroyed; with WA_DeleteOnClose, closing the
// screen destroys it, so this returns right after it closes.
void showModal(QWidget* screen)
{
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // Made a separate dialog window with a title and a close button, even when it has an owner.
    screen->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    screen->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    screen->show();
    // Blocks here while still handling events, so the caller's next step runs only once the screen
    // is gone.
    loop.exec(QEventLoop::DialogExec);
}

FrmSetup::FrmSetup(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmSetup>())
{
    m_ui->setupUi(this);
    m_ui->cmdBagian->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    m_ui->Command1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_ui->cmdGolongan->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    m_ui->cmdPajakBpjs->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));

    connect(m_ui->cmdBagian, &QPushButton::clicked, this,
        [this] { openModal([](QWidget* owner) { return new FrmBagian(owner); }); });
    connect(m_ui->cmdGolongan, &QPushButton::clicked, this, [this] {
        frame::setStatus(u"Ready"_s, u"Golongan"_s);
        openModal([](QWidget* owner) { return new frmGolongan(owner); });
    });
    connect(m_ui->Command1, &QPushButton::clicked, this, [this] {
        frame::setStatus(u"Ready"_s, u"Jabatan"_s);
        openModal([](QWidget* owner) { return new frmTunjangan(owner); });
    });
    connect(m_ui->cmdPajakBpjs, &QPushButton::clicked, this, [this] {
        frame::setStatus(u"Ready"_s, u"Pajak & BPJS"_s);
        openModal([](QWidget* owner) { return new FrmPajakBpjs(owner); });
    });
    m_ui->cmdKerja->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(m_ui->cmdKerja, &QPushButton::clicked, this, [this] {
        frame::setStatus(u"Ready"_s, u"Hari Kerja"_s);
        openModal([](QWidget* owner) { return new FrmKerja(owner); });
    });
    // The opening figures are payroll's screen, opened by its name.
    m_ui->cmdPajakAwal->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Not modal: the frame opens the opening-figures screen by name and this returns at once.
    connect(m_ui->cmdPajakAwal, &QPushButton::clicked, this, [] {
        frame::setStatus(u"Ready"_s, u"Awal Tahun Pajak"_s);
        frame::openScreen(u"FrmPajakAwal"_s);
    });
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, [this] {
        // Inside an MDI sub-window the sub-window is closed, so no empty frame stays behind;
        // otherwise the widget itself.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });

    // A failure here is ignored, so the hub still opens without a database.
    try {
        db::BukaKoneksi();
    } catch (const db::DbError&) {
        // The screens opened from here open the connection again themselves.
    }
}

FrmSetup::~FrmSetup() = default;

void FrmSetup::openModal(const std::function<QWidget*(QWidget* owner)>& create)
{
    // The owner is the main window when there is one, else the top-level window of this hub.
    QWidget* owner = frame::mainWindow() ? frame::mainWindow() : window();
    QWidget* screen = nullptr;
    {
        // The hourglass while the screen loads its rows; the user works in it with the arrow.
        Hourglass hourglass;
        // create runs under the hourglass, so the reads in the screen's constructor show it; it
        // ends before the modal loop starts.
        screen = create(owner);
    }
    showModal(screen);
}

void FrmSetup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred only on the first show; a later show keeps the place the user moved it to.
    if (!m_shown) {
        m_shown = true;
        TengahForm(this);
    }
}

void FrmSetup::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The status panel goes back to the general text only when the close was accepted.
    if (event->isAccepted())
        frame::setPanel(2, u"Sistem Penggajian..."_s);
}

} // namespace pg::setup
