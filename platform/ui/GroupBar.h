#pragma once

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace ui {

// A navigation bar of groups, one group open at a time: each group has a header that opens it
// and a column of entry buttons aligned to its top.
class GroupBar : public QWidget
{
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);

    // A group named `name` with the caption `caption`; returns its panel (enable or disable it).
    QWidget *addGroup(const QString &name, const QString &caption);
    // An entry button in a group (the group's panel returned by addGroup).
    QPushButton *addEntry(QWidget *group, const QString &name, const QString &caption, const QIcon &icon);
    void openGroup(QWidget *group);
    QWidget *openedGroup() const { return m_opened; }

private:
    QVBoxLayout *m_layout;
    QWidget *m_opened = nullptr;
};

} // namespace ui
