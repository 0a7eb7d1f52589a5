// The About box (FrmTentang): program name and version.

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmTentang;
}

namespace pg {

// The About box: program name and version, shown modally over the main window.
class FrmTentang : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmTentang)

public:
    explicit FrmTentang(QWidget* parent = nullptr);
    ~FrmTentang() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FrmTentang> ui;
};

} // namespace pg
