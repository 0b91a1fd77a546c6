// The yardstick of the start-up rows: an empty Qt Widgets program that shows
// one dialog, linked with Qt Widgets alone as such a program is. It prints
// the moment its dialog has painted, its resident memory and the CPU time
// of all its threads until then, and ends.
//
// With --chinese-line the dialog shows one line of Chinese text: the least
// any program whose windows speak Chinese pays for its first window (the
// font configuration read, a CJK face opened and a line laid out), which the
// empty dialog, drawing no text, never does.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{

double residentMiB()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kib = std::atof(line + 6);
    std::fclose(f);
    return kib / 1024;
}

class EmptyProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("empty")) {
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::printf("EMPTY\t%lld\t%.1f\t%.2f\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                        residentMiB(), cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    EmptyProbe probe;
    app.installEventFilter(&probe);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("empty"));
    dialog.resize(360, 200);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--chinese-line") == 0)
            (new QVBoxLayout(&dialog))->addWidget(new QLabel(QStringLiteral("请选择操作员并输入密码")));
    dialog.show();
    return QApplication::exec();
}
