#include "child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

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

}  // namespace bvl::test
