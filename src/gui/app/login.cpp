#include "gui/app/login.h"

#include "core/app/operators.h"
#include "core/util/texts.h"
#include "gui/app/appexit.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_operatorpassword.h"

#include <QDir>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace zv
{

namespace
{
const QString WrongPassword = QStringLiteral("密码错误，请重新输入！");
const QString TooManyWrongPasswords = QStringLiteral("对不起，错误密码连续输入超过三次！");
// The fourth wrong password in a row ends the program.
constexpr int AllowedWrongPasswords = 3;

constexpr QSize HeaderSize(380, 64);

// The header band above the fields: the program's title on a blue gradient.
// It is painted straight onto the window rather than into a picture of its
// own first, which would be one more image's memory before the login shows.
void paintHeader(QWidget *band)
{
    QPainter p(band);
    const QRectF area = band->rect();
    QLinearGradient gradient(0, 0, area.width(), 0);
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    p.fillRect(area, gradient);
    // The title in the regular face every window already uses, drawn with an
    // outline for weight: a bold face would be one more font file read before
    // the login can show.
    QFont font = p.font();
    font.setPointSize(15);
    const QFontMetricsF metrics(font, band);
    QPainterPath title;
    title.addText((area.width() - metrics.horizontalAdvance(texts::AppTitle)) / 2,
                  (area.height() + metrics.ascent() - metrics.descent()) / 2, font, texts::AppTitle);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(Qt::white);
    p.drawPath(title);
}
} // namespace

void MaskWithAsterisks(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

OperatorPasswordDialog::OperatorPasswordDialog(const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::OperatorPasswordDialog>())
{
    setObjectName(objectName);
    m_ui->setupUi(this);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_ui->Image2->setFixedSize(HeaderSize);
    m_ui->Image2->installEventFilter(this);
    MaskWithAsterisks(m_ui->PasswordEdt);
    m_ui->Lblhint->setText(QStringLiteral("系统管理员的初始密码为%1，请尽快修改！").arg(texts::InitialAdminPassword));

    // Enter is handled by the boxes themselves; neither button is a default button.
    m_ui->UserCmb->installEventFilter(this);
    m_ui->PasswordEdt->installEventFilter(this);
    connect(m_ui->SureBtn, &QPushButton::clicked, this, [this] { SureBtnClick(); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

OperatorPasswordDialog::~OperatorPasswordDialog() = default;

void OperatorPasswordDialog::fillOperatorList()
{
    m_ui->UserCmb->clear();
    try {
        m_ui->UserCmb->addItems(OperatorNames(DM->ADOC1()));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    if (m_ui->UserCmb->count() > 0)
        m_ui->UserCmb->setCurrentIndex(0);
}

QString OperatorPasswordDialog::pickedName() const
{
    return TrimTyped(m_ui->UserCmb->currentText());
}

void OperatorPasswordDialog::endWhenLimitReached()
{
    if (m_wrongPasswords < AllowedWrongPasswords)
        return;
    Msg::frameworkWarning(TooManyWrongPasswords);
    endProgram();
}

bool OperatorPasswordDialog::checkPickedPassword()
{
    bool matches = false;
    try {
        matches = CheckOperatorPassword(DM->ADOC1(), pickedName(), m_ui->PasswordEdt->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    if (matches)
        return true;
    // The limit is tested before counting, so three wrong passwords only warn.
    checkFailureLimit();
    if (m_wrongPasswords >= AllowedWrongPasswords)
        return false; // the program is ending
    ++m_wrongPasswords;
    Msg::frameworkWarning(WrongPassword);
    m_ui->PasswordEdt->setFocus();
    m_ui->PasswordEdt->selectAll();
    return false;
}

void OperatorPasswordDialog::endProgram()
{
    if (!m_endedProgram) {
        m_endedProgram = true;
        TerminateApplication();
    }
    QDialog::reject();
}

bool OperatorPasswordDialog::UserCmbKeyPress(QKeyEvent *event)
{
    if (!IsEnterKey(event))
        return false;
    m_ui->PasswordEdt->setFocus();
    return true;
}

bool OperatorPasswordDialog::PasswordEdtKeyPress(QKeyEvent *event)
{
    if (!IsEnterKey(event))
        return false;
    SureBtnClick();
    return true;
}

bool OperatorPasswordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_ui->Image2) {
        paintHeader(m_ui->Image2);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_ui->UserCmb)
            return UserCmbKeyPress(key);
        if (watched == m_ui->PasswordEdt)
            return PasswordEdtKeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

Tfrmlogin::Tfrmlogin(QWidget *parent)
    : OperatorPasswordDialog(QStringLiteral("frmlogin"), QStringLiteral("操作员登陆"), parent)
{
}

void Tfrmlogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrmlogin::FormShow()
{
    // Dates are always formatted explicitly, so no locale setting is needed here.
    const QString folder = DM ? DM->folder() : TDM::dataFolder();
    if (!QDir(folder).mkpath(QStringLiteral("backup")))
        Msg::error(QStringLiteral("无法建立备份文件夹“%1”！").arg(QDir(folder).filePath(QStringLiteral("backup"))),
                   QStringLiteral("错误"));
    try {
        if (!DM->isConnected())
            DM->connect();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    resetWrongPasswords();
    fillOperatorList();
}

void Tfrmlogin::SureBtnClick()
{
    if (!checkPickedPassword())
        return;
    const QString name = pickedName();
    share::CurrentOperator = name;
    accept();
    try {
        LogLogin(DM->ADOC1(), name);
    } catch (const std::exception &e) {
        // The operator has proved who they are; a missing log row does not undo that.
        Msg::showException(e);
    }
}

void Tfrmlogin::reject()
{
    // Cancel, the close box and Esc all end the program without the exit sequence.
    endProgram();
}

} // namespace zv
