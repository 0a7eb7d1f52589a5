// The frame "Editing" of every record screen with its buttons, defined once.

#pragma once

#include <QGroupBox>

class QBoxLayout;
class QPushButton;

namespace pg::screens {

// The frame "Editing" of every record screen with its buttons cmdTambah "&Baru", cmdSimpan
// "&Simpan" (bold), cmdEdit "&Edit", cmdHapus "&Hapus" and cmdTutup "&Tutup", defined once. A
// screen's .ui file places it as a group box promoted to this class; the buttons keep their
// names, so the record screen and the tests find them as before.
class EditingFrame : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditingFrame)
    Q_PROPERTY(bool hasNew READ hasNew WRITE setHasNew)
    Q_PROPERTY(bool hasDelete READ hasDelete WRITE setHasDelete)
    Q_PROPERTY(QString searchButton READ searchButton WRITE setSearchButton)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)

public:
    explicit EditingFrame(QWidget* parent = nullptr);

    // A screen whose work starts elsewhere than at "&Baru" (the salary screen starts it from the
    // employee list) has no cmdTambah.
    bool hasNew() const;
    void setHasNew(bool hasNew);
    // A screen without deletes (the password screen) has no cmdHapus.
    bool hasDelete() const;
    void setHasDelete(bool hasDelete);
    // A screen whose search button stands in this frame names it here; it comes first, and the
    // record screen gives it its picture. Empty (the default): no search button in the frame.
    QString searchButton() const;
    void setSearchButton(const QString& name);
    // The buttons side by side (the default) or one above the other beside a form.
    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);

private:
    QPushButton* addButton(const char* name, const QString& caption, bool enabled);

    QBoxLayout* m_layout = nullptr;
    QPushButton* m_tambah = nullptr;
    QPushButton* m_hapus = nullptr;
    QPushButton* m_search = nullptr;
};

} // namespace pg::screens
