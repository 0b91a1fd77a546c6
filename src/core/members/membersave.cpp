/*
 * Checks a filled-in member form and writes it to hyxx, and answers the small lookups behind the
 * editor's lists and labels. SaveMember runs CheckMemberSave first, prepares the photo, gathers
 * the values in a Columns list and turns that list into one insert or update. The points, log and
 * fee rows share its transaction, and the photo file changes only after the commit. Typed level
 * and offer names are looked up to accept them and again when they are stored, so that the table's
 * own spelling is what gets saved.
 */
#include "core/members/membersave.h"

#include "core/members/cardchange.h"
#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <utility>
#include <vector>

namespace zv::members
{
namespace
{

bool isCardKind(const QString &kind)
{
    // An exact, case-sensitive comparison, unlike the level and offer lookups below; the caller
    // trims the text first.
    return kind == cardkind::Discount || kind == cardkind::StoredValue || kind == cardkind::Count;
}

bool isCardStatus(const QString &status)
{
    return status == cardstatus::Usable || status == cardstatus::Stopped || status == cardstatus::Lost;
}

// The stored spelling of a level, offer or count mode matching a typed name
// (regardless of case, as the columns compare); nothing when there is none.
std::optional<QString> storedLevel(const QSqlDatabase &db, const QString &name)
{
    // Should several rows match the name, the one with the lowest id gives the spelling.
    const QVariant v = scalar(db, QStringLiteral("select hyjb from hyjb where hyjb=? order by id"), {name});
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// czjcset holds both offers and count modes, and yhzl_type 2 marks the count modes. A count mode's
// name is therefore not found when countMode is false, and an offer's name is not found when it is
// true.
std::optional<QString> storedOffer(const QSqlDatabase &db, const QString &name, bool countMode)
{
    const QString sql = countMode ? QStringLiteral("select yhmc from czjcset where yhmc=? and yhzl_type=2")
                                  : QStringLiteral("select yhmc from czjcset where yhmc=? and yhzl_type<>2");
    const QVariant v = scalar(db, sql, {name});
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<MemberRefusal> checkLevel(const QSqlDatabase &db, const QString &level)
{
    if (level.isEmpty())
        return MemberRefusal(QStringLiteral("请选择会员卡级别！"), texts::CaptionHint, RefusalIcon::Information,
                             MemberField::Level);
    if (!storedLevel(db, level))
        return MemberRefusal(QStringLiteral("所填写的会员卡级别不存在，请在下拉列表中选择！"), texts::CaptionRemind,
                             RefusalIcon::Warning, MemberField::Level);
    return std::nullopt;
}

std::optional<MemberRefusal> checkPasswords(const MemberForm &form)
{
    // Compared trimmed because hypass is stored trimmed: "12 " and "12" agree. Two empty boxes
    // agree as well, so a card may go without a password.
    if (form.hypass.trimmed() != form.surepass.trimmed())
        return MemberRefusal(QStringLiteral("两次填写的会员密码不一样！请检查。"), texts::CaptionHint,
                             RefusalIcon::Warning, MemberField::PasswordConfirm);
    return std::nullopt;
}

// Only strictly written dates are stored as dates.
bool isDateText(const QString &text)
{
    return DateFromText(text).isValid();
}

// A number the box would have refused on leaving (the box may still have the
// focus when the save starts, or the text came from elsewhere than a box). The
// boxes take no "-": an opening amount, points or fee below 0 is refused alike.
std::optional<MemberRefusal> checkNumber(const QString &typed, MemberField field, bool negativeAllowed)
{
    const std::optional<Currency> value = Currency::parse(typed.trimmed());
    // Text that does not parse is refused in either case; negativeAllowed only decides about
    // values such as -5, and 0 passes.
    if (!value || (!negativeAllowed && *value < Currency()))
        return MemberRefusal(texts::NotValid, texts::CaptionHint, RefusalIcon::Error, field);
    return std::nullopt;
}

// The callers pass only boxes that checkNumber has already accepted during CheckMemberSave, so the
// fallback to zero does not hide a typing error. A new numeric box needs its own check there
// first.
Currency numberOf(const QString &typed)
{
    return Currency::parse(typed.trimmed()).value_or(Currency());
}

// Text columns hold '' for nothing, never NULL: lists and searches compare
// them as text. A text is kept within its column's limit as its box keeps it.
QVariant textValue(const QString &typed, const char *column)
{
    const QString t = CutToColumn(typed.trimmed(), QString::fromLatin1(column));
    // A null QString would be bound as SQL NULL, so it is swapped for an empty, non-null one.
    // editorColumns relies on this when it passes QString() for a missing date.
    return t.isNull() ? QVariant(QStringLiteral("")) : QVariant(t);
}

// The card number as stored: trimmed and within the column's limit.
QString cardNumberOf(const QString &typed)
{
    // The duplicate check and the insert both take the number from here, so the number tested is
    // the one stored, even when the typed text is longer than the column.
    return CutToColumn(typed.trimmed(), QStringLiteral("hykh"));
}

// Column names with their values, in the order added. insertMember and updateMember walk the list
// once for the SQL text and once for the binds, so the order ties each value to its placeholder.
// The names go into the SQL as they are and must stay literals from the code.
struct Columns {
    std::vector<std::pair<QString, QVariant>> list;
    void add(const char *column, const QVariant &value) { list.emplace_back(QString::fromLatin1(column), value); }
    // The column name also selects the length limit the text is cut to.
    void addText(const char *column, const QString &typed) { add(column, textValue(typed, column)); }
};

// The member columns the editor writes in both modes; the key, the kind, the
// balance and the offer are added by the caller where they are written.
Columns editorColumns(const QSqlDatabase &db, const MemberForm &form, const QString &kind)
{
    Columns c;
    c.addText("hyxm", form.hyxm);
    c.addText("pyjm", form.pyjm);
    c.addText("hyzt", form.hyzt);
    // Typing "vip" for a level stored as "VIP" saves "VIP". The typed text is the fallback if the
    // level is no longer found.
    c.addText("hykjb", storedLevel(db, form.hykjb.trimmed()).value_or(form.hykjb));
    // toDb() gives the fixed-point form in ten-thousandths: 12.5 points are stored as 125000.
    c.add("hyjf", numberOf(form.hyjf).toDb());
    c.addText("bz", form.bz);
    c.add("zdsj", form.zdsj ? 1 : 0);
    c.addText("dqrq", form.expires && form.dqrq.isValid() ? dateText(form.dqrq) : QString());
    // For other cards the column is left out rather than blanked, so an update does not touch what
    // hypass already holds.
    if (CardHoldsValue(kind))
        c.addText("hypass", form.hypass);
    c.addText("hyxb", form.hyxb);
    c.addText("mobile", form.mobile);
    c.addText("phone", form.phone);
    // CheckMemberSave does not refuse an unreadable birthday; it is saved as '' without a message.
    c.addText("birthday", isDateText(form.birthday.trimmed()) ? form.birthday : QString());
    c.addText("dwzy", form.dwzy);
    c.addText("dzyx", form.dzyx);
    c.addText("hyzjmc", form.hyzjmc);
    c.addText("zjhm", form.zjhm);
    c.addText("qtxx", form.qtxx);
    c.addText("lxdz", form.lxdz);
    c.addText("bkrq", form.bkrq.isValid() ? dateText(form.bkrq) : QString());
    c.addText("hyfz", form.hyfz);
    static const char *const zdy[] = {"zdy1", "zdy2", "zdy3", "zdy4", "zdy5", "zdy6"};
    // The bound must match both the zdy list above and the size of MemberForm::zdy; a further
    // column means changing all three.
    for (int i = 0; i < 6; ++i)
        c.addText(zdy[i], form.zdy[i]);
    return c;
}

void insertMember(const QSqlDatabase &db, const Columns &c)
{
    // Names and marks grow in step: two columns hyxm and pyjm give "insert into hyxx (hyxm,pyjm)
    // values (?,?)".
    QStringList names;
    QStringList marks;
    for (const auto &[name, value] : c.list) {
        names << name;
        marks << QStringLiteral("?");
    }
    QSqlQuery q = prepareQuery(db, QStringLiteral("insert into hyxx (%1) values (%2)")
                                       .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const auto &[name, value] : c.list)
        q.addBindValue(value);
    execQuery(q);
}

// Returns the number of rows changed.
int updateMember(const QSqlDatabase &db, const Columns &c, const QString &hykh)
{
    QStringList sets;
    for (const auto &[name, value] : c.list)
        sets << name + QStringLiteral("=?");
    QSqlQuery q = prepareQuery(db, QStringLiteral("update hyxx set %1 where hykh=?").arg(sets.join(QLatin1Char(','))));
    for (const auto &[name, value] : c.list)
        q.addBindValue(value);
    // Bound last because the placeholder of the where clause follows those of the set list.
    q.addBindValue(hykh);
    execQuery(q);
    return q.numRowsAffected();
}

} // namespace

std::optional<MemberRefusal> CheckMemberSave(const QSqlDatabase &db, MemberEditMode mode, const MemberForm &form,
                                             const QString &dataFolder)
{
    const QString card = cardNumberOf(form.hykh);
    const QString kind = form.hyklx.trimmed();
    const QString status = form.hyzt.trimmed();
    if (card.isEmpty())
        return MemberRefusal(QStringLiteral("请填写会员卡号信息！"), texts::CaptionHint, RefusalIcon::Information,
                             MemberField::CardNumber);
    if (form.hyxm.trimmed().isEmpty())
        return MemberRefusal(QStringLiteral("请填写会员姓名信息！"), texts::CaptionHint, RefusalIcon::Information,
                             MemberField::Name);
    if (kind.isEmpty())
        return MemberRefusal(QStringLiteral("请选择会员卡的类型！"), texts::CaptionHint, RefusalIcon::Information,
                             MemberField::None);
    // Past this test the kind is one of three, which lets the final else below stand for the count
    // card.
    if (!isCardKind(kind))
        return MemberRefusal(QStringLiteral("所填写的会员卡类型不存在，请在下拉列表中选择！"), texts::CaptionRemind,
                             RefusalIcon::Warning, MemberField::None);
    if (status.isEmpty())
        return MemberRefusal(QStringLiteral("请选择会员状态！"), texts::CaptionHint, RefusalIcon::Information,
                             MemberField::Status);
    if (!isCardStatus(status))
        return MemberRefusal(QStringLiteral("所填写的会员状态不存在，请在下拉列表中选择！"), texts::CaptionRemind,
                             RefusalIcon::Warning, MemberField::Status);

    const QString level = form.hykjb.trimmed();
    const QString offer = form.czjcyhms.trimmed();
    // A discount card needs only a valid level; its password and offer boxes are not looked at, as
    // neither is stored.
    if (kind == cardkind::Discount) {
        if (auto r = checkLevel(db, level))
            return r;
    } else if (kind == cardkind::StoredValue) {
        if (auto r = checkPasswords(form))
            return r;
        if (auto r = checkLevel(db, level))
            return r;
        if (offer.isEmpty())
            return MemberRefusal(QStringLiteral("请选择会员优惠方式！"), texts::CaptionHint, RefusalIcon::Information,
                                 MemberField::Offer);
        // Passing false leaves out the count modes, so the name of one is refused on a
        // stored-value card.
        if (!storedOffer(db, offer, false))
            return MemberRefusal(QStringLiteral("所填写的会员优惠方式不存在，请在下拉列表中选择！"),
                                 texts::CaptionRemind, RefusalIcon::Warning, MemberField::Offer);
    } else {
        if (auto r = checkPasswords(form))
            return r;
        if (auto r = checkLevel(db, level))
            return r;
        if (offer.isEmpty())
            return MemberRefusal(QStringLiteral("请选择会员计次卡模式！"), texts::CaptionHint, RefusalIcon::Information,
                                 MemberField::CountMode);
        if (!storedOffer(db, offer, true))
            return MemberRefusal(QStringLiteral("所填写的会员计次卡模式不存在，请在下拉列表中选择！"),
                                 texts::CaptionRemind, RefusalIcon::Warning, MemberField::CountMode);
    }

    // A number whose bills, recharges, points or photo remain from a changed
    // card would hand that past to the new member.
    if (mode == MemberEditMode::Add &&
        (scalar(db, QStringLiteral("select count(*) from hyxx where hykh=?"), {card}).toLongLong() > 0 ||
         CardNumberHasHistory(db, dataFolder, card)))
        return MemberRefusal(QStringLiteral("会员卡号重复，请检查！"), texts::CaptionHint, RefusalIcon::Error,
                             MemberField::CardNumber);

    // An edited member keeps whatever points the counter left, below 0 too.
    const bool adding = mode == MemberEditMode::Add;
    if (auto r = checkNumber(form.hyjf, MemberField::Points, !adding))
        return r;
    // Amount and fee are written only for a new member, so an edit does not stop on what those
    // boxes hold.
    if (adding) {
        if (CardHoldsValue(kind))
            if (auto r = checkNumber(form.knye_cs, MemberField::Amount, false))
                return r;
        if (auto r = checkNumber(form.fee, MemberField::Fee, false))
            return r;
    }
    return std::nullopt;
}

MemberSaveResult SaveMember(const QSqlDatabase &db, MemberEditMode mode, const QString &editedCard,
                            const MemberForm &form, const QString &czy, const QString &dataFolder,
                            const PhotoPlan &photo)
{
    MemberSaveResult result;
    result.refusal = CheckMemberSave(db, mode, form, dataFolder);
    if (result.refusal)
        return result;

    const bool adding = mode == MemberEditMode::Add;
    const QString kind = form.hyklx.trimmed();
    const QString name = CutToColumn(form.hyxm.trimmed(), QStringLiteral("hyxm"));
    // An edit finds its row by editedCard; the number in the form still has to be filled in but is
    // not used.
    const QString card = adding ? cardNumberOf(form.hykh) : editedCard;

    // Everything that can fail with the file is done before the first row.
    const std::unique_ptr<PhotoChange> photoChange = PhotoChange::prepare(dataFolder, card, photo, !adding);

    // Opened only after the checks and the photo preparation, so no file work is done while the
    // transaction is open.
    Transaction t(db);
    Columns columns = editorColumns(db, form, kind);
    if (adding) {
        // Number and kind join the list only here, which is why an update cannot change them.
        columns.addText("hykh", card);
        columns.addText("hyklx", kind);
        if (CardHoldsValue(kind)) {
            // The opening amount is the balance (or uses) itself: no recharge row.
            columns.add("knye_cs", numberOf(form.knye_cs).toDb());
            columns.addText("czjcyhms",
                            storedOffer(db, form.czjcyhms.trimmed(), kind == cardkind::Count).value_or(form.czjcyhms));
        }
        insertMember(db, columns);

        const Currency points = numberOf(form.hyjf);
        // Opening points of 0 leave no history row. The logged amount is the parsed number, while
        // the text quotes the box as typed.
        if (points > Currency())
            AppendPointsLog(db, PointsIncrease, points, card,
                            QStringLiteral("会员开户，增加【") + form.hyjf.trimmed() + QStringLiteral("】个积分"), czy);
        AppendOperationLog(db, QStringLiteral("添加了会员〖") + name + QStringLiteral("〗信息"), czy);

        const Currency fee = numberOf(form.fee);
        if (fee > Currency())
            runQuery(db, QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, ?, ?, ?, ?, ?)"),
                     {Clock::nowText(), texts::CardFeeItem, texts::Income, fee.toDb(), czy,
                      QStringLiteral("新增会员《") + card + QStringLiteral("》，〖") + name +
                          QStringLiteral("〗，收工本费：") + form.fee.trimmed() + QStringLiteral("元")});
    } else {
        // No row matched, so the member has gone since the editor opened. Throwing here skips the
        // log row, the commit and the photo's finish().
        if (updateMember(db, columns, card) == 0)
            throw UserError(QStringLiteral("会员卡号为【%1】的会员已不存在，修改没有保存！").arg(card));
        AppendOperationLog(db, QStringLiteral("修改了会员〖") + name + QStringLiteral("〗信息"), czy);
    }
    t.commit();

    result.key = card;
    // The rows are already committed, so a problem with the file is reported beside the saved key
    // instead of undoing the save.
    result.photoProblem = photoChange->finish();
    return result;
}

QStringList MemberLevelNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = runQuery(db, QStringLiteral("select hyjb from hyjb order by id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Splits czjcset by yhzl_type exactly as storedOffer does, so the lists offer names from the same
// rows that the save check accepts.
QStringList MemberOfferNames(const QSqlDatabase &db, bool countModes)
{
    QStringList names;
    QSqlQuery q = runQuery(db, countModes ? QStringLiteral("select yhmc from czjcset where yhzl_type=2 order by id")
                                          : QStringLiteral("select yhmc from czjcset where yhzl_type<>2 order by id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString LevelDiscountText(const QSqlDatabase &db, const QString &level)
{
    const QVariant zk = scalar(db, QStringLiteral("select zk from hyjb where hyjb=? order by id"), {level.trimmed()});
    // A level that is not found yields an invalid value, replaced by 0 before the conversion.
    return Currency::fromDb(zk.isValid() ? zk : QVariant(0)).toShortest() + QStringLiteral("折");
}

QString OfferDescription(const QSqlDatabase &db, const QString &offer)
{
    // Not filtered by yhzl_type, so it serves offers and count modes alike; if both use one name,
    // the lowest id wins.
    return scalar(db, QStringLiteral("select yhsm from czjcset where yhmc=? order by id"), {offer.trimmed()})
        .toString();
}

} // namespace zv::members
