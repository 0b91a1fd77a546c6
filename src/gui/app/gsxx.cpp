#include "gui/app/gsxx.h"

#include "core/util/settings.h"
#include "core/util/texts.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_gsxx.h"

#include <QKeyEvent>
#include <QStyleOptionFrame>

namespace zv
{
namespace
{

// An ordinary address, in Chinese characters, that the boxes show whole with room to spare.
constexpr int AddressCharacters = 32;

// Width of a line box that shows the given text whole in the box's own font and style.
int widthShowing(const QLineEdit *box, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins margins = box->textMargins();
    // QLineEdit keeps a small margin of its own on each side of the text.
    const int contents = box->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * 2;
    return box->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, box->fontMetrics().height()), box)
        .width();
}

// A text stored before the boxes had a limit is shown whole, and so is not
// cut short when the window saves it again.
void showStored(QLineEdit *box, const QString &column, const QString &text)
{
    box->setMaxLength(qMax(TextColumnLength(column), int(text.size())));
    box->setText(text);
}

} // namespace

Tfrmgsxx::Tfrmgsxx(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmgsxx>())
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->GsNameEdt, QStringLiteral("gs_name"));
    LimitToColumn(m_ui->FrEdt, QStringLiteral("gs_fr"));
    LimitToColumn(m_ui->PhoneEdt, QStringLiteral("gs_dh"));
    LimitToColumn(m_ui->AddressEdt, QStringLiteral("gs_dz"));
    // Measured in the window's real font, so a larger system font widens the
    // boxes too; the other boxes grow with the address box.
    m_ui->AddressEdt->setMinimumWidth(widthShowing(m_ui->AddressEdt, QString(AddressCharacters, QChar(0x56FD))));

    // The window sees Enter before its boxes and moves to the next control.
    for (QWidget *w : {static_cast<QWidget *>(m_ui->GsNameEdt), static_cast<QWidget *>(m_ui->FrEdt),
                       static_cast<QWidget *>(m_ui->PhoneEdt), static_cast<QWidget *>(m_ui->AddressEdt),
                       static_cast<QWidget *>(m_ui->SureBtn), static_cast<QWidget *>(m_ui->CancelBtn)})
        w->installEventFilter(this);

    connect(m_ui->SureBtn, &QPushButton::clicked, this, &Tfrmgsxx::SureBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &Tfrmgsxx::CancelBtnClick);
}

Tfrmgsxx::~Tfrmgsxx() = default;

bool Tfrmgsxx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmgsxx::FormShow()
{
    try {
        const BaseSet s = ReadBaseSet(DM->ADOC1());
        showStored(m_ui->GsNameEdt, QStringLiteral("gs_name"), s.gs_name);
        showStored(m_ui->FrEdt, QStringLiteral("gs_fr"), s.gs_fr);
        showStored(m_ui->PhoneEdt, QStringLiteral("gs_dh"), s.gs_dh);
        showStored(m_ui->AddressEdt, QStringLiteral("gs_dz"), s.gs_dz);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmgsxx::SureBtnClick()
{
    const QString name = BoxText(m_ui->GsNameEdt);
    if (name.isEmpty()) {
        Msg::warning(QStringLiteral("请输入公司名称！"), texts::CaptionRemind);
        m_ui->GsNameEdt->setFocus();
        return;
    }
    try {
        WriteBaseSet(DM->ADOC1(), {{"gs_name", name},
                                   {"gs_fr", BoxText(m_ui->FrEdt)},
                                   {"gs_dh", BoxText(m_ui->PhoneEdt)},
                                   {"gs_dz", BoxText(m_ui->AddressEdt)}});
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("公司信息修改成功！"), QStringLiteral("成功"));
    Q_EMIT captionChanged();
    accept();
}

void Tfrmgsxx::CancelBtnClick()
{
    reject();
}

} // namespace zv
