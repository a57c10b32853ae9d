// A piece of work run in a child process that is cut off as a kill cuts off a
// program: the child ends with _exit(0) once the work returns, so nothing
// that outlives the work is destroyed or flushed. A work that must keep its
// own locals alive (a change that is to leave its journal) ends with _exit
// itself.
#pragma once

#include <functional>

namespace bvl::test {

// Forks, runs `work` in the child, and gives the child's wait status.
int runInChild(const std::function<void()>& work);

}  // namespace bvl::test
