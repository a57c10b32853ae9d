// A piece of work run in a child process that is cut off as a kill cuts off a
// program: the child ends with _exit(0) once the work returns, so nothing
// that outlives the work is destroyed or flushed. A work that must keep its
// own locals alive (a change that is to leave its journal) ends with _exit
// itself.
#pragma once

#include <functional>

#include "files.h"

namespace bvl::test {

// Forks, runs `work` in the child, and gives the child's wait status.
int runInChild(const std::function<void()>& work);

// BVLQT's update of AA's and AXP's daily datablocks (870710) on the database
// of drive C:, cut short by the end of its process after both touches: its
// journal is left. Gives the child's wait status.
int leaveAnUpdateCutShort(Files& files);

}  // namespace bvl::test
