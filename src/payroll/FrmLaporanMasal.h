// The report of a mass run (FrmLaporanMasal): a line per salary not saved, to copy or save.

#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class FrmLaporanMasal;
}

namespace pg::payroll {

// The report of a mass run, shown once at its end instead of a message box for every line the
// run could not save as asked: one line of text for each, which the user can copy or save to a
// text file to mend the staged lines.
class FrmLaporanMasal : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmLaporanMasal)

public:
    // `text` is the whole report; `fileName` the name the save offers, without a folder.
    FrmLaporanMasal(const QString& text, const QString& fileName, QWidget* parent = nullptr);
    ~FrmLaporanMasal() override;

    QString text() const;

private:
    void Salin();
    void Simpan();

    std::unique_ptr<Ui::FrmLaporanMasal> m_ui;
    QString m_fileName;
};

} // namespace pg::payroll
