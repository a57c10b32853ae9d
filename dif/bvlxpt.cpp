/*
 * Runs the export as a straight line of stages: configuration, directory, date range, selection
 * with collection, and the writing. They share one XptState, and each stage relies on what the
 * earlier ones stored there.
 */
#include "bvlxpt.h"

#include <memory>

#include "common_screens.h"
#include "database.h"
#include "date_range.h"
#include "dif_screens.h"
#include "dif_stage.h"
#include "endings.h"
#include "selection.h"
#include "start_up.h"
#include "xpt_state.h"

namespace bvl {

void bvlXptMain(Services& services) {
    Console& console = services.console;
    auto state = std::make_unique<XptState>();
    loadConfigOrEnd(services, kDifScreens, state->config);
    console.clear();

    state->prefix = databasePrefix(state->config.databaseDrive, state->config.pathName);
    state->directory = loadDirectoryOrEnd(
        services, kDifScreens, state->prefix,
        {"CANNOT ACCESS DATABASE ON DRIVE ", "CANNOT ACCESS DATABASE ON DRIVE ", false});

    const auto range = chooseDateRange(console);
    // This ending does not return, so the range below is known to hold a value.
    if (!range) noDifFileEnding(services);
    state->range = *range;

    if (selectAndCollect(console, services.files, *state) == SelectionEnd::NoFile)
        noDifFileEnding(services);
    difWriterStage(services, state->table, state->prefix);
}

}  // namespace bvl
