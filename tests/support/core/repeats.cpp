/*
 * Reads ZV_TEST_SAMPLE on the first call only; later changes to it have no effect.
 */
#include "repeats.h"

#include <QByteArray>
#include <QtGlobal>

namespace zv::test
{

bool sampledRun()
{
    static const bool sampled = [] {
        const QByteArray value = qgetenv("ZV_TEST_SAMPLE");
        return !value.isEmpty() && value != "0";
    }();
    return sampled;
}

} // namespace zv::test
