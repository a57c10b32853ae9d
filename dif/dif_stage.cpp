/*
 * Takes a finished quote table to disk: asks for drive and folder, writes the DIF file, records
 * the attempt and leaves for the main menu. Each path through difWriterStage finishes in
 * returnToMainMenu or noDifFileEnding, and the stage counts on neither coming back.
 */
#include "dif_stage.h"

#include "common_screens.h"
#include "dif_screens.h"
#include "dif_writer.h"
#include "endings.h"
#include "export_history.h"

namespace bvl {

namespace {

constexpr const char* kFolderPrompt = "ENTER PATH NAME OF FOLDER FOR DIF FILE (0 IF NONE) ";

// Any failure to create the file, whatever its cause, ends here.
void diskErrorScreen(Console& console, const std::string& destination) {
    messageAndKey(console, "DISK ACCESS ERROR - CANNOT CREATE DIF FILE ON DRIVE " + destination);
}

void completionScreens(Console& console, const QuoteTable& table) {
    console.clear();
    console.promptAt(5, 17, "DIF FILE CREATED - PRESS ANY KEY TO CONTINUE ");
    waitAnyKey(console);
    console.clear();
    console.print("DIF FILE CONTAINS ");
    console.printNumber(table.stockCount);
    console.print(" STOCKS AND ");
    console.printNumber(table.dateCount);
    console.print(" DATES PER STOCK");
}

}  // namespace

// Esc is reported separately for each question because the caller ends differently: at the drive
// it goes to the main menu, at the folder to the ending without a DIF file. The destination is
// empty in both cases.
DestinationChoice chooseDifDestination(Console& console) {
    const auto drive = askDriveLetter(console, kDifScreens);
    if (!drive) return {DestinationEnd::DriveCancelled, {}};
    // The stage runs once per run, so no folder has been confirmed before:
    // Enter on an empty entry beeps.
    std::string remembered;
    const auto folder = askPathName(console, kDifScreens, remembered, kFolderPrompt);
    if (!folder) return {DestinationEnd::FolderCancelled, {}};
    return {DestinationEnd::Chosen, difDestination((*drive)[0], *folder)};
}

void difWriterStage(Services& services, const QuoteTable& table, const std::string& prefix) {
    Console& console = services.console;
    const DestinationChoice choice = chooseDifDestination(console);
    // No return statement follows these endings. If one came back, the code below would go on to
    // write a file with an empty destination.
    if (choice.end == DestinationEnd::DriveCancelled) returnToMainMenu(services, kDifScreens);
    if (choice.end == DestinationEnd::FolderCancelled) noDifFileEnding(services);

    console.clear();
    console.writeAt(10, 15,
                    "CREATING FILE QUOTES.DIF ON DRIVE " + choice.destination + " - PLEASE WAIT");
    const std::string fileName = difFileName(choice.destination);
    const auto written = writeDifFile(services.files, table, fileName);
    // Recorded before the result is tested, as both branches below leave the stage; a failed
    // export thus gets recorded as well.
    recordDifExport(services.changes, services.files, prefix, fileName, table, written);
    if (!written) {
        diskErrorScreen(console, choice.destination);
        returnToMainMenu(services, kDifScreens);
    }
    // The counts come without a key wait: they stay readable a moment.
    completionScreens(console, table);
    returnToMainMenu(services, kDifScreens, ResultOnScreen::Yes);
}

}  // namespace bvl
