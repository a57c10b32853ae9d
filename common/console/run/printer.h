// The printer: lines of text sent in one run.
//
// BVL_PRINTER says where the lines go: "|command" pipes them to a command,
// anything else is a file they are appended to. Unset, it is "|lp"; a command
// that is not on the machine means the printer is not ready.
#pragma once

#include <string>
#include <vector>

namespace bvl {

class Printer {
  public:
    virtual ~Printer() = default;
    // Prints the lines, each ended by CR LF; throws PrinterError.
    virtual void printLines(const std::vector<std::string>& lines) = 0;
};

class HostPrinter : public Printer {
  public:
    static HostPrinter fromEnvironment();
    explicit HostPrinter(std::string target) : target_(std::move(target)) {}
    void printLines(const std::vector<std::string>& lines) override;

  private:
    std::string target_;
};

// Builds one line of text with moves to columns, as the printer listing
// places its items: a move to a column the line already reaches past goes to
// that column of a new line.
class LineBuilder {
  public:
    LineBuilder& tab(int column);  // columns count from 1
    LineBuilder& add(const std::string& text);
    std::vector<std::string> finish();  // the lines built, the current one ended

  private:
    std::vector<std::string> done_;
    std::string line_;
};

}  // namespace bvl
