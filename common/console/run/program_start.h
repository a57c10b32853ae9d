// Starting another program of the suite by name.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "state_home.h"

namespace bvl {

class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    // Whether the program can be started at all.
    virtual bool available(const std::string& name) = 0;
    // Replaces this program by the named one; does not come back when it
    // succeeds, throws ProgramStartError when it fails.
    virtual void start(const std::string& name) = 0;
    // Where the named program is looked for, for the messages that tell
    // the user what to do ("/opt/bvl/bin (the directory of the running
    // program)").
    virtual std::string whereIs(const std::string& name) const {
        (void)name;
        return "the program directory";
    }
};

// Starts executables of the program directory, the directory of the running
// executable, by exec: the working directory and environment carry over.
class HostProgramStarter : public ProgramStarter {
  public:
    // Starts the programs beside the running one; `note` crosses the exec
    // (state_home.h).
    explicit HostProgramStarter(std::shared_ptr<const StateNote> note = {});
    explicit HostProgramStarter(std::filesystem::path directory)
        : directory_(std::move(directory)) {}
    bool available(const std::string& name) override;
    void start(const std::string& name) override;
    std::string whereIs(const std::string& name) const override;

  private:
    std::filesystem::path directory_;
    std::shared_ptr<const StateNote> note_;
};

}  // namespace bvl
