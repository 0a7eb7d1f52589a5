// The slip screens' shared pattern: an office's slips listed, then printed or saved as PDF.

#pragma once

#include "screens/SlipRun.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pg {
class LinePrinter;
}

namespace pg::screens {

// What makes one slip screen: the controls of its form that every slip screen has, the words
// of its messages, and the steps that are its own. Every field is required unless it says
// otherwise.
struct SlipListConfig
{
    QComboBox* offices = nullptr; // cmbKantor
    QLineEdit* nip = nullptr; // txtNIP: a slip is shown once it holds a whole NIP
    QAbstractItemView* list = nullptr; // ListView1: the slips to print, by NIP
    QLabel* count = nullptr; // lblJumlahSlip
    QProgressBar* progress = nullptr; // prgCetak
    QPushButton* mulai = nullptr;
    QPushButton* print = nullptr;
    QPushButton* pdf = nullptr;
    QPushButton* tutup = nullptr;
    QCheckBox* onePdf = nullptr; // chkSatuPdf: all slips in one PDF file
    // The employee's name, position, grade, department and office: "--" while none is shown.
    QList<QLabel*> employee;
    // Further controls the user chooses with (the period lists), still while a run works.
    QList<QWidget*> choosing;
    // Further controls shown readable while disabled, besides every line edit (the words).
    QList<QWidget*> readable;

    // The messages of a slip that cannot be shown.
    QString showFailed; // the database failed
    QString notEmployee; // after "NIP = «nip»": no employee has it
    std::function<QString(const QString& nip)> notProcessed; // the employee has no slip of the period

    // Reads the NIP's slip of the period and keeps it; false when there is none. Throws
    // db::DbError.
    std::function<bool(const QString& nip)> find;
    // Shows the slip found.
    std::function<void()> show;
    // Drops the slip kept and clears what only the screen shows of it.
    std::function<void()> forget;
    // Prints the slip kept as one document of the printer.
    std::function<void(LinePrinter& printer)> printSlip;
    // The NIPs of the list, in its order, and the list emptied.
    std::function<QStringList()> keys;
    std::function<void()> clearList;
    // The names and title of the run's files and job (SlipRun::Job), for the list as it is.
    std::function<void(SlipRun::Job& job)> describe;
    // The screen starts afresh (after the common controls): today's period and the offices.
    std::function<void()> restart;
    // Optional: the window closes.
    std::function<void()> closed;

    // The controls every slip form names alike (cmbKantor, txtNIP, ListView1, lblJumlahSlip,
    // prgCetak, cmdMulai, cmdPrint, cmdPdf, cmdTutup, chkSatuPdf), taken from its generated form.
    template <typename Form> void takeControls(Form* form)
    {
        offices = form->cmbKantor;
        nip = form->txtNIP;
        list = form->ListView1;
        count = form->lblJumlahSlip;
        progress = form->prgCetak;
        mulai = form->cmdMulai;
        print = form->cmdPrint;
        pdf = form->cmdPdf;
        tutup = form->cmdTutup;
        onePdf = form->chkSatuPdf;
    }
};

// The slip screens' shared pattern: an office is chosen, "&Mulai" lists its slips, "&Print"
// prints them one page each on the printer chosen, "Simpan PDF" writes them as PDF files
// instead, and each slip is shown as it is printed (SlipRun). A slip screen only reads; closing
// it asks nothing, and stops a run. A screen derives from this, sets up its form and hands
// over its SlipListConfig; what stays in the screen is what differs: its period, how its list
// is built and what a slip shows.
class SlipListScreen : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlipListScreen)

public:
    explicit SlipListScreen(QWidget* parent = nullptr);
    ~SlipListScreen() override;

protected:
    // Called once, after the form is set up; starts the screen afresh.
    void setupSlipList(SlipListConfig config);

    // Back to the start: nothing shown, the list empty, the office to choose.
    void Semula();
    // The list holds what was found: it can be printed, and "&Mulai" waits for another office.
    void listReady();
    // The list emptied and printing off, as after another office or period was chosen.
    void dropList();
    bool isShowing() const { return m_showing; }
    bool isRunning() const;
    const SlipListConfig& config() const { return m_config; }

    void closeEvent(QCloseEvent* event) override;

private:
    void officeChosen();
    // Shows the slip of the NIP in the box (its change); false when none was shown.
    bool nipChanged();
    void tutupClicked();
    void startRun(SlipOutput output);
    void runFinished(SlipRun::Outcome outcome);
    void activated();
    void Bersih();
    void NotAktif();
    void setChoosing(bool enabled);

    SlipListConfig m_config;
    SlipRun* m_run = nullptr;
    bool m_showing = false;
    bool m_closed = false;
};

} // namespace pg::screens
