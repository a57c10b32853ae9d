/*
 * Turns a subcommand's raw arguments into options, values and operands checked against its
 * CommandSyntax, and finds the database directory to work on. A caller runs parseArguments first
 * and goes on only when arguments come back; otherwise the status beside them ends the command.
 * databaseDirectory then takes the directory the caller picked out, or falls back to CONFIG.DAT,
 * and both ways end in the same look for STOCK.DIR. No state is kept between calls.
 */
#include "command_line.h"

#include "bvl_command.h"
#include "config.h"
#include "files.h"
#include "state_files.h"
#include "stock_database.h"

namespace bvl::cli {

namespace {

std::string hint(const CommandSyntax& syntax) {
    return std::string("Try 'bvl ") + syntax.name + " --help'.\n";
}

// A directory holds a stock database when STOCK.DIR is in it (in any case).
bool holdsStockDirectory(const std::filesystem::path& dir) {
    try {
        return Files({{'C', dir}}).exists("C:\\STOCK.DIR");
    } catch (const FileError&) {
        // A directory that cannot be looked into counts as one without a database, so callers have
        // a single failure to report and no exception to catch.
        return false;
    }
}

}  // namespace

// Errors are only remembered in the loop and judged after it, so that a --help behind a wrong
// option is still seen. One refusal is told per call: an unknown option first, then a missing
// value, then the number of operands.
Parsed parseArguments(const std::vector<std::string>& args, const CommandSyntax& syntax,
                      std::ostream& out, std::ostream& err) {
    Arguments split;
    bool operandsOnly = false;
    std::optional<std::string> unknown;
    std::optional<std::string> valueMissing;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "--" is dropped; a second one is kept as an operand.
        if (!operandsOnly && arg == "--") {
            operandsOnly = true;
        } else if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
            // "--date=870710" gives the name "--date"; without '=' the find yields npos and substr
            // keeps the whole argument.
            const size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            if (syntax.valued.count(name)) {
                // The argument after a valued option is taken as it stands, even when it starts
                // with '-', and ++i keeps the loop from reading it again.
                if (equals != std::string::npos)
                    split.values[name] = arg.substr(equals + 1);
                else if (i + 1 < args.size())
                    split.values[name] = args[++i];
                else if (!valueMissing)
                    valueMissing = arg;
                continue;
            }
            // The whole argument is looked up, '=' included: where "--repair" is an option,
            // "--repair=yes" is unknown.
            const std::string option = arg == "-h" ? "--help" : arg;
            if (option != "--help" && !syntax.options.count(option)) {
                if (!unknown) unknown = arg;
                continue;
            }
            split.options.insert(option);
        } else {
            split.operands.push_back(arg);
        }
    }
    // --help wins over everything else, as in GNU tools.
    if (split.has("--help")) {
        out << syntax.usage << "\n" << syntax.help << "\nManual: man bvl\n";
        return {std::nullopt, kDone};
    }
    if (unknown)
        return {std::nullopt, refuseArguments(syntax, "unknown option '" + *unknown + "'", err)};
    if (valueMissing)
        return {std::nullopt,
                refuseArguments(syntax, "option '" + *valueMissing + "' needs a value", err)};
    if (split.operands.size() < syntax.minOperands)
        return {std::nullopt, refuseArguments(syntax, syntax.missingOperand, err)};
    // Operands count from 0, so the one at maxOperands is the first too many: with a maximum of 1,
    // "a b" names b.
    if (split.operands.size() > syntax.maxOperands)
        return {std::nullopt,
                refuseArguments(syntax,
                                "extra operand '" + split.operands[syntax.maxOperands] + "'", err)};
    return {std::move(split), kDone};
}

int refuseArguments(const CommandSyntax& syntax, const std::string& why, std::ostream& err) {
    err << "bvl " << syntax.name << ": " << why << "\n" << syntax.usage << hint(syntax);
    return kBadArguments;
}

std::optional<std::filesystem::path> databaseDirectory(const std::optional<std::string>& named,
                                                       const std::string& command,
                                                       std::ostream& err, int& status) {
    // Set to failure first, so that each early return below carries it; only the two successful
    // ends set kDone.
    status = kBadArguments;
    if (named) {
        const auto found = host::canonicalDirectory(*named);
        if (!found) {
            err << "bvl " << command << ": " << *named << ": no such directory ("
                << host::absolutePath(*named).string() << ")\n";
            return std::nullopt;
        }
        if (!holdsStockDirectory(*found)) {
            err << "bvl " << command << ": " << found->string()
                << " holds no STOCK.DIR: name the directory of a stock database\n";
            return std::nullopt;
        }
        status = kDone;
        return found;
    }
    Files files = Files::fromEnvironment();
    ConfigRecord config;
    if (!loadConfig(files, config)) {
        err << "bvl " << command << ": CONFIG.DAT not found in " << files.whereIs("CONFIG.DAT")
            << ": give DATABASE-DIR, or run bvl in the directory that holds CONFIG.DAT\n";
        return std::nullopt;
    }
    const std::string prefix = databasePrefix(config.databaseDrive, config.pathName);
    // Stays empty when directoryOf throws, so that case shares the message of a directory that is
    // not there.
    std::optional<std::filesystem::path> found;
    try {
        found = host::canonicalDirectory(files.directoryOf(prefix));
    } catch (const FileError&) {
        // No directory: told below as a database not found.
    }
    const char drive = prefix.empty() ? 'C' : prefix[0];
    if (!found || !holdsStockDirectory(*found)) {
        err << "bvl " << command << ": " << prefix << " is the directory CONFIG.DAT names, and "
            << (found ? "it holds no STOCK.DIR" : "it is not there") << ": looked in "
            << files.whereIs(prefix + "STOCK.DIR") << ". Set BVL_DRIVE_" << drive
            << ", or give DATABASE-DIR\n";
        return std::nullopt;
    }
    status = kDone;
    return found;
}

}  // namespace bvl::cli
