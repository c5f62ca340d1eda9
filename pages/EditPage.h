#pragma once

#include "PageWindow.h"

#include <functional>

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}

// What the edit pages share: the mode, their layout pieces (group-box columns in a scroll area,
// the bottom bar with the save button), the check of the field a row cannot be stored without,
// the stamps a row gets when it is stored, and the save itself.
class EditPage : public PageWindow
{
    Q_OBJECT
public:
    // Whether the page holds a new record or an existing one. Its opener sets it (the page's
    // list, a document editor, a conversion, the duplicate dialog); a save of a new record
    // that keeps the page open turns it to Edit.
    enum class Mode { Insert, Edit };
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    QLabel *RzLabel1; // hidden; shows the mode as "insert" or "edit", nothing more

    // The red of a field left blank, or none.
    static void paintMissing(QWidget *field, bool missing);

    // Gives a widget its objectName on the line that creates it.
    template <typename T>
    static T *named(T *widget, const char *name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

protected:
    EditPage(const QString &windowName, Title title, QWidget *parent = nullptr);

    // A frameless scroll area filling the page, its content a row of group-box columns (the
    // groups take the content as their parent: columns->parentWidget()).
    QHBoxLayout *addScrolledColumns();
    // The form of one group-box column: captions right-aligned, fields growing.
    static QFormLayout *formOf(QGroupBox *group);

    struct SaveBar
    {
        QPushButton *back = nullptr; // "<  Retour" (RzShapeButton1), when asked for
        QPushButton *save = nullptr; // "SAUVEGARDER" (RzShapeButton2)
    };
    // The bar at the bottom of the page: the save button at the right end, after a back button
    // at the left when withBack.
    SaveBar addSaveBar(bool withBack = false);

    // A row is not stored while this field is blank: false, with "Saisissez les champs vide !"
    // shown and the field red. True clears the red.
    static bool requireFilled(QLineEdit *field);
    // The stamps of a new row: the next key of table, created and updated now. Returns the key.
    static qint64 stampNewRow(db::Query *row, const QString &table);
    // An edited row goes (back) into edit with the day of the change.
    static void stampEditedRow(db::Query *row);

    // What a page adds to the save of its row. Each step is told what was saved: Insert for a
    // new row, Edit for an existing one.
    struct SaveSteps
    {
        std::function<void(Mode)> beforePost; // on the row, just before it is stored
        std::function<void(Mode)> afterPost;  // once it is stored
        bool closePage = true;                // the page closes after the save
    };
    // The save of a page on one row, posted once: a row being inserted is stamped (next key,
    // created and updated now) and stored; otherwise, in Edit mode, the row gets the day of
    // its change and is stored. Nothing is stored while `required` is blank. False when
    // nothing was stored.
    bool saveRow(db::Query *row, const QString &table, QLineEdit *required, const SaveSteps &steps);
    bool saveRow(db::Query *row, const QString &table, QLineEdit *required);
    // Back without saving: the pending change is dropped, the red cleared, the page closed.
    void cancelAndClose(db::Query *row, QWidget *required);

private:
    Mode m_mode = Mode::Insert;
};
