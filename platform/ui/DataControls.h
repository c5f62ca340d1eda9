#pragma once

#include "DataSource.h"
#include "DateTimeEdit.h"
#include "FittingLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace ui {

// What every data-aware control shares: the data source and field it shows, and a guard so
// that showing the dataset's value never counts as the user's change.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    FieldBinding(QWidget *control, std::function<void()> reload);
    void bind(DataSource *source, const QString &field);
    DataSource *source() const { return m_source; }
    QString field() const { return m_field; }
    db::Query *dataset() const { return m_source ? m_source->dataset() : nullptr; }
    // The field's value on the current row, or a null QVariant when there is none.
    QVariant value() const;
    // Writes a user's value into the field; false when the dataset cannot take it.
    bool write(const QVariant &value);
    bool reloading() const { return m_reloading; }

private:
    void reload();

    std::function<void()> m_reload;
    QPointer<DataSource> m_source;
    QString m_field;
    bool m_reloading = false;
    QList<QMetaObject::Connection> m_connections;
};

// A line edit bound to a field.
class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    FieldBinding &binding() { return m_binding; }
    // Shows a stored amount with two decimals after a comma ("1250,50"), as a French user types
    // it. What the user types is written as typed: the page reads it as a number when it saves.
    void setAmountDisplay(bool on);
    // What the field stores of the text: with an input mask, the user's characters with the
    // mask's literals between them, but none of the literals that follow nothing typed (a field
    // typed into and cleared stores an empty text, not "-/").
    QString typedText() const;

private:
    FieldBinding m_binding;
    bool m_amountDisplay = false;
};

// A label showing a field's value. Code may still overwrite the text it shows. In a tile, its
// text can shrink to fit (setShrinkToFit).
class DBText : public FittingLabel
{
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    FieldBinding &binding() { return m_binding; }
    // Shows a number as an amount, French style whatever the machine's locale ("1 250,50");
    // an empty field shows nothing.
    void setAmountDisplay(bool on);

private:
    FieldBinding m_binding;
    bool m_amountDisplay = false;
};

// A text of several lines bound to a field (a remark). What the user types goes to the field at
// once, as a line edit's does.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    FieldBinding &binding() { return m_binding; }

private:
    FieldBinding m_binding;
};

// A check box storing one text when checked and another when not. Setting its state from code
// acts like a click (the field takes the value and clicked() is emitted) only when the state
// really changes; showing the dataset's value is never a click.
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    void setValues(const QString &checkedValue, const QString &uncheckedValue);
    QString valueChecked() const { return m_checkedValue; }
    QString valueUnchecked() const { return m_uncheckedValue; }
    FieldBinding &binding() { return m_binding; }

signals:
    // The user's click, or a state change made by code: the window's click handler.
    void changedByClick();

private:
    FieldBinding m_binding;
    QString m_checkedValue = QStringLiteral("1");
    QString m_uncheckedValue = QStringLiteral("0");
};

// A combo box whose entries are shown texts with optional stored values (role "admin" shown
// "Admin"); with no stored values the shown text is stored.
class DBComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    void setEntries(const QStringList &shown, const QStringList &stored = {});
    QString storedValue() const;
    FieldBinding &binding() { return m_binding; }

private:
    void showValue();
    FieldBinding m_binding;
    QStringList m_stored;
};

// A combo box listing the rows of a list dataset (shown column, key column); it writes the
// chosen key into its own field when bound, or only offers the choice when not.
class DBLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    void setList(DataSource *listSource, const QString &keyField, const QString &listField);
    QVariant keyValue() const;    // key of the chosen entry
    QString text() const;
    // The entries listed (the list is read from its dataset when asked, shown or opened).
    int entryCount() const;
    void showPopup() override;
    // Shows the entry with this shown text (no entry: empty). Not a user's choice.
    void setText(const QString &text);
    // Shows the entry with this key (none: empty). Not a user's choice.
    void setKeyValue(const QVariant &key);
    // A drop-down list of the given size with a title row over its one column.
    void setDropDown(const QString &title, int width, int height);
    FieldBinding &binding() { return m_binding; }

signals:
    void closeUp(); // the user chose an entry

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listChanged();
    void ensureList() const;
    void fillList();
    void showValue();
    FieldBinding m_binding;
    QPointer<DataSource> m_listSource;
    bool m_listStale = false;     // the dataset changed since the list was read
    QString m_keyField;
    QString m_listField;
    QString m_listTitle;
    QVariantList m_keys;
};

// A date field bound to a date-time text field.
class DBDateTimeEdit : public DateTimeEdit
{
    Q_OBJECT
public:
    explicit DBDateTimeEdit(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    FieldBinding &binding() { return m_binding; }

private:
    FieldBinding m_binding;
};

// A picture held in a blob field. Any picture format is read; pictures are stored as bitmaps.
class DBImage : public QLabel
{
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field) { m_binding.bind(source, field); }
    // Loads a picture file and stores it in the field; false when it is no picture.
    bool loadFromFile(const QString &path);
    bool hasPicture() const { return !m_picture.isNull(); }
    QImage picture() const { return m_picture; }
    FieldBinding &binding() { return m_binding; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture();
    FieldBinding m_binding;
    QImage m_picture;
};

} // namespace ui
