/*
 * Forks a child to do a piece of work and waits for it, which lets a test leave a database change
 * unfinished on disk while the test process lives on.
 */
#include "child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "database.h"

namespace bvl::test {

int runInChild(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
    return status;
}

int leaveAnUpdateCutShort(Files& files) {
    return runInChild([&] {
        auto change = DatabaseChange::begin(files, "C:", "BVLQT");
        const QuoteRecord quote{"870710", 1000, 31, 29, 30};
        // If the change could not begin, both appends are skipped and the child still exits with
        // 0, so the status alone does not prove a journal was left.
        for (const char* ticker : {"AA", "AXP"})
            if (change)
                (void)change->appendQuotes(*findEntry(change->directory(), ticker, "D"), {quote});
        // Ended here, with the change alive: nothing of it is undone or let go.
        _exit(0);
    });
}

}  // namespace bvl::test
