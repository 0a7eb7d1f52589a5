// The mass payroll screen (FrmGajiMasal): an office's staged lines of a month run as salaries.

#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QLineEdit;
class QStringListModel;

namespace Ui {
class FrmGajiMasal;
}

namespace pg::screens {
class PeriodPicker;
}

namespace pg::payroll {

class MassRun;
struct LineResult;

// The salaries of one office for one month in one run ("Proses Masal Gaji Pegawai"), from the
// lines the salary import staged: the user picks the month and an office with staged lines,
// builds the run's list ("&Mulai") and runs it ("&Proses"). Each line is saved as the single
// salary screen saves a salary (MassRun.h); the window shows the employee being worked and the
// progress, and "&Batal" stops the run between two employees. What the run could not save as
// asked is told once at the end, in a report the user can copy or save.
class FrmGajiMasal : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmGajiMasal)

public:
    explicit FrmGajiMasal(QWidget* parent = nullptr);
    ~FrmGajiMasal() override;

    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // One more line of the run was worked: `done` of `total`, with the employee's name (the NIP
    // when the employee is not known).
    void lineWorked(int done, int total, const QString& nama);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The screen's procedures.
    void DaftarKantor();
    void addlist();
    void DaftarGaji(const LineResult& result);
    void Hitung();
    void Bersih();
    void NotAktif();
    void Semula();

    // The buttons and lists.
    void kantorChosen();
    void periodChosen();
    void Proses();
    void TutupClicked();

    // The end of a run: the closing message, the report, the screen back to its start.
    void runEnded();
    QString reportText() const;
    void showProgress(int done, int total, const QString& nama);
    void setIdleControls(bool enabled);
    void closeFrame();
    bool bukaKoneksi();

    void activated();

    std::unique_ptr<Ui::FrmGajiMasal> m_ui;
    // The period follows today until the user picks one or the list is built.
    screens::PeriodPicker* m_period = nullptr;
    QStringListModel* m_nips;
    std::unique_ptr<MassRun> m_run;
    // The fourteen salary fields, in the order of the salary's amounts.
    QList<QLineEdit*> m_amounts;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_closeAsked = false;
};

} // namespace pg::payroll
