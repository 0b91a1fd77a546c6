/*
 * Builds a goods query from the filled boxes and applies the result to the maintenance list it was
 * opened for. Leaving the category or stock box tidies its text first, so query() reads the
 * resolved name and the grouped number. The date boxes have no empty state of their own: a fixed
 * day stands for blank, and setBlank, isBlank and the event filter must agree on it. A refused
 * query is shown and its box focused, while a successful one closes the dialog.
 */
#include "gui/goods/spzl_search.h"

#include "core/goods/goodsrecord.h"
#include "core/util/clock.h"
#include "core/util/logging.h"
#include "gui/util/gridlistform.h"
#include "gui/util/maintenancelistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_spzl_search.h"

#include <QKeyEvent>
#include <QLocale>

namespace zv::goods
{
namespace
{

// The day a blank date box holds; it shows as nothing.
const QDate BlankDay(1900, 1, 1);

// The number as the box shows it: thousands separated, a negative one in brackets.
QString grouped(qint64 n)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale leaves separators out by default
    // The sign is taken off before formatting and returns as brackets: 1234567 gives 1,234,567 and
    // -1234 gives (1,234).
    const QString digits = c.toString(n < 0 ? -n : n);
    return n < 0 ? QStringLiteral("(%1)").arg(digits) : digits;
}

} // namespace

Tfrmspzl_search::Tfrmspzl_search(MaintenanceListForm &list, QWidget *parent)
    : TForm(parent ? parent : &list), m_ui(std::make_unique<Ui::Tfrmspzl_search>()), m_list(list)
{
    m_ui->setupUi(this);
    setFixedSize(sizeHint().expandedTo(size()));
    LimitToColumn(m_ui->Edtspbh, QStringLiteral("bh"));
    LimitToColumn(m_ui->Edtspmc, QStringLiteral("spmc"));
    LimitToColumn(m_ui->Edtpyjm, QStringLiteral("pyjm"));
    LimitToColumn(m_ui->Edtbarcode, QStringLiteral("sptm"));
    for (QDateEdit *box : {m_ui->DT1, m_ui->DT2}) {
        // The boxes must start blank; otherwise their initial dates would count as search bounds.
        setBlank(box);
        box->installEventFilter(this);
    }
    connect(m_ui->Edtlb->lineEdit(), &QLineEdit::editingFinished, this, &Tfrmspzl_search::EdtlbExit);
    connect(m_ui->Edtvalue, &QLineEdit::editingFinished, this, &Tfrmspzl_search::EdtvalueExit);
    connect(m_ui->BtnSearch, &QPushButton::clicked, this, &Tfrmspzl_search::BtnSearchClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmspzl_search::~Tfrmspzl_search() = default;

void Tfrmspzl_search::setBlank(QDateEdit *box)
{
    // Qt shows the special text while the date equals the minimum, so both have to be BlankDay.
    // The text is a single space because an empty one would switch the feature off.
    box->setMinimumDate(BlankDay);
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(BlankDay);
}

bool Tfrmspzl_search::isBlank(const QDateEdit *box)
{
    // A user who enters 1 January 1900 is therefore treated as having left the box blank.
    return box->date() == BlankDay;
}

bool Tfrmspzl_search::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QDateEdit *>(watched);
    if (box && (box == m_ui->DT1 || box == m_ui->DT2)) {
        // Picking starts from today rather than from the blank day.
        if (event->type() == QEvent::MouseButtonPress && isBlank(box))
            box->setDate(Clock::today());
        // Delete is consumed here, or the box would go on to edit the date it has just been given.
        // The mouse press above is passed on, so the box still reacts to the click.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            setBlank(box);
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void Tfrmspzl_search::FormShow()
{
    m_ui->Opt1->setChecked(true);
    const QSqlDatabase db = DM->ADOC1();
    m_ui->Edtdw->clear();
    m_ui->Edtdw->addItems(UnitNames(db));
    // Adding items to an empty combo box selects the first one. Clearing the text afterwards keeps
    // that entry from silently narrowing the search.
    m_ui->Edtdw->setEditText(QString());
    m_ui->Edtspgg->clear();
    m_ui->Edtspgg->addItems(SpecificationNames(db));
    m_ui->Edtspgg->setEditText(QString());
    m_ui->Edtlb->clear();
    m_ui->Edtlb->addItems(CategoryNamesButRoot(db));
    m_ui->Edtlb->setEditText(QString());
    m_ui->Edtspbh->setFocus();
}

void Tfrmspzl_search::EdtlbExit()
{
    const QString typed = m_ui->Edtlb->currentText().trimmed();
    if (typed.isEmpty())
        return;
    try {
        // An empty result leaves the typed text alone, so it still takes part in the query.
        const QString name = ResolveCategoryName(DM->ADOC1(), typed);
        if (!name.isEmpty())
            m_ui->Edtlb->setEditText(name);
    } catch (const std::exception &e) {
        // The text stays as typed; the query then finds no such category.
        qCWarning(lcGoods).noquote() << "category look-up failed:" << Msg::exceptionText(e);
    }
}

void Tfrmspzl_search::EdtvalueExit()
{
    // Text that does not parse stays as typed. The box is parsed again whenever editing ends, so
    // ParseGroupedInteger must be able to read what grouped() writes, separators and brackets
    // included.
    if (const std::optional<qint64> n = ParseGroupedInteger(m_ui->Edtvalue->text()))
        m_ui->Edtvalue->setText(grouped(*n));
}

GoodsQuery Tfrmspzl_search::query() const
{
    GoodsQuery q;
    q.bh = m_ui->Edtspbh->text();
    q.spmc = m_ui->Edtspmc->text();
    q.pyjm = m_ui->Edtpyjm->text();
    q.sptm = m_ui->Edtbarcode->text();
    q.spgg = m_ui->Edtspgg->currentText();
    q.lb = m_ui->Edtlb->currentText();
    q.dw = m_ui->Edtdw->currentText();
    // Without this test the blank day would become a real lower bound; the same goes for the upper
    // bound below.
    if (!isBlank(m_ui->DT1))
        q.from = m_ui->DT1->date();
    if (!isBlank(m_ui->DT2))
        q.to = m_ui->DT2->date();
    q.comparison = m_ui->Cmbtiaojian->currentText();
    // The stock goes over as the box's text, possibly grouped or in brackets, and is not converted
    // here.
    q.stock = m_ui->Edtvalue->text();
    q.fuzzy = m_ui->Opt1->isChecked();
    return q;
}

void Tfrmspzl_search::BtnSearchClick()
{
    try {
        const OrRefusal<criteria::SqlText, GoodsQueryField> statement = GoodsQueryStatement(DM->ADOC1(), query());
        // The refusal has to be checked before the value is used. At this point the list has not
        // been touched, so it keeps its former rows.
        if (statement.refused()) {
            refuse(*statement.refusal);
            return;
        }
        withBusyCursor([&] { m_list.applyList(statement.value); });
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

void Tfrmspzl_search::refuse(const GoodsQueryRefusal &r)
{
    ShowRefusal(r);
    // Only fields that can be refused have a case; each maps to the box it was read from.
    switch (r.field) {
    case GoodsQueryField::FromDate:
        m_ui->DT1->setFocus();
        break;
    case GoodsQueryField::ToDate:
        m_ui->DT2->setFocus();
        break;
    case GoodsQueryField::Stock:
        m_ui->Edtvalue->setFocus();
        break;
    }
}

} // namespace zv::goods
