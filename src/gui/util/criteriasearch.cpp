/*
 * Lets the user build one search over the owner's list and has the owner run it. FormShow must
 * come first: it lists the criteria and resets the modes and dates. Picking a criterion then shows
 * just the value boxes of its kind, and the search button gathers them into a SearchInput, turns
 * that into a statement and hands it to the owner. The combo's index is also the index into
 * m_listed, which ties these steps together. A refused input or a failed statement leaves the
 * dialog open.
 */
#include "gui/util/criteriasearch.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "gui/util/datebox.h"
#include "gui/util/msgbox.h"
#include "gui/util/queryform.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QStringListModel>

namespace zv
{
namespace
{

// Enter on a focused button presses it, as Space does; the dialog itself has
// no default button, so Enter in a box never searches by accident.
class EnterPresses : public QObject
{
public:
    using QObject::QObject;
    // Returning true ends the key here, so the button is clicked once and the dialog does not see
    // the Enter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (auto *b = qobject_cast<QPushButton *>(watched)) {
                    b->click();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The owner is kept by reference and must outlive the dialog; without a parent given it is also
// the parent, so it deletes the dialog with itself.
CriteriaSearchDialog::CriteriaSearchDialog(QueryForm &owner, const QString &groupCaption, QWidget *parent)
    : TForm(parent ? parent : &owner), m_owner(owner)
{
    setWindowTitle(QStringLiteral("查询"));
    auto *layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(groupCaption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(GroupBox1);
    auto *grid = new QGridLayout(GroupBox1);

    grid->addWidget(new QLabel(QStringLiteral("查询依据"), GroupBox1), 0, 0);
    TiaoJianCmb = new QComboBox(GroupBox1);
    TiaoJianCmb->setObjectName(QStringLiteral("TiaoJianCmb"));
    TiaoJianCmb->setEditable(false);
    grid->addWidget(TiaoJianCmb, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("查询方式"), GroupBox1), 1, 0);
    auto *modes = new QHBoxLayout;
    Opt1 = new QRadioButton(QStringLiteral("模糊查询"), GroupBox1);
    Opt1->setObjectName(QStringLiteral("Opt1"));
    Opt2 = new QRadioButton(QStringLiteral("精确查询"), GroupBox1);
    Opt2->setObjectName(QStringLiteral("Opt2"));
    modes->addWidget(Opt1);
    modes->addWidget(Opt2);
    modes->addStretch();
    grid->addLayout(modes, 1, 1);

    grid->addWidget(new QLabel(QStringLiteral("查询条件"), GroupBox1), 2, 0);
    auto *values = new QHBoxLayout;
    SearchStrEdt = new QLineEdit(GroupBox1);
    SearchStrEdt->setObjectName(QStringLiteral("SearchStrEdt"));
    Cmbdjlx = new QComboBox(GroupBox1);
    Cmbdjlx->setObjectName(QStringLiteral("Cmbdjlx"));
    Cmbdjlx->setEditable(true);
    Cmbtiaojian = new QComboBox(GroupBox1);
    Cmbtiaojian->setObjectName(QStringLiteral("Cmbtiaojian"));
    Cmbtiaojian->setEditable(false);
    // The blank entry at index 0 stands for no comparison chosen; picking a number criterion goes
    // back to it.
    Cmbtiaojian->addItem(QString());
    Cmbtiaojian->addItems(criteria::comparisons());
    Edtvalue = new QLineEdit(GroupBox1);
    Edtvalue->setObjectName(QStringLiteral("Edtvalue"));
    DTP1 = NewDatePicker(GroupBox1, QStringLiteral("DTP1"));
    LabelTo = new QLabel(QStringLiteral("至"), GroupBox1);
    LabelTo->setObjectName(QStringLiteral("Label4"));
    DTP2 = NewDatePicker(GroupBox1, QStringLiteral("DTP2"));
    for (QWidget *w : {static_cast<QWidget *>(SearchStrEdt), static_cast<QWidget *>(Cmbdjlx),
                       static_cast<QWidget *>(Cmbtiaojian), static_cast<QWidget *>(Edtvalue),
                       static_cast<QWidget *>(DTP1), static_cast<QWidget *>(LabelTo), static_cast<QWidget *>(DTP2)})
        values->addWidget(w);
    grid->addLayout(values, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SearchBtn = new QPushButton(QStringLiteral("查询(&S)"), this);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    // This name is one that ClosesWindow() matches, so a click here or Alt+C gets out even while a
    // date box holds half a date, with no message about it.
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *enter = new EnterPresses(this);
    for (QPushButton *b : {SearchBtn, CancelBtn}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a line
        // edit would then click one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(enter);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(TiaoJianCmb, &QComboBox::currentIndexChanged, this, [this](int i) { TiaoJianCmbChange(i); });
    // Enter in the value boxes goes to the search button; it does not search.
    connect(SearchStrEdt, &QLineEdit::returnPressed, SearchBtn, [this] { SearchBtn->setFocus(); });
    // lineEdit() exists only because the box was made editable above; on a plain combo box it is
    // null.
    connect(Cmbdjlx->lineEdit(), &QLineEdit::returnPressed, SearchBtn, [this] { SearchBtn->setFocus(); });
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void CriteriaSearchDialog::addFixedCriterion(const criteria::Criterion &criterion)
{
    m_fixed.append(criterion);
}

// The key is lower-cased here and again on lookup in FormShow, so the case of a field name does
// not matter. A second criterion for the same field replaces the first.
void CriteriaSearchDialog::setFieldCriterion(const QString &field, const criteria::Criterion &criterion)
{
    m_byField.insert(field.toLower(), criterion);
}

void CriteriaSearchDialog::setChoiceObjectName(const QString &name)
{
    Cmbdjlx->setObjectName(name);
}

// Rebuilds the criteria from the owner's data set as it is now, so the fixed and field criteria
// have to be set before this runs. It may run again: the list starts over each time.
void CriteriaSearchDialog::FormShow()
{
    Opt1->setChecked(true);
    const QDate today = Clock::today();
    DTP2->setDate(today);
    // The week counts back from today: on 2024-03-08 the range starts as 2024-03-01 to 2024-03-08.
    DTP1->setDate(m_datesToday ? today : today.addDays(-7));
    for (QWidget *w :
         {static_cast<QWidget *>(Cmbdjlx), static_cast<QWidget *>(Cmbtiaojian), static_cast<QWidget *>(Edtvalue),
          static_cast<QWidget *>(DTP1), static_cast<QWidget *>(LabelTo), static_cast<QWidget *>(DTP2)})
        w->hide();
    SearchStrEdt->show();

    m_listed = m_fixed;
    // Field criteria follow the order of the data set, not of registration: with one fixed entry
    // and fields A, B, C of which C and A have criteria, the list is fixed, A, C.
    for (const QString &field : m_owner.grid()->dataSet().fieldNames()) {
        const auto it = m_byField.constFind(field.toLower());
        if (it != m_byField.constEnd())
            m_listed.append(*it);
    }
    // Adding the first item to an empty combo box selects it, which would run TiaoJianCmbChange
    // during the refill. With the signals held back, the boxes are hidden and shown by hand above.
    const QSignalBlocker block(TiaoJianCmb);
    TiaoJianCmb->clear();
    for (const criteria::Criterion &c : m_listed)
        TiaoJianCmb->addItem(c.caption);
    TiaoJianCmb->setCurrentIndex(-1);
}

// Hides all the value boxes before showing those of the new kind, so nothing of the previous
// criterion stays visible. An index outside m_listed, such as -1 for no choice, shows the plain
// text box.
void CriteriaSearchDialog::TiaoJianCmbChange(int index)
{
    for (QWidget *w : {static_cast<QWidget *>(SearchStrEdt), static_cast<QWidget *>(Cmbdjlx),
                       static_cast<QWidget *>(Cmbtiaojian), static_cast<QWidget *>(Edtvalue),
                       static_cast<QWidget *>(DTP1), static_cast<QWidget *>(LabelTo), static_cast<QWidget *>(DTP2)})
        w->hide();
    if (index < 0 || index >= m_listed.size()) {
        SearchStrEdt->show();
        return;
    }
    const criteria::Criterion &c = m_listed[index];
    switch (c.kind) {
    case criteria::Kind::Date:
    case criteria::Kind::Moment:
        DTP1->show();
        LabelTo->show();
        DTP2->show();
        break;
    case criteria::Kind::Choice:
        // A failed query is reported here, as an exception must not travel through Qt's signal
        // delivery; the choice box still appears and can be typed into.
        try {
            fillChoices(c);
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
        // A new model makes the box select its first row; -1 empties it, so a choice is made only
        // by the user.
        Cmbdjlx->setCurrentIndex(-1);
        Cmbdjlx->show();
        break;
    case criteria::Kind::Number:
        Cmbtiaojian->setCurrentIndex(0);
        Cmbtiaojian->show();
        Edtvalue->show();
        break;
    case criteria::Kind::Text:
        SearchStrEdt->show();
        break;
    }
}

// The criterion is a pointer into m_listed, valid until FormShow rebuilds the list, and null when
// nothing is picked. The mode, comparison and dates are filled in whatever the kind; only the text
// depends on it.
criteria::SearchInput CriteriaSearchDialog::currentInput() const
{
    criteria::SearchInput in;
    const int i = TiaoJianCmb->currentIndex();
    if (i >= 0 && i < m_listed.size())
        in.criterion = &m_listed[i];
    in.fuzzy = Opt1->isChecked();
    in.comparison = Cmbtiaojian->currentText();
    // The date boxes do not track the keyboard, so this is the last date taken; a typed one is
    // taken when the box is left.
    in.from = DTP1->date();
    in.to = DTP2->date();
    if (in.criterion) {
        switch (in.criterion->kind) {
        case criteria::Kind::Choice:
            in.text = Cmbdjlx->currentText();
            break;
        case criteria::Kind::Number:
            in.text = Edtvalue->text();
            break;
        default:
            in.text = SearchStrEdt->text();
            break;
        }
    }
    return in;
}

// The new condition is put on the owner's listStatement(); an override can refuse the input by its
// own rules, and SearchBtnClick treats both alike.
criteria::Search CriteriaSearchDialog::buildStatement(const criteria::SearchInput &input)
{
    return criteria::buildSearch(m_owner.listStatement(), input);
}

// An input that is refused never reaches the database: the reason is shown and the focus goes to
// the box concerned.
void CriteriaSearchDialog::SearchBtnClick()
{
    const criteria::SearchInput input = currentInput();
    const criteria::Search searched = buildStatement(input);
    if (searched.refused()) {
        ShowRefusal(*searched.refusal);
        switch (searched.refusal->field) {
        case criteria::Field::Criterion:
            TiaoJianCmb->setFocus();
            break;
        case criteria::Field::Comparison:
            Cmbtiaojian->setFocus();
            break;
        case criteria::Field::Value:
            if (input.criterion && input.criterion->kind == criteria::Kind::Number)
                Edtvalue->setFocus();
            else
                SearchStrEdt->setFocus();
            break;
        }
        return;
    }
    try {
        // The cursor guard lives inside this call, so the hourglass is gone by the time the
        // handler shows its message.
        withBusyCursor([&] { m_owner.applySearch(searched.value); });
    } catch (const std::exception &e) {
        // The statement was refused: the dialog stays for another try.
        Msg::showException(e);
        return;
    }
    accept();
}

// Takes the items from the criterion itself when it has no statement, else from a query. Throws
// DbError when the query fails, with the earlier list still in the box.
void CriteriaSearchDialog::fillChoices(const criteria::Criterion &c)
{
    // A table's column may be long (the name of every member): the list reads
    // it a screenful at a time as it scrolls, so the dialog answers at once.
    // Such a list types freely without completion, which would read it whole.
    // The box deletes a model of its own when given another; ours go here.
    QAbstractItemModel *previous = Cmbdjlx->model()->parent() == this ? Cmbdjlx->model() : nullptr;
    Cmbdjlx->setCompleter(nullptr);
    const QString statement = criteria::choiceItemsStatement(c);
    if (statement.isEmpty()) {
        auto *items = new QStringListModel(c.items, this);
        Cmbdjlx->setModel(items);
        // A short list completes what is typed, as an editable box does; the
        // completer goes with its list.
        auto *completer = new QCompleter(items, items);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        Cmbdjlx->setCompleter(completer);
    } else {
        auto *rows = new QSqlQueryModel(this);
        rows->setQuery(statement, DM->ADOC1());
        // Checked before the box is given the model. The error text is copied first because it
        // goes with the model, and the delete keeps failed models from piling up under the dialog.
        if (rows->lastError().isValid()) {
            const QString text = rows->lastError().text();
            delete rows;
            throw DbError(text);
        }
        Cmbdjlx->setModel(rows);
    }
    // Only now has the box let go of the old model. previous is null when that model was not the
    // dialog's own, as with the box's built-in one on the first fill.
    if (previous)
        previous->deleteLater();
}

} // namespace zv
