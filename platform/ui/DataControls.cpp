/*
 * Binds each data-aware control to one field of a data source's dataset through a FieldBinding.
 * The binding reloads the control whenever the dataset's current row or state changes, and writes
 * the user's value back after asking the source to prepare for a user edit. Each control passes
 * its own reload function, which reads value() and shows it either with the control's signals
 * blocked or under the binding's reloading guard, so showing a stored value never counts as the
 * user's change. The lookup combo box reads its list dataset lazily: a change only marks the list
 * stale, and the list is read again when the combo is visible, shown, opened or asked for an
 * entry.
 */
#include "DataControls.h"

#include "Application.h"

#include <db/Error.h>
#include <db/Values.h>

#include <QBuffer>
#include <QHeaderView>
#include <QTableView>
#include <QImageReader>
#include <QResizeEvent>

namespace ui {

// --- FieldBinding ---------------------------------------------------------------------------

FieldBinding::FieldBinding(QWidget *control, std::function<void()> reload)
    : m_reload(std::move(reload))
{
    // The control itself is not kept; the reload function already reaches it.
    Q_UNUSED(control);
}

void FieldBinding::bind(DataSource *source, const QString &field)
{
    // Rebinding drops the old dataset's connections first, so the control never reloads from a
    // dataset it has left and never reloads twice for one signal.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    m_field = field;
    // With no source or dataset nothing is connected, but reload still runs, so the control shows
    // the null value as empty.
    if (db::Query *q = dataset()) {
        m_connections << connect(q, &db::Query::currentChanged, this, [this] { reload(); });
        m_connections << connect(q, &db::Query::stateChanged, this, [this] { reload(); });
    }
    reload();
}

QVariant FieldBinding::value() const
{
    db::Query *q = dataset();
    // Null when there is no dataset, it is inactive, no field is set or the dataset lacks the
    // field; every control shows null as nothing.
    if (!q || !q->isActive() || m_field.isEmpty() || !q->hasField(m_field))
        return {};
    return q->value(m_field);
}

bool FieldBinding::write(const QVariant &value)
{
    // A write during a reload is the control echoing the stored value being shown, so it is
    // refused, as is a write with no source or field.
    if (m_reloading || !m_source || m_field.isEmpty())
        return false;
    // Entering edit state and our own change both come back as signals that reload the
    // control; it already shows the user's value, and reloading now would put the stored
    // one back over it.
    m_reloading = true;
    bool written = false;
    // A change the dataset refuses stops here, where the user's action reaches the data: its
    // message is shown and nothing is thrown back through the control's own signal.
    Application::runGuarded([&] {
        // When the source will not prepare the dataset for the change, nothing is set and write()
        // returns false.
        if (m_source->prepareForUserEdit()) {
            dataset()->setValue(m_field, value);
            written = true;
        }
    });
    m_reloading = false;
    return written;
}

void FieldBinding::reload()
{
    // A reload raised from inside write() or from another reload is dropped, so the value the user
    // just typed stays on screen.
    if (m_reloading)
        return;
    m_reloading = true;
    // Another program holding the file leaves the control showing what it showed.
    Application::showGuarded(m_reload);
    m_reloading = false;
}

// --- DBEdit ---------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent), m_binding(this, [this] {
          const QVariant v = m_binding.value();
          // An amount is formatted only when the value is typed as a Double or LongLong; a number
          // stored as text is shown as it is.
          QString text = v.isNull() || !v.isValid() ? QString() : v.toString();
          const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
          if (m_amountDisplay && number)
              text = db::formatAmount(v.toDouble(), db::AmountStyle::AsTyped);
          // setText() does not emit textEdited, so showing the stored value never writes; an equal
          // text is left alone so the edit is not disturbed.
          if (this->text() != text)
              setText(text);
      })
{
    // textEdited comes only from the user; the mask's trailing literals are stripped before the
    // value is written.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &) { m_binding.write(typedText()); });
}

QString DBEdit::typedText() const
{
    // Example: with the mask "99/99;_" the literal flags are [no, no, yes, no, no] and the blank
    // is '_'. A shown "12/__" gives last = 1 and stores "12", "12/3_" stores "12/3", and "__/__"
    // stores "".
    QString mask = inputMask();
    if (mask.isEmpty())
        return text();
    // Which positions of the shown text the mask fills with literals of its own.
    static const QString placeholders = QStringLiteral("AaNnXx90Dd#HhBb");
    QChar blank = QLatin1Char(' ');
    QVector<bool> literal;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // An escaped character is one literal position; the escaped character itself is skipped.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            literal << true;
            ++i;
        } else if (c == QLatin1Char(';')) {
            if (i + 1 < mask.size())
                blank = mask.at(i + 1);
            break;
        } else if (c != QLatin1Char('>') && c != QLatin1Char('<') && c != QLatin1Char('!')) {
            literal << !placeholders.contains(c);
        }
    }
    const QString shown = displayText();
    // The shorter of the two lengths keeps a shown text and a mask of different lengths from being
    // read out of range.
    const qsizetype length = qMin(shown.size(), literal.size());
    qsizetype last = -1;
    for (qsizetype i = 0; i < length; ++i) {
        if (!literal.at(i) && shown.at(i) != blank)
            last = i;
    }
    QString typed;
    // Up to the last typed character, literals are kept and blanks between typed characters are
    // dropped.
    for (qsizetype i = 0; i <= last; ++i) {
        if (literal.at(i) || shown.at(i) != blank)
            typed += shown.at(i);
    }
    return typed;
}

void DBEdit::setAmountDisplay(bool on)
{
    m_amountDisplay = on;
    // Binding again to the same source and field reloads the control, so the new display applies
    // at once.
    m_binding.bind(m_binding.source(), m_binding.field());
}

// --- DBText ---------------------------------------------------------------------------------

DBText::DBText(QWidget *parent)
    : FittingLabel(parent), m_binding(this, [this] {
          const QVariant v = m_binding.value();
          if (v.isNull() || !v.isValid()) {
              setText(QString());
              return;
          }
          if (m_amountDisplay) {
              bool number = false;
              const double amount = v.typeId() == QMetaType::QString ? db::numberFromText(v.toString(), &number)
                                                                     : v.toDouble(&number);
              if (number) {
                  setText(db::formatAmount(amount));
                  return;
              }
          }
          // A double is shown with up to 15 significant digits.
          if (v.typeId() == QMetaType::Double)
              setText(QString::number(v.toDouble(), 'g', 15));
          else
              setText(v.toString());
      })
{
}

void DBText::setAmountDisplay(bool on)
{
    m_amountDisplay = on;
    m_binding.bind(m_binding.source(), m_binding.field());
}

// --- DBMemo ---------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_binding(this, [this] {
          const QVariant v = m_binding.value();
          const QString text = v.isNull() || !v.isValid() ? QString() : v.toString();
          if (toPlainText() != text)
              setPlainText(text);
      })
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() in the reload emits textChanged; this guard keeps that change from being
        // written back.
        if (!m_binding.reloading())
            m_binding.write(toPlainText());
    });
}

// --- DBCheckBox -----------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget *parent)
    : QCheckBox(parent), m_binding(this, [this] {
          const QVariant v = m_binding.value();
          const bool checked = !v.isNull() && v.isValid() && v.toString() == m_checkedValue;
          if (isChecked() != checked) {
              // Blocked so that the reload's setChecked() does not emit toggled and write the
              // value back.
              const QSignalBlocker blocker(this);
              setChecked(checked);
          }
      })
{
    // toggled fires for the user's click and for setChecked() from code, only on a real change.
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_binding.reloading())
            return;
        m_binding.write(on ? m_checkedValue : m_uncheckedValue);
        // Emitted after the write whether or not the dataset took the value.
        emit changedByClick();
    });
}

void DBCheckBox::setValues(const QString &checkedValue, const QString &uncheckedValue)
{
    // Nothing is reloaded here; the shown state keeps the old checked value until the next reload.
    m_checkedValue = checkedValue;
    m_uncheckedValue = uncheckedValue;
}

// --- DBComboBox -----------------------------------------------------------------------------

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent), m_binding(this, [this] { showValue(); })
{
    // activated comes only from the user's choice.
    connect(this, &QComboBox::activated, this, [this](int) { m_binding.write(storedValue()); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &) {
        // Edit text is written only while the combo has focus, so setEditText() from code or from
        // showValue() never writes.
        if (isEditable() && !m_binding.reloading() && hasFocus())
            m_binding.write(storedValue());
    });
}

void DBComboBox::setEntries(const QStringList &shown, const QStringList &stored)
{
    // Blocked so that clearing and filling the entries emit no change signals.
    const QSignalBlocker blocker(this);
    clear();
    addItems(shown);
    m_stored = stored;
    showValue();
}

QString DBComboBox::storedValue() const
{
    const int i = currentIndex();
    // The stored value is used only while the shown text is still the entry's own text. With shown
    // "Admin" and stored "admin", the entry gives "admin", but a typed-over "Adm" gives "Adm".
    if (i >= 0 && i < m_stored.size() && itemText(i) == currentText())
        return m_stored.at(i);
    return currentText();
}

void DBComboBox::showValue()
{
    const QVariant v = m_binding.value();
    const QString value = v.isNull() || !v.isValid() ? QString() : v.toString();
    // The value is looked up among the stored values first, then as a shown text for entries that
    // have no stored value.
    int index = m_stored.indexOf(value);
    if (index < 0)
        index = findText(value);
    const QSignalBlocker blocker(this);
    if (index >= 0)
        setCurrentIndex(index);
    else if (isEditable())
        setEditText(value);
    else
        setCurrentIndex(-1);
}

// --- DBLookupComboBox -----------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent), m_binding(this, [this] { showValue(); })
{
    connect(this, &QComboBox::activated, this, [this](int) {
        m_binding.write(keyValue());
        // Emitted after the write whether or not the dataset took the key.
        emit closeUp();
    });
}

void DBLookupComboBox::setList(DataSource *listSource, const QString &keyField, const QString &listField)
{
    m_listSource = listSource;
    m_keyField = keyField;
    m_listField = listField;
    if (db::Query *q = listSource->dataset())
        connect(q, &db::Query::rowsChanged, this, [this] { Application::showGuarded([this] { listChanged(); }); });
    listChanged();
}

void DBLookupComboBox::listChanged()
{
    // A list of thousands of clients is read when someone looks at it, not each time the
    // clients change while the page is hidden.
    m_listStale = true;
    // A hidden combo stays stale until it is shown or opened, or until something reads its
    // entries.
    if (isVisible())
        fillList();
}

void DBLookupComboBox::ensureList() const
{
    if (m_listStale)
        const_cast<DBLookupComboBox *>(this)->fillList();
}

void DBLookupComboBox::showEvent(QShowEvent *event)
{
    ensureList();
    QComboBox::showEvent(event);
}

void DBLookupComboBox::showPopup()
{
    ensureList();
    QComboBox::showPopup();
}

QString DBLookupComboBox::text() const
{
    ensureList();
    return currentText();
}

int DBLookupComboBox::entryCount() const
{
    ensureList();
    return count();
}

void DBLookupComboBox::fillList()
{
    m_listStale = false;
    const int shown = currentIndex();
    // The key of the entry shown before the refill, used to select it again afterwards.
    const QVariant shownKey = shown >= 0 && shown < m_keys.size() ? m_keys.at(shown) : QVariant();
    const QSignalBlocker blocker(this);
    clear();
    m_keys.clear();
    db::Query *q = m_listSource ? m_listSource->dataset() : nullptr;
    // Both the key and list fields must exist; otherwise the list is left empty.
    if (q && q->isActive() && q->hasField(m_keyField) && q->hasField(m_listField)) {
        const int key = q->fieldIndex(m_keyField);
        const int label = q->fieldIndex(m_listField);
        for (int row = 0; row < q->recordCount(); ++row) {
            addItem(q->valueAt(row, label).toString());
            m_keys << q->valueAt(row, key);
        }
    }
    // The title is set again on the refilled model's column.
    if (!m_listTitle.isEmpty())
        model()->setHeaderData(0, Qt::Horizontal, m_listTitle);
    // Unbound, the entry shown before is selected again by its key; bound, the field's value
    // decides the entry.
    if (m_binding.field().isEmpty()) {
        // Names may repeat: keep the entry by its key.
        int index = -1;
        for (int i = 0; i < m_keys.size() && shownKey.isValid(); ++i) {
            if (db::compareValues(m_keys.at(i), shownKey) == 0) {
                index = i;
                break;
            }
        }
        setCurrentIndex(index);
    } else {
        showValue();
    }
}

QVariant DBLookupComboBox::keyValue() const
{
    ensureList();
    const int i = currentIndex();
    return i >= 0 && i < m_keys.size() ? m_keys.at(i) : QVariant();
}

void DBLookupComboBox::setText(const QString &text)
{
    ensureList();
    const QSignalBlocker blocker(this);
    setCurrentIndex(findText(text));
}

void DBLookupComboBox::setKeyValue(const QVariant &key)
{
    ensureList();
    int index = -1;
    // A null or invalid key matches nothing and leaves the combo empty.
    for (int i = 0; i < m_keys.size() && key.isValid() && !key.isNull(); ++i) {
        if (db::compareValues(m_keys.at(i), key) == 0) {
            index = i;
            break;
        }
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void DBLookupComboBox::setDropDown(const QString &title, int width, int height)
{
    // The table is a child of the combo and replaces its drop-down view.
    auto *table = new QTableView(this);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { color: blue; font-weight: bold; }"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setMinimumSize(width, height);
    setView(table);
    m_listTitle = title;
    model()->setHeaderData(0, Qt::Horizontal, title);
}

void DBLookupComboBox::showValue()
{
    // A stale list is not read just to show the value while hidden; fillList() calls showValue()
    // once it has read the list.
    if (m_binding.field().isEmpty() || (m_listStale && !isVisible()))
        return; // shown once the list is read
    ensureList();
    const QVariant v = m_binding.value();
    int index = -1;
    for (int i = 0; i < m_keys.size() && !v.isNull() && v.isValid(); ++i) {
        // Keys are compared as text here, so a stored 12 matches a key "12"; setKeyValue() uses
        // db::compareValues instead.
        if (m_keys.at(i).toString() == v.toString()) {
            index = i;
            break;
        }
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

// --- DBDateTimeEdit -------------------------------------------------------------------------

DBDateTimeEdit::DBDateTimeEdit(QWidget *parent)
    : DateTimeEdit(parent), m_binding(this, [this] {
          const QDateTime dt = db::storedDateTime(m_binding.value());
          const QSignalBlocker blocker(this);
          // An empty or unreadable date shows 1 January 2000 at 00:00; the blocker keeps that
          // placeholder from being written.
          setDateTime(dt.isValid() ? dt : QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
      })
{
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &dt) {
        if (!m_binding.reloading())
            m_binding.write(dt);
    });
}

// --- DBImage --------------------------------------------------------------------------------

DBImage::DBImage(QWidget *parent)
    : QLabel(parent), m_binding(this, [this] {
          const QVariant v = m_binding.value();
          // Cleared first, so a value that is not a blob, or bytes that are not a picture, show no
          // picture.
          m_picture = QImage();
          if (v.typeId() == QMetaType::QByteArray)
              m_picture.loadFromData(v.toByteArray());
          showPicture();
      })
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(16, 16);
}

bool DBImage::loadFromFile(const QString &path)
{
    QImageReader reader(path);
    // The orientation recorded in the file is applied before the picture is stored.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // Stored as 32-bit RGB bitmap bytes, so any transparency is dropped.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    // When the field refuses the bytes, the picture shown stays as it was.
    if (!m_binding.write(bitmap))
        return false;
    m_picture = image;
    showPicture();
    return true;
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showPicture();
}

void DBImage::showPicture()
{
    if (m_picture.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    // Scaled from the kept image on every resize, keeping its aspect ratio, so shrinking and then
    // growing the control loses no detail.
    setPixmap(QPixmap::fromImage(m_picture).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace ui
