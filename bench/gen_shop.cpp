// Writes a shop of ten years into a new database file of the program, or
// checks one against the rules every generated shop keeps.
//
//   gen_shop [--scale S] [--seed N] [--end yyyy-MM-dd] OUT.db
//   gen_shop --check FILE.db
//   gen_shop --digest
//
// OUT.db is created with the program's schema.
// The program opens its folder when the file is named zvmember.db.
#include "genshop.h"
#include "shopchecks.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

using namespace zv::bench;

namespace
{

// Prints one line per rule, with the error, the number of offending rows and the samples beneath
// it where there are any. The result is the exit status: 0 when every rule holds, 1 when at least
// one is broken.
int check(const QString &file)
{
    const auto outcomes = CheckShop(QFileInfo(file).absoluteFilePath().toStdString());
    int broken = 0;
    for (const RuleOutcome &o : outcomes) {
        // A rule that could not be evaluated may well report no violations, so an error alone is
        // enough to fail it.
        const bool ok = o.error.empty() && o.violations == 0;
        std::printf("%s  %-100s %7.2f s\n", ok ? "ok  " : "FAIL", o.name.c_str(), o.seconds);
        if (!o.error.empty())
            std::printf("      error: %s\n", o.error.c_str());
        if (o.violations)
            std::printf("      %lld rows break it, e.g.:\n", static_cast<long long>(o.violations));
        for (const std::string &row : o.samples)
            std::printf("        %s\n", row.c_str());
        // Counts rules, not rows: one rule with 500 offending rows adds 1.
        broken += ok ? 0 : 1;
    }
    std::printf("%zu rules, %d broken\n", outcomes.size(), broken);
    return broken ? 1 : 0;
}

} // namespace

// Picks one of three modes in a fixed order: --digest, then --check, then generating. The exit
// status is 0 for success, 1 for a failed run or a broken rule, and 2 for a wrong number of files
// or an option value that cannot be read.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a consistent shop of ten years into a new database file."));
    parser.addHelpOption();
    // The default is given as text, so value() returns "1" when the option is absent and the
    // conversion further down needs no special case. The seed works the same way.
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"), QStringLiteral("Size: 1 is 1,000,000 members and 2,000,000 bills (default 1)."),
        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the random numbers (default 1)."), QStringLiteral("N"),
                                        QStringLiteral("1"));
    // Has no default text, so its absence has to be asked for with isSet() before the value is
    // parsed.
    const QCommandLineOption endOption(QStringLiteral("end"),
                                       QStringLiteral("Last day of the ten years (default today)."),
                                       QStringLiteral("yyyy-MM-dd"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Check an existing file against the consistency rules."));
    const QCommandLineOption digestOption(QStringLiteral("digest"),
                                          QStringLiteral("Print the digest of the schema and generator, and end."));
    parser.addOptions({scaleOption, seedOption, endOption, checkOption, digestOption});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The database file to write or check."));
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options that are declared above.
    parser.process(app);
    // Comes before the count of files, because the digest needs none.
    if (parser.isSet(digestOption)) {
        std::printf("%s\n", ShopDigest().c_str());
        return 0;
    }
    // Exactly one file is accepted: with none or with two, the help goes to standard error and
    // nothing is opened.
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    const QString file = parser.positionalArguments().first();
    if (parser.isSet(checkOption)) {
        // An exception gives the same status as a broken rule; the message on standard error tells
        // the two apart.
        try {
            return check(file);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "gen_shop: %s\n", e.what());
            return 1;
        }
    }

    ShopOptions options;
    bool ok = false;
    // The whole text must be a number: "0.5" passes and "1x" does not. The range is not tested
    // here.
    options.scale = parser.value(scaleOption).toDouble(&ok);
    if (!ok) {
        std::fprintf(stderr, "gen_shop: the scale is not a number\n");
        return 2;
    }
    // Takes whole numbers only, so "1.5" ends with status 2 instead of being cut to 1.
    options.seed = parser.value(seedOption).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "gen_shop: the seed is not a whole number\n");
        return 2;
    }
    // Without --end, the end date that ShopOptions starts with stays in place.
    if (parser.isSet(endOption)) {
        options.end = QDate::fromString(parser.value(endOption), QStringLiteral("yyyy-MM-dd"));
        // A text in the right form can still name no day: 2023-02-30 gives an invalid date and
        // stops here.
        if (!options.end.isValid()) {
            std::fprintf(stderr, "gen_shop: --end takes a date yyyy-MM-dd\n");
            return 2;
        }
    }
    // Flushed line by line, so that progress can be followed during a long run even when the
    // output goes to a pipe or a file.
    options.progress = [](const std::string &line) {
        std::printf("gen_shop: %s\n", line.c_str());
        std::fflush(stdout);
    };
    // The summary stands inside the try block because the counts exist only once GenerateShop()
    // has returned; when it throws, just the error is printed.
    try {
        const ShopCounts c = GenerateShop(file, options);
        // The size is read from the finished file and divided by 1024 * 1024, so 52,428,800 bytes
        // print as 50.0 MiB.
        std::printf("gen_shop: %s, ten years %s .. %s, %.1f s, %.1f MiB\n", qPrintable(file),
                    qPrintable(c.first.toString(Qt::ISODate)), qPrintable(c.last.toString(Qt::ISODate)), c.seconds,
                    QFileInfo(file).size() / 1048576.0);
        // The casts make each argument fit %lld whatever integer type the counter has; a mismatch
        // in a printf call is undefined behaviour. A new counter needs the same.
        std::printf("  members %lld, goods %lld, suppliers %lld\n", static_cast<long long>(c.members),
                    static_cast<long long>(c.goods), static_cast<long long>(c.suppliers));
        std::printf(
            "  receipts %lld with %lld lines, purchase returns %lld with %lld lines, payments %lld, refunds %lld\n",
            static_cast<long long>(c.receipts), static_cast<long long>(c.receiptLines),
            static_cast<long long>(c.purchaseReturns), static_cast<long long>(c.purchaseReturnLines),
            static_cast<long long>(c.payments), static_cast<long long>(c.refunds));
        std::printf(
            "  bills %lld with %lld lines: sales %lld (walk-in %lld), member returns %lld, count-card uses %lld\n",
            static_cast<long long>(c.bills), static_cast<long long>(c.billLines), static_cast<long long>(c.sales),
            static_cast<long long>(c.walkInBills), static_cast<long long>(c.memberReturns),
            static_cast<long long>(c.countUses));
        std::printf("  recharges %lld, redemptions %lld with %lld lines, points history %lld, income/expense %lld, "
                    "log %lld, reminders %lld\n",
                    static_cast<long long>(c.recharges), static_cast<long long>(c.redemptions),
                    static_cast<long long>(c.redemptionLines), static_cast<long long>(c.pointsRows),
                    static_cast<long long>(c.incomeExpense), static_cast<long long>(c.logRows),
                    static_cast<long long>(c.reminders));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gen_shop: %s\n", e.what());
        return 1;
    }
    return 0;
}
