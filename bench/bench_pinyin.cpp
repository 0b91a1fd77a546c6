// Pinyin initials of 100,000 member names of the shop: the cost of a name
// box that converts on every keystroke, and of an import of many rows. The
// raw side is the least the conversion needs: one array lookup per character
// of a table built beforehand.
#include "benchrow.h"
#include "sqlitewriter.h"

#include "core/util/pinyin.h"

#include <QCoreApplication>
#include <QFile>

#include <vector>

using namespace zv;
using namespace zv::bench;

int main(int argc, char **argv)
{
    const QString folder = shopFolder(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = benchRuns(5);

    QStringList names;
    {
        SqliteFile db(shopMainFile(folder).toStdString(), SQLITE_OPEN_READONLY);
        Statement s = db.prepare("SELECT hyxm FROM hyxx WHERE hykh <> '0000' ORDER BY id LIMIT 100000");
        while (s.step())
            names << QString::fromStdString(s.columnText(0));
    }

    QFile table(QStringLiteral(":/tables/MYWB"));
    const QByteArray gbk = table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
    resetPeakResident();
    const Timing load = medianMs(runs, [&] { (void)PinyinTable::fromGbk(gbk); });
    printRow("pinyin: read the character table", load, std::nullopt, "-", peakResidentMiB());

    (void)GetPinyinCode(names.value(0)); // the built-in table is read once, before the timing
    qsizetype letters = 0;
    resetPeakResident();
    const Timing program = medianMs(runs, [&] {
        letters = 0;
        for (const QString &name : names)
            letters += GetPinyinCode(name).size();
    });
    const double peak = peakResidentMiB();

    // Initial of every character of the basic plane, looked up once beforehand.
    std::vector<QChar> initial(65536);
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        const QString f = LookupPinyinField(c, PinyinInitial);
        initial[c] = f.isEmpty() ? QChar() : f.at(0);
    }
    qsizetype rawLetters = 0;
    const Timing raw = medianMs(runs, [&] {
        rawLetters = 0;
        for (const QString &name : names) {
            QString out;
            out.reserve(name.size());
            for (QChar c : name) {
                if (c.unicode() < 0x80)
                    out += c;
                else if (!initial[c.unicode()].isNull())
                    out += initial[c.unicode()];
            }
            rawLetters += out.size();
        }
    });
    printRow("pinyin initials of " + std::to_string(names.size()) + " member names", program, raw, "-", peak);
    if (letters != rawLetters)
        printNote("pinyin: the lookup table gave " + std::to_string(rawLetters) + " letters, the program " +
                  std::to_string(letters));
    return 0;
}
