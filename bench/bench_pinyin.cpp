// Pinyin initials of 100,000 generated names: the cost of a name box that
// converts on every keystroke, and of an import of many rows.
#include "util/gbk.h"
#include "util/pinyin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int Names = 100000;

    // Names of two to four common characters (GB 2312 level one), some with
    // a Latin prefix or a blank, drawn with a fixed seed.
    QRandomGenerator random(20240601);
    QStringList names;
    names.reserve(Names);
    for (int i = 0; i < Names; ++i) {
        QString name;
        if (i % 10 == 0)
            name += QStringLiteral("VIP");
        const int length = 2 + static_cast<int>(random.bounded(3));
        for (int k = 0; k < length; ++k) {
            const int lead = 0xB0 + static_cast<int>(random.bounded(0xD8 - 0xB0));
            const int trail = 0xA1 + static_cast<int>(random.bounded(0xFE - 0xA1 + 1));
            if (lead == 0xD7 && trail >= 0xFA)
                continue;
            name += zv::fromGbk(QByteArray(1, char(lead)) + char(trail));
            if (i % 7 == 0 && k == 0)
                name += QLatin1Char(' ');
        }
        names << name;
    }

    QElapsedTimer timer;
    timer.start();
    const QString first = zv::GetPinyinCode(names.first());
    const qint64 loadMs = timer.elapsed();

    timer.restart();
    qsizetype total = 0;
    for (const QString &name : names)
        total += zv::GetPinyinCode(name).size();
    const qint64 ms = timer.elapsed();

    std::printf("table load and first name: %lld ms (%s -> %s)\n", static_cast<long long>(loadMs),
                names.first().toUtf8().constData(), first.toUtf8().constData());
    std::printf("pinyin initials of %d names: %lld ms (%.2f us per name, %lld letters)\n", Names,
                static_cast<long long>(ms), ms * 1000.0 / Names, static_cast<long long>(total));
    return 0;
}
