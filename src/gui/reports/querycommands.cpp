/*
 * Ties eleven query and ranking window classes to the names under which the command registry opens
 * them, and loads the resource with the query windows' printed forms when a window asks for it.
 */
#include "gui/reports/querycommands.h"

#include "gui/reports/hyxfhzinfo.h"
#include "gui/reports/hyxfmxinfo.h"
#include "gui/reports/rankingform.h"
#include "gui/reports/sprkinfo.h"
#include "gui/reports/spxfhzinfo.h"
#include "gui/reports/spxfmxinfo.h"
#include "gui/util/commandregistry.h"

// Stands outside the namespace on purpose: Q_INIT_RESOURCE declares an external function, and
// inside zv::reports that declaration would name a function that does not exist.
static void initQueryReports()
{
    Q_INIT_RESOURCE(query_reports);
}

namespace zv::reports
{

void loadQueryReports()
{
    // The initialiser of a local static runs on the first call only, so several windows can call
    // this from their constructors.
    static const bool loaded = [] {
        initQueryReports();
        return true;
    }();
    (void)loaded;
}

void registerQueryOpeners()
{
    registerOpener(QStringLiteral("Tfrmsprkinfo"), open<Tfrmsprkinfo>);
    registerOpener(QStringLiteral("Tfrmhyxfhzinfo"), open<Tfrmhyxfhzinfo>);
    registerOpener(QStringLiteral("Tfrmhyxfmxinfo"), open<Tfrmhyxfmxinfo>);
    registerOpener(QStringLiteral("Tfrmspxfhzinfo"), open<Tfrmspxfhzinfo>);
    registerOpener(QStringLiteral("Tfrmspxfmxinfo"), open<Tfrmspxfmxinfo>);
    registerOpener(QStringLiteral("Tfrmsplbxfhz"), open<Tfrmsplbxfhz>);
    registerOpener(QStringLiteral("Tfrmspxfsl_index"), open<Tfrmspxfsl_index>);
    registerOpener(QStringLiteral("Tfrmhyxfje_index"), open<Tfrmhyxfje_index>);
    registerOpener(QStringLiteral("Tfrmspdhsl_index"), open<Tfrmspdhsl_index>);
    registerOpener(QStringLiteral("Tfrmhyjfdh_index"), open<Tfrmhyjfdh_index>);
    registerOpener(QStringLiteral("Tfrmhyljcz_index"), open<Tfrmhyljcz_index>);
}

} // namespace zv::reports
