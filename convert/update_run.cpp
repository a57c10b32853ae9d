// Choice 1 on BVLQT's screens: the update run (quotes_update.h) with what it
// shows and asks on the console, the messages scrolling below the heading.
#include "bvlqt.h"
#include "common_screens.h"
#include "menu_choice.h"
#include "quotes_update.h"
#include "start_up.h"

namespace bvl {

namespace {

void updatingHeading(Console& console) {
    console.clear();
    console.locate(1, 31, false);
    console.printLine("UPDATING DATABASE");
    console.printLine();
}

// "DATABASE FILE ERROR ON DRIVE <prefix>" at row 10, the key prompt at row 12.
void databaseFileError(Console& console, const std::string& prefix) {
    console.clear();
    console.writeAt(10, 1, "DATABASE FILE ERROR ON DRIVE " + prefix);
    console.writeAt(12, 1, "PRESS ANY KEY TO CONTINUE");
    waitAnyKey(console);
}

// The last line of a run, below its messages, and a key.
void closingLine(Console& console, const char* text) {
    console.printLine();
    console.printLine();
    console.print(text);
    waitAnyKey(console);
}

class UpdateScreens : public UpdateView {
  public:
    UpdateScreens(Console& console, Files& files) : console_(console), files_(files) {}

    void processing() override {
        console_.clear();
        console_.locate(10, 27, false);
        console_.print("PROCESSING MARKET LINK FILE");
    }

    void transferFileUnreadable() override {
        console_.clear();
        console_.promptAt(10, 12, "MARKET LINK FILE ACCESS ERROR - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console_);
    }

    // The user types another date; false when the user leaves with Esc.
    bool replaceWeekendDate(std::string& quotesDate) override {
        console_.clear();
        console_.locate(1, 1);
        console_.printLine("DATE FOR MARKET LINK QUOTES CANNOT BE SATURDAY OR SUNDAY");
        console_.promptAt(10, 10, "ENTER CORRECT DATE IN YYMMDD FORMAT ");
        return enterQuotesDate(console_, quotesDate, DatePrompt::AfterCaller) ==
               DateEntry::Accepted;
    }

    void databaseNotOpened(DatabaseFault fault, const std::string& prefix) override {
        if (fault == DatabaseFault::InUse) {
            console_.clear();
            console_.promptAt(10, 8,
                              "DATABASE IN USE BY ANOTHER PROGRAM - PRESS ANY KEY TO CONTINUE ");
            waitAnyKey(console_);
        } else if (fault == DatabaseFault::ChangedSince) {
            changedSinceAndKey(console_, files_, prefix);
        } else {
            databaseFileError(console_, prefix);
        }
    }

    void noQuotes() override {
        console_.clear();
        console_.locate(1, 1);
        console_.printLine("NO QUOTES IN MARKET LINK FILE - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console_);
    }

    void updating() override { updatingHeading(console_); }

    bool goOnAfterGap(long weekdays) override {
        console_.clear();
        console_.print("WARNING - ");
        console_.printNumber(static_cast<double>(weekdays));
        console_.printLine(" weekdays since last database update");
        console_.printLine();
        if (!continueAnswered()) return false;
        updatingHeading(console_);
        return true;
    }

    // As the gap warning: the date the quotes already stand under, and Y/N.
    bool addAgain(const std::string& lastDate) override {
        console_.clear();
        console_.printLine("WARNING - QUOTES IN MARKET LINK FILE ALREADY IN DATABASE AS OF " +
                           lastDate);
        console_.printLine();
        return continueAnswered();
    }

    // An empty line, then the text on the line below; the screen moves up
    // when full.
    void datablockLine(DatablockLine kind, const std::string& text) override {
        if (kind == DatablockLine::FileAccessError) console_.beep();
        console_.printLine();
        console_.printLine(text);
    }

    void directoryNotSaved(const std::string& prefix) override {
        databaseFileError(console_, prefix);
    }

    void stopped(bool putBack, const std::optional<FileError>&) override {
        closingLine(console_,
                    putBack ? "DATABASE UNCHANGED - PRESS ANY KEY TO CONTINUE "
                            : "DATABASE IS RESTORED WHEN NEXT USED - PRESS ANY KEY TO CONTINUE ");
    }

    void completed() override {
        closingLine(console_, "UPDATE COMPLETED - PRESS ANY KEY TO CONTINUE ");
    }

  private:
    // The question after a warning: Y goes on, N does not; other keys are
    // ignored without a beep.
    bool continueAnswered() {
        console_.print("Continue processing Market Link file (Y/N)? ");
        const auto answer = menuChoice(console_, {.choices = "YN",
                                                  .foldCase = true,
                                                  .escLeaves = false,
                                                  .beepOnRefusal = false,
                                                  .echo = ChoiceEcho::None});
        return answer != 'N';
    }

    Console& console_;
    Files& files_;
};

}  // namespace

void processTransferFile(Services& services, QuotesState& state) {
    UpdateScreens screens(services.console, services.files);
    UpdateRequest request{state.prefix, state.quotesDate, "BVLQT", {}};
    request.changes = services.changes;
    const UpdateOutcome outcome = runQuotesUpdate(services.files, request, screens);
    // A date typed at the weekend prompt stays the quotes date.
    state.quotesDate = outcome.quotesDate;
    if (outcome.directory) state.directory = *outcome.directory;
}

}  // namespace bvl
