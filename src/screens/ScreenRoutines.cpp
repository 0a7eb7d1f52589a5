// The screen routines: centred on show, activation watched, every window closed, twips.

#include "screens/ScreenRoutines.h"

#include "core/Format.h"
#include "core/Terbilang.h"
#include "db/DbError.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

namespace pg {

namespace {

int& closingDepth()
{
    static int depth = 0;
    return depth;
}

// The rectangle a window is centred in, in the coordinates its move() takes.
QRect centringArea(QWidget* target)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(target)) {
        if (QMdiArea* area = sub->mdiArea())
            return QRect(QPoint(0, 0), area->viewport()->size());
    }
    if (!target->isWindow() && target->parentWidget())
        return QRect(QPoint(0, 0), target->parentWidget()->size());

    QWidget* main = frame::mainWindow();
    if (main && main != target) {
        QWidget* client = main;
        if (QMdiArea* area = frame::mdiArea())
            client = area->viewport();
        return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Screens centre themselves while they load, before the main window has put them in their
// MDI frame; they are centred again when they first show, in the frame they ended up in.
class CentreOnShow : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CentreOnShow)

public:
    explicit CentreOnShow(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            deleteLater();
            TengahForm(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

class ActivationWatch : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivationWatch)

public:
    ActivationWatch(QWidget* screen, std::function<void()> back)
        : QObject(screen)
        , m_back(std::move(back))
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* frame = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(watched)->parentWidget());
        if (!frame || !frame->mdiArea())
            return false;
        watched->removeEventFilter(this);
        connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* active) {
            if (!active)
                return;
            const bool back = active == frame && m_otherWasActive;
            m_otherWasActive = active != frame;
            if (back)
                m_back();
        });
        return false;
    }

private:
    std::function<void()> m_back;
    bool m_otherWasActive = false;
};

void focusBox(QWidget* box)
{
    // Qt ignores focus requests for hidden windows on its own; nothing to undo.
    box->setFocus(Qt::OtherFocusReason);
}

} // namespace

int twips(int value)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return qRound(value * dpi / 1440.0);
}

void TengahForm(QWidget* window)
{
    if (!window)
        return;
    // A screen inside the main window moves with its MDI frame, not inside it.
    QWidget* target = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        target = sub;

    const QRect area = centringArea(target);
    if (area.isNull())
        return;
    const bool onScreenOnly = target->isWindow() && (!frame::mainWindow() || frame::mainWindow() == target);
    // Deliberately not clamped: a window larger than the main window starts left of or above it.
    const int left = area.x() + (area.width() - target->width()) / 2;
    const int top = area.y() + (area.height() - target->height()) / 2 - (onScreenOnly ? 0 : twips(500));
    target->move(left, top);

    if (!window->isVisible() && !window->findChild<CentreOnShow*>(QString(), Qt::FindDirectChildrenOnly))
        new CentreOnShow(window);
}

void PilihFokus(QWidget* box)
{
    if (!box)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        edit->setCursorPosition(0);
        edit->setEnabled(true);
        edit->setReadOnly(false);
        edit->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->moveCursor(QTextCursor::Start);
        plain->setEnabled(true);
        plain->setReadOnly(false);
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(box)) {
        rich->moveCursor(QTextCursor::Start);
        rich->setEnabled(true);
        rich->setReadOnly(false);
        rich->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        QLineEdit* edit = combo->lineEdit();
        if (edit)
            edit->setCursorPosition(0);
        combo->setEnabled(true);
        if (edit) {
            edit->setReadOnly(false);
            edit->selectAll();
        }
    } else {
        box->setEnabled(true);
    }
    focusBox(box);
}

bool isClosingAll()
{
    return closingDepth() > 0;
}

void whenActivatedAgain(QWidget* screen, std::function<void()> back)
{
    new ActivationWatch(screen, std::move(back));
}

void TutupSemua()
{
    ++closingDepth();
    const QPointer<QWidget> main = frame::mainWindow();

    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow())
            windows.append(widget);
    }

    // Screens inside the main window first, each with its own close handling. A screen that
    // refuses keeps its frame open, as a refused close of a child window keeps the program up.
    QList<QPointer<QWidget>> keptOpen;
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        for (QMdiArea* area : window->findChildren<QMdiArea*>()) {
            QList<QPointer<QMdiSubWindow>> subs;
            for (QMdiSubWindow* sub : area->subWindowList())
                subs.append(sub);
            for (const QPointer<QMdiSubWindow>& sub : subs) {
                if (sub && !sub->close())
                    keptOpen.append(window);
            }
        }
    }
    for (const QPointer<QWidget>& window : windows) {
        if (window && window != main && window->isVisible() && !keptOpen.contains(window))
            window->close();
    }
    // The main window last: it accepts its close only while this runs.
    if (main && windows.contains(main) && main->isVisible() && !keptOpen.contains(main))
        main->close();

    --closingDepth();
}

Hourglass::Hourglass()
{
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass()
{
    if (qApp)
        QApplication::restoreOverrideCursor();
}

qint64 amountField(const QString& text)
{
    if (const std::optional<qint64> amount = Format::parseAmount(text))
        return *amount;
    throw db::DbError(QStringLiteral("Not an amount: \"%1\"").arg(text));
}

void readableWhenDisabled(QWidget* box)
{
    QPalette palette = box->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    // A ground a shade darker than an open box's says that it takes no input.
    palette.setColor(
        QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Window).lighter(104));
    box->setPalette(palette);
}

QString terbilang(QWidget* parent, const QString& amount, const QString& unit)
{
    if (const std::optional<QString> words = terbilang(amount, unit))
        return *words;
    dialogs().message(parent, HarusKarakterAngka, Icon::Critical, Buttons::Ok, KarakterTidakValid);
    return {};
}

} // namespace pg

#include "ScreenRoutines.moc"
