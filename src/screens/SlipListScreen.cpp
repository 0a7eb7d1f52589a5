// The slip list screen: its controls' states, the office chosen, the run started and ended.

#include "screens/SlipListScreen.h"

#include "core/Nip.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "printing/LinePrinter.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace pg::screens {

namespace {

const QString InformasiSystem = u"Informasi System"_s;
// tutupClicked tells the button's two states apart by its text, so these captions are that state:
// Batal means there is a slip, a refused NIP or a run to cancel, Tutup means the window closes.
const QString CaptionTutup = u"&Tutup"_s;
const QString CaptionBatal = u"&Batal"_s;
// Each employee label shows this while no slip is shown.
const QString Kosong = u"--"_s;

} // namespace

SlipListScreen::SlipListScreen(QWidget* parent)
    : QWidget(parent)
{ }

SlipListScreen::~SlipListScreen()
{
    // Cut while the members still exist, so that a textChanged sent during the base class's
    // teardown cannot reach nipChanged on a screen that is partly destroyed.
    if (m_config.nip)
        m_config.nip->disconnect(this);
}

// Every control of the config is used here, so its required fields must be set before the call; it
// ends in Semula, so the screen's own restart step runs once here.
void SlipListScreen::setupSlipList(SlipListConfig config)
{
    m_config = std::move(config);
    whenActivatedAgain(this, [this] { activated(); });
    // Centred now, and again in its frame when it first shows.
    TengahForm(this);
    for (QLineEdit* box : findChildren<QLineEdit*>())
        readableWhenDisabled(box);
    for (QWidget* box : std::as_const(m_config.readable))
        readableWhenDisabled(box);

    m_run = new SlipRun(this, m_config.progress);
    connect(m_run, &SlipRun::finished, this, &SlipListScreen::runFinished);

    // QComboBox::activated comes only from the user's choice, so restart filling or setting the
    // office list does not call officeChosen.
    connect(m_config.offices, &QComboBox::activated, this, &SlipListScreen::officeChosen);
    connect(m_config.print, &QPushButton::clicked, this, [this] { startRun(SlipOutput::Printer); });
    connect(m_config.pdf, &QPushButton::clicked, this,
        [this] { startRun(m_config.onePdf->isChecked() ? SlipOutput::PdfFile : SlipOutput::PdfFolder); });
    connect(m_config.tutup, &QPushButton::clicked, this, &SlipListScreen::tutupClicked);
    connect(m_config.nip, &QLineEdit::textChanged, this, &SlipListScreen::nipChanged);
    // Semula also gives the controls their first state: everything disabled that the connections
    // above would otherwise find enabled.
    Semula();
}

bool SlipListScreen::isRunning() const
{
    return m_run && m_run->isRunning();
}

void SlipListScreen::Bersih()
{
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        if (box != m_config.nip)
            box->clear();
    }
    {
        // Blocked so that emptying the NIP does not run nipChanged; the slip is forgotten just
        // below instead.
        const QSignalBlocker blocker(m_config.nip);
        m_config.nip->clear();
    }
    for (QLabel* label : std::as_const(m_config.employee))
        label->setText(Kosong);
    m_config.forget();
    m_showing = false;
}

void SlipListScreen::NotAktif()
{
    // The NIP box is disabled too; the run's load step sets its text.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setEnabled(false);
}

void SlipListScreen::setChoosing(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_config.offices, m_config.onePdf, m_config.list})
        control->setEnabled(enabled);
    for (QWidget* control : std::as_const(m_config.choosing))
        control->setEnabled(enabled);
}

void SlipListScreen::dropList()
{
    // The Mulai button is left as it is: officeChosen enables it just before this.
    m_config.clearList();
    m_config.count->clear();
    m_config.print->setEnabled(false);
    m_config.pdf->setEnabled(false);
}

void SlipListScreen::Semula()
{
    Bersih();
    NotAktif();
    setChoosing(true);
    dropList();
    m_config.tutup->setText(CaptionTutup);
    m_config.tutup->setEnabled(true);
    m_config.mulai->setEnabled(false);
    m_config.offices->setFocus(Qt::OtherFocusReason);
    // Last, after the common controls are reset, so the screen's own period and offices are filled
    // over a clean form.
    m_config.restart();
}

void SlipListScreen::listReady()
{
    const int count = int(m_config.keys().size());
    // For example, 12 keys give "12 slip" with both outputs enabled; 0 keys give an empty label
    // and both disabled.
    m_config.count->setText(count > 0 ? u"%1 slip"_s.arg(count) : QString());
    m_config.print->setEnabled(count > 0);
    m_config.pdf->setEnabled(count > 0);
    m_config.mulai->setEnabled(false);
}

void SlipListScreen::officeChosen()
{
    if (m_config.offices->currentText().isEmpty())
        return;
    m_config.mulai->setEnabled(true);
    dropList();
}

bool SlipListScreen::nipChanged()
{
    const QString nip = m_config.nip->text();
    // A partial NIP does nothing, so typing or setting it character by character shows no slip
    // until it is whole.
    if (!Nip::isFull(nip))
        return false;
    // Forgotten first, so a lookup that fails or finds nothing leaves no earlier slip on the
    // screen.
    m_config.forget();
    m_showing = false;
    bool found = false;
    bool employee = false;
    try {
        Hourglass hourglass;
        found = m_config.find(nip);
        if (!found)
            employee = db::qpegawai::view().find({nip}).has_value();
    } catch (const db::DbError&) {
        dialogs().message(this, m_config.showFailed, Icon::Critical, Buttons::Ok, InformasiSystem);
        return false;
    }
    if (!found) {
        if (!employee) {
            dialogs().message(
                this, u"NIP = "_s + nip + m_config.notEmployee, Icon::Information, Buttons::Ok, InformasiSystem);
        } else {
            // Batal here lets the next click start the screen afresh instead of closing it.
            m_config.tutup->setText(CaptionBatal);
            dialogs().message(this, m_config.notProcessed(nip), Icon::Information, Buttons::Ok, InformasiSystem);
        }
        return false;
    }
    m_config.show();
    m_showing = true;
    m_config.tutup->setText(CaptionBatal);
    // During a run the print button stays as startRun left it, disabled.
    if (!m_run->isRunning()) {
        m_config.print->setEnabled(true);
        m_config.print->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void SlipListScreen::tutupClicked()
{
    // Three states in turn: a run is cancelled, a shown or refused slip is dropped, and only
    // otherwise the window closes.
    if (m_run->isRunning()) {
        m_run->cancel();
        return;
    }
    if (m_config.tutup->text() == CaptionBatal) {
        Semula();
        return;
    }
    close();
}

void SlipListScreen::startRun(SlipOutput output)
{
    // The keys are taken before the run: the list is still while it works.
    const QStringList keys = m_config.keys();
    // Nothing is started for an empty list or while a run works; the controls stay as they are.
    if (keys.isEmpty() || m_run->isRunning())
        return;
    SlipRun::Job job;
    job.keys = keys;
    job.load = [this](const QString& nip) {
        // The same NIP again changes nothing in the box; the slip is read afresh all the same.
        if (m_config.nip->text() == nip)
            nipChanged();
        else
            m_config.nip->setText(nip);
        // True only when this NIP's slip is shown; false fails the run without another message,
        // since nipChanged has already said why.
        return m_showing && m_config.nip->text() == nip;
    };
    job.print = [this](LinePrinter& printer) {
        const int before = printer.documentCount();
        if (m_showing)
            m_config.printSlip(printer);
        // A print step that drew no new document counts as a failure, for example when m_showing
        // is false.
        return printer.documentCount() > before;
    };
    m_config.describe(job);
    // False when the user cancels a dialog of the run or refuses to overwrite files; the screen
    // then stays ready to choose again.
    if (!m_run->start(output, std::move(job)))
        return;
    // While the run works only its cancel button is live.
    setChoosing(false);
    for (QPushButton* button : {m_config.mulai, m_config.print, m_config.pdf})
        button->setEnabled(false);
    m_config.tutup->setText(CaptionBatal);
    m_config.tutup->setFocus(Qt::OtherFocusReason);
}

void SlipListScreen::runFinished(SlipRun::Outcome outcome)
{
    // After the window has closed, its controls are not touched.
    if (m_closed)
        return;
    if (outcome == SlipRun::Outcome::Done) {
        Semula();
        return;
    }
    // Stopped: the list stays for another try.
    setChoosing(true);
    listReady();
    // For example, a run that failed at a slip it had shown leaves Batal, so the next click drops
    // that slip.
    m_config.tutup->setText(m_showing ? CaptionBatal : CaptionTutup);
}

void SlipListScreen::activated()
{
    // A list waiting to be printed, a slip shown or a run stays when the user looks at another
    // window and comes back; a screen that holds nothing starts afresh.
    if (m_run->isRunning() || m_showing || !m_config.keys().isEmpty())
        return;
    Semula();
}

void SlipListScreen::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // m_closed keeps the run's cancel and the closed step to the first accepted close.
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    // A window closed while printing stops its run; what it wrote of a file is dropped.
    m_run->cancel(false);
    if (m_config.closed)
        m_config.closed();
    frame::setStatus(u"Ready"_s, u"Master"_s);
}

} // namespace pg::screens
