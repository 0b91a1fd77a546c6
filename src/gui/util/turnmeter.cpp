/*
 * Chooses the application object by an environment variable: a plain one, or one that counts turns
 * for its whole life and appends the slow ones to a file through a TurnWatch listener.
 */
#include "gui/util/turnmeter.h"

#include "gui/util/turnwatch.h"

#include <cstdio>
#include <optional>

namespace zv::turnmeter
{
namespace
{

std::FILE *meterFile = nullptr;

void writeTurn(const TurnWatch::Turn &turn)
{
    if (!meterFile || turn.cpuMs < FloorMs)
        return;
    std::fprintf(meterFile, "%.1f %.1f %s %d\n", turn.cpuMs, turn.wallMs, turn.receiver ? turn.receiver : "-",
                 turn.eventType);
    // Flushed per line so that a reader outside the process sees each turn at once.
    std::fflush(meterFile);
}

class MeteredApplication : public WatchedApplication
{
public:
    MeteredApplication(int &argc, char **argv, std::FILE *file) : WatchedApplication(argc, argv)
    {
        meterFile = file;
        TurnWatch::setListener(&writeTurn);
        m_counting.emplace();
    }
    ~MeteredApplication() override
    {
        // Ending the count may record one last turn, so it comes before the listener is removed
        // and the file closed.
        m_counting.reset();
        TurnWatch::setListener(nullptr);
        std::fclose(meterFile);
        meterFile = nullptr;
    }

private:
    std::optional<TurnWatch::Counting> m_counting;
};

} // namespace

std::unique_ptr<QApplication> makeApplication(int &argc, char **argv)
{
    const QByteArray path = qgetenv("ZV_TURN_METER");
    if (!path.isEmpty()) {
        if (std::FILE *file = std::fopen(path.constData(), "ae"))
            return std::make_unique<MeteredApplication>(argc, argv, file);
    }
    // Also reached when the file cannot be opened.
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace zv::turnmeter
