/*
 * Builds key scripts in which a carriage return ends each number, date and folder, while menu
 * choices, periods and drive letters go without one.
 */
#include "export_keys.h"

#include "test_machine.h"

namespace bvl::test {

std::vector<Key> countMode(int number, const std::string& period) {
    // countMode(2) gives "2" for the mode, then "2", return and "D".
    return std::vector<Key>{"2"} + typed(std::to_string(number) + "\r" + period);
}

std::vector<Key> datesMode(const std::string& start, const std::string& end,
                           const std::string& period) {
    return std::vector<Key>{"1"} + typed(start + "\r" + end + "\r" + period);
}

std::vector<Key> toDestination(const std::string& drive, const std::string& folder) {
    return typed(drive + folder + "\r ");
}

}  // namespace bvl::test
