// A save of the defaults editor in the history of changes: which values of
// CONFIG.DAT it changed, from what to what, or that the save failed.
#pragma once

#include <memory>
#include <optional>

#include "change_context.h"
#include "config.h"

namespace bvl {

class DefaultsHistory {
  public:
    // CONFIG.DAT's values as they stand before the save (read only when a
    // history is kept).
    DefaultsHistory(const ChangeContext& changes, Files& files);
    void saved(const ConfigRecord& config, bool ok);

  private:
    std::shared_ptr<HistoryLog> history_;
    Files& files_;
    std::optional<ConfigRecord> before_;
};

}  // namespace bvl
