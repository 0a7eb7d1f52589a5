// The window both animated pauses share: a clip played while a bar counts to 100.

#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

class QMovie;

namespace Ui {
class FrmAnimasi;
}

namespace pg {

// The window both animated pauses share: plays its clip, counts Bar1 from 0 to 100 and then
// closes itself. Until then it refuses every close, Escape included.
class FrmAnimasi : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmAnimasi)

public:
    // The clip is a file path; a clip that cannot be read leaves the window without animation.
    FrmAnimasi(QWidget* owner, const QString& clipFile);
    ~FrmAnimasi() override;

    QString clipFile() const { return m_clipFile; }
    // True once the count has reached 100.
    bool isDone() const { return m_done; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();

    std::unique_ptr<Ui::FrmAnimasi> m_ui;
    QString m_clipFile;
    QMovie* m_movie = nullptr;
    QTimer m_timer;
    bool m_started = false;
    bool m_done = false;
};

} // namespace pg
