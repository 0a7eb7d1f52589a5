#include "screens/KeyRules.h"

#include "core/Format.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace pg::keys {

namespace {

QString boxText(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        return rich->toPlainText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        return spin->text();
    // Anything else (a button, a list) has nothing that could be empty.
    return QStringLiteral(" ");
}

// A key that types text into the box, as opposed to Enter, Backspace, arrows and shortcuts.
bool typesCharacter(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// All rules of one box live in one filter, so that they combine in a fixed order whatever
// order the screen attaches them in.
class KeyRuleFilter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyRuleFilter)

public:
    enum class Charset
    {
        Any,
        Letters,
        Digits
    };

    // The rules of the box, created with its first rule.
    static KeyRuleFilter* of(QWidget* box)
    {
        if (auto* existing = box->findChild<KeyRuleFilter*>(QString(), Qt::FindDirectChildrenOnly))
            return existing;
        return new KeyRuleFilter(box);
    }

    void setUpperCase() { m_upperCase = true; }
    void setCharset(Charset charset, bool allowApostrophe = false)
    {
        m_charset = charset;
        m_apostrophe = allowApostrophe;
    }
    void setEnter(std::function<void()> next, bool always, bool amount)
    {
        m_enter = std::move(next);
        m_enterAlways = always;
        m_amount = m_amount || amount;
    }
    void setEscape(std::function<void()> action) { m_escape = std::move(action); }
    void setTypeAhead(QComboBox* list) { m_typeAhead = list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);

        if (key->key() == Qt::Key_Escape && m_escape) {
            // The action may close the window and so delete this filter.
            const auto action = m_escape;
            action();
            return true;
        }
        if (isEnter(key) && m_enter) {
            // Taken in every case, so that Enter neither presses a dialog's default button nor
            // adds the text of a list to its entries.
            enter();
            return true;
        }
        if (m_typeAhead && (key->key() == Qt::Key_Backspace || typesCharacter(key))) {
            AutoLengkap(m_typeAhead, key);
            return true;
        }
        if (!typesCharacter(key))
            return false;

        QString text = key->text();
        if (m_upperCase || m_charset == Charset::Letters)
            text = text.toUpper();
        if (!allowed(text)) {
            QApplication::beep();
            return true;
        }
        if (text == key->text())
            return false;
        // The box types the upper-cased key itself, so that its undo, maximum length and
        // overwrite mode work as for any key; the replacement passes this filter unchanged.
        QKeyEvent replacement(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &replacement);
        return true;
    }

private:
    explicit KeyRuleFilter(QWidget* box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
        // An editable list gets its keys through the list, or straight into its line edit when
        // that has the focus; either way they pass here first.
        if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }

    bool allowed(const QString& text) const
    {
        return std::all_of(text.cbegin(), text.cend(), [this](QChar c) {
            switch (m_charset) {
            case Charset::Any:
                return true;
            case Charset::Digits:
                return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
                    || c == QLatin1Char(' ');
            case Charset::Letters:
                return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('.')
                    || c == QLatin1Char(' ') || (m_apostrophe && c == QLatin1Char('\''));
            }
            return true;
        });
    }

    void enter()
    {
        if (boxText(m_box).isEmpty() && !m_enterAlways)
            return;
        if (auto* edit = qobject_cast<QLineEdit*>(m_box); edit && m_amount) {
            // Text that is no amount stays as typed, as the format of a non-number would leave it.
            if (const auto value = Format::parseAmount(edit->text()))
                edit->setText(Format::amount(*value, Mask::Grouped));
        }
        // The next step may close the window and so delete this filter.
        const auto next = m_enter;
        next();
    }

    QWidget* m_box;
    bool m_upperCase = false;
    Charset m_charset = Charset::Any;
    bool m_apostrophe = false;
    std::function<void()> m_enter;
    bool m_enterAlways = false;
    bool m_amount = false;
    std::function<void()> m_escape;
    QComboBox* m_typeAhead = nullptr;
};

} // namespace

void upperCase(QWidget* box)
{
    KeyRuleFilter::of(box)->setUpperCase();
}

void lettersOnly(QWidget* box, bool allowApostrophe)
{
    KeyRuleFilter::of(box)->setCharset(KeyRuleFilter::Charset::Letters, allowApostrophe);
}

void digitsOnly(QWidget* box)
{
    KeyRuleFilter::of(box)->setCharset(KeyRuleFilter::Charset::Digits);
}

void onEnter(QWidget* box, std::function<void()> next)
{
    KeyRuleFilter::of(box)->setEnter(std::move(next), false, false);
}

void onEnterAlways(QWidget* box, std::function<void()> next)
{
    KeyRuleFilter::of(box)->setEnter(std::move(next), true, false);
}

void amountOnEnter(QLineEdit* box, std::function<void()> next)
{
    KeyRuleFilter::of(box)->setEnter(std::move(next), false, true);
}

void onEscape(QWidget* box, std::function<void()> action)
{
    KeyRuleFilter::of(box)->setEscape(std::move(action));
}

void typeAhead(QComboBox* list)
{
    // The type-ahead is the list's only completion, and what is typed never becomes an entry.
    list->setEditable(true);
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
    KeyRuleFilter::of(list)->setTypeAhead(list);
}

void AutoLengkap(QComboBox* list, QKeyEvent* event)
{
    event->accept();
    QLineEdit* edit = list ? list->lineEdit() : nullptr;
    if (!edit)
        return;

    QString text = edit->text();
    const int selStart = edit->hasSelectedText() ? int(edit->selectionStart()) : edit->cursorPosition();
    QString remembered;
    int rememberedPos = 0;
    int caret = 0;

    if (event->key() == Qt::Key_Backspace) {
        if (selStart == 0)
            return;
        caret = selStart - 1;
        text.truncate(caret);
    } else {
        const QString typed = event->text().toUpper();
        if (typed.isEmpty())
            return;
        remembered = text;
        rememberedPos = selStart;
        text.replace(selStart, edit->selectedText().size(), typed);
        caret = selStart + int(typed.size());
    }

    // From the second entry to the last, then the first.
    int found = -1;
    for (int i = 1; i < list->count() && found < 0; ++i) {
        if (list->itemText(i).startsWith(text, Qt::CaseInsensitive))
            found = i;
    }
    if (found < 0 && list->count() > 0 && list->itemText(0).startsWith(text, Qt::CaseInsensitive))
        found = 0;

    if (found < 0) {
        edit->setText(remembered);
        const int length = int(remembered.size());
        // Selected from the remembered position to the end, the caret at that position.
        edit->setCursorPosition(length);
        edit->setSelection(length, rememberedPos - length);
        return;
    }

    const QString entry = list->itemText(found);
    const int missing = int(entry.size() - text.size());
    text.insert(caret, entry.right(missing));
    edit->setText(text);
    // Exactly the completed characters selected, the caret behind what was typed.
    edit->setSelection(caret + missing, -missing);
}

} // namespace pg::keys

#include "KeyRules.moc"
