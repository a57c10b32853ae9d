// The texts of the update's screen as the tests compare them: its heading row
// and the prompt that ends a run (BVLQT's choice 1 and `bvl update` alike).
#pragma once

#include <string>

namespace bvl::test {

inline const std::string kUpdateHeading = "                              UPDATING DATABASE";
inline const std::string kUpdateCompleted = "UPDATE COMPLETED - PRESS ANY KEY TO CONTINUE";

}  // namespace bvl::test
