#pragma once
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/modal.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDialog>
#include <QStringList>
#include <QToolButton>

#include <functional>

// What the tests of the records windows do to them: read a column, press a
// toolbar button, run one search through the search dialog.
namespace zv::test
{

// One column of the window's grid, top to bottom.
inline QStringList shownColumn(const GridListForm &w, const char *field)
{
    QStringList out;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        out << w.grid()->value(r, QString::fromLatin1(field)).toString();
    return out;
}

inline void pressTool(QWidget &w, const char *name)
{
    child<QToolButton>(w, name)->click();
}

// Opens the search dialog, fills it and starts the search.
inline void searchThroughDialog(QWidget &w, const std::function<void(QDialog &)> &fill)
{
    ModalScript script;
    script.next([&](QDialog &d) {
        fill(d);
        click(d, "SearchBtn");
    });
    pressTool(w, "TBtnSearch");
}

inline void chooseCriterion(QDialog &d, const QString &criterion)
{
    auto *list = child<QComboBox>(d, "TiaoJianCmb");
    list->setCurrentIndex(list->findText(criterion));
}

} // namespace zv::test
