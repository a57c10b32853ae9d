#include "bvlxpt.h"

#include <memory>

#include "common_screens.h"
#include "database.h"
#include "date_range.h"
#include "dif_stage.h"
#include "endings.h"
#include "selection.h"
#include "xpt_state.h"

namespace bvl {

namespace {

[[noreturn]] void databaseFailure(Services& services, const std::string& prefix) {
    Console& console = services.console;
    console.clear();
    console.printLine("CANNOT ACCESS DATABASE ON DRIVE " + prefix);
    console.printLine();
    console.print("PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
    returnToMainMenu(services, ProgramId::Dif);
}

}  // namespace

void bvlXptMain(Services& services) {
    Console& console = services.console;
    auto state = std::make_unique<XptState>();
    if (!loadConfig(services.files, state->config)) configLoadFailure(console, ProgramId::Dif);
    setColours(console, state->config);
    console.clear();

    state->prefix = databasePrefix(state->config.databaseDrive, state->config.pathName);
    auto directory = readDirectory(services.files, state->prefix);
    if (!directory || directory->entries.empty()) databaseFailure(services, state->prefix);
    state->directory = std::move(*directory);

    const auto range = chooseDateRange(console);
    if (!range) noDifFileEnding(services);
    state->range = *range;

    if (selectAndCollect(console, services.files, *state) == SelectionEnd::NoFile)
        noDifFileEnding(services);
    difWriterStage(services, state->table, state->prefix);
}

}  // namespace bvl
