// bvl chart: one datablock's quotes drawn, in the terminal (pixels where it
// shows them, characters otherwise) or into an SVG or PNG file. The database
// is read under its shared lock and let go before anything is drawn.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "bvl_command.h"
#include "chart_cairo.h"
#include "chart_data.h"
#include "chart_picture.h"
#include "chart_svg.h"
#include "chart_text.h"
#include "command_line.h"
#include "database.h"
#include "date_argument.h"
#include "state_files.h"
#include "terminal_picture.h"
#include "terminal_query.h"

namespace bvl::cli {

namespace {

// The 1 and 2 near the end bound the operands, and parseChart relies on them: it reads the first
// without a test and takes a second as the database directory. An option that takes a value
// belongs in the last list, a plain switch in the one before.
const CommandSyntax kChart{
    "chart",
    "Usage: bvl chart TICKER [--period D|W|M] [--from DATE] [--to DATE] [--bars]\n"
    "                 [--compare TICKER] [--text] [-o FILE [--size WxH]]\n"
    "                 [DATABASE-DIR]\n",
    "Draws the quotes of the datablock of TICKER (daily, or --period W or M) of\n"
    "the database in DATABASE-DIR (by default the one CONFIG.DAT in the working\n"
    "directory names): the close as a line (--bars: the high-low range as a\n"
    "bar, the close as a tick to its right), the volume below it, the dates by\n"
    "month and year, the prices at round numbers. --from and --to (1987-07-10,\n"
    "19870710 or 870710) keep the quotes from and to those dates. --compare\n"
    "draws a second datablock of the same period on the same chart, each close\n"
    "scaled to 100 at its first quote.\n"
    "\n"
    "On a terminal the chart takes the terminal's size: in pixels where the\n"
    "terminal shows sixel graphics or the kitty graphics protocol, otherwise in\n"
    "braille and block characters in the terminal's colours (none when NO_COLOR\n"
    "is set, or with --text, characters always). Sent elsewhere, it is drawn\n"
    "in characters without colour, COLUMNS x LINES (80 x 24 by default).\n"
    "With -o FILE it is written into FILE (replaced whole) as SVG or PNG, as\n"
    "its name ends in .svg or .png, WxH pixels (--size, 960x540 by default).\n"
    "\n"
    "The database is only read. Status: 0 drawn, 1 the datablock is not there,\n"
    "does not read or has no quotes in the range, or FILE cannot be written,\n"
    "2 bad arguments.\n"
    "\n"
    "Options:\n"
    "      --period D|W|M   the datablock's period (by default D, daily)\n"
    "      --from DATE      the first date drawn\n"
    "      --to DATE        the last date drawn\n"
    "      --bars           the high-low range as bars, the close as a tick\n"
    "      --compare TICKER  a second datablock of the same period, each\n"
    "                       scaled to 100 at its first quote\n"
    "      --text           characters even where the terminal shows pixels\n"
    "  -o, --output FILE    the SVG or PNG file to write\n"
    "      --size WxH       the file's size in pixels (960x540 by default)\n"
    "  -h, --help           shows this help\n",
    {"--bars", "--text"},
    1,
    2,
    "no TICKER given",
    {"--period", "--from", "--to", "-o", "--output", "--size", "--compare"}};

// The default size is also spelled out in the help text above.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 540;
// Bounds --size and also the picture made for a terminal. The refusal in parseChart writes the
// number out, so the two must change together.
constexpr int kLargestSide = 8000;

enum class FileKind { Svg, Png };

// What parseChart has checked: if both dates are set, `from` is not after `to`, and `kind` agrees
// with the ending of `output`. The fields `kind`, `width` and `height` count only when `output` is
// set, since a terminal picture works out its own size.
struct ChartRequest {
    std::string ticker;
    std::optional<std::string> compared;
    std::string period = kDaily;
    int from = 0;  // date keys, 0 for none
    int to = 0;
    bool bars = false;
    bool text = false;
    std::optional<std::string> output;
    FileKind kind = FileKind::Svg;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    std::filesystem::path directory;
};

// Changes ASCII letters only, whatever the locale, and leaves other bytes as they are.
std::string upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// `end` must be given in capitals, since only `text` is folded: "a.Svg" ends with ".SVG". The name
// must be longer than the ending, so ".svg" alone does not count.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && upper(text.substr(text.size() - end.size())) == end;
}

// At most five digits a side keeps std::stoi within an int. "960x540" splits at index 3 into 960
// and 540; "1x2x3" fails because the second part, "2x3", is not all digits. The smallest and
// largest sizes are the caller's to check.
std::optional<std::pair<int, int>> sizeArgument(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 5 ||
        text.size() - x - 1 > 5)
        return std::nullopt;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (w.find_first_not_of("0123456789") != std::string::npos ||
        h.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::pair{std::stoi(w), std::stoi(h)};
}

// When nothing is returned the command ends with what is in `status`, so each early return has to
// settle that first: from the parser, through `refuse`, or by handing it to databaseDirectory.
std::optional<ChartRequest> parseChart(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err, int& status) {
    const Parsed parsed = parseArguments(args, kChart, out, err);
    status = parsed.status;
    if (!parsed.arguments) return std::nullopt;
    const Arguments& a = *parsed.arguments;
    auto value = [&](const char* name) { return a.value(name); };
    // Sets the status and yields the empty result in one go, so that a failed check is a single
    // return.
    auto refuse = [&](const std::string& why) {
        status = refuseArguments(kChart, why, err);
        return std::nullopt;
    };
    ChartRequest request;
    request.ticker = a.operands[0];
    request.compared = value("--compare");
    request.bars = a.has("--bars");
    request.text = a.has("--text");
    // Small letters are accepted: "w" becomes "W". The message quotes the text as it was typed.
    if (const auto period = value("--period")) {
        request.period = upper(*period);
        if (request.period.size() != 1 || !isPeriod(request.period))
            return refuse("--period: '" + *period + "' is not D, W or M");
    }
    // Both limits are turned into numbers such as 19870710, which compare in date order.
    for (const char* name : {"--from", "--to"}) {
        const auto text = value(name);
        if (!text) continue;
        const auto date = parseDateText(*text);
        if (!date)
            return refuse(std::string(name) + ": '" + *text +
                          "' is not a date (1987-07-10, 19870710 or 870710)");
        (std::string(name) == "--from" ? request.from : request.to) = chart::dateKey(*date);
    }
    // A 0 means no limit, so the order is tested only when both are given. Equal dates pass and
    // keep a single day.
    if (request.from != 0 && request.to != 0 && request.from > request.to)
        return refuse("--from comes after --to");
    // The short and long forms are looked up under separate names; if both are given, --output
    // wins.
    request.output = value("-o");
    if (const auto longForm = value("--output")) request.output = longForm;
    // The ending is settled here, so a name of another kind is refused before the database is
    // opened.
    if (request.output) {
        if (endsWith(*request.output, ".SVG"))
            request.kind = FileKind::Svg;
        else if (endsWith(*request.output, ".PNG"))
            request.kind = FileKind::Png;
        else
            return refuse("-o: '" + *request.output + "' ends neither in .svg nor in .png");
    }
    if (const auto size = value("--size")) {
        // Without a file the size would have no effect, since the terminal or COLUMNS and LINES
        // decide it; it is refused instead of ignored.
        if (!request.output) return refuse("--size is for a file: give -o FILE");
        const auto wh = sizeArgument(*size);
        if (!wh || wh->first < 200 || wh->second < 120 || wh->first > kLargestSide ||
            wh->second > kLargestSide)
            return refuse("--size: '" + *size + "' is not WxH from 200x120 to 8000x8000");
        request.width = wh->first;
        request.height = wh->second;
    }
    const auto named =
        a.operands.size() == 2 ? std::optional<std::string>(a.operands[1]) : std::nullopt;
    // Looked for last, so that a mistake in the options is reported first.
    const auto directory = databaseDirectory(named, "chart", err, status);
    if (!directory) return std::nullopt;
    request.directory = *directory;
    return request;
}

// The quotes of one datablock of the database; nothing after a line on `err`.
std::optional<chart::ChartSeries> readSeries(Files& files, const StockDirectory& dir,
                                             const std::string& ticker, const ChartRequest& request,
                                             std::ostream& err) {
    // The ticker is tried as typed, then in capitals: "ibm" finds an entry "ibm" if there is one,
    // otherwise "IBM". The exact try must come first, or an entry with small letters could be
    // missed in favour of another.
    auto place = findEntry(dir, ticker, request.period);
    if (!place) place = findEntry(dir, upper(ticker), request.period);
    if (!place) {
        err << "bvl chart: " << ticker << ", " << request.period << ": no such datablock in "
            << (request.directory / "STOCK.DIR").string() << "\n";
        return std::nullopt;
    }
    const DirectoryEntry& entry = dir.entries[*place];
    const std::string label = chart::shownText(entry.ticker) + ", " + entry.period;
    std::vector<QuoteRecord> quotes;
    // May be empty. The entry is then read only if STOCK.DIR counts quotes for it; with a count of
    // 0 the list of quotes stays empty.
    const auto file = entryFileName(entry, kDatabasePrefix);
    // A datablock that has never had a quote needs no file.
    if (entry.quoteCount != 0 || (file && files.exists(*file, datablockLookup(dir, entry)))) {
        // An entry that counts 0 quotes is read too if its file exists, so a file that disagrees
        // with the directory can still be reported.
        const auto block =
            readDatablock(files, kDatabasePrefix, entry, datablockLookup(dir, entry));
        if (!block) {
            err << "bvl chart: " << label << ": "
                << datablockNameAsTyped("", entry.ticker, entry.period) << ": ";
            // Damage gets its own text because the count in STOCK.DIR helps to find it; the other
            // faults have a general one.
            if (block.error() == DatabaseFault::Damaged)
                err << "does not hold the " << entry.quoteCount
                    << " readable quotes STOCK.DIR counts\n";
            else
                err << faultText(block.error()) << "\n";
            return std::nullopt;
        }
        quotes = block->quotes;
    }
    // chartSeries gives only the reason; the datablock's label is put before it here, so that with
    // --compare one can tell which of the two failed.
    std::string why;
    auto series = chart::chartSeries(entry, quotes, request.from, request.to, why);
    if (!series) err << "bvl chart: " << label << ": " << why << "\n";
    return series;
}

// The chart's datablocks, read under the database's shared lock.
std::optional<chart::Chart> readChart(const ChartRequest& request, std::ostream& err) {
    Files files({{'C', request.directory}});
    // Held until this function returns, so the directory and both datablocks are read under the
    // same lock. `files` is declared first and so outlives it.
    const auto reading = DatabaseReading::open(files, kDatabasePrefix);
    // A failed open is put into the same result type as a failed directory read, so that one
    // branch below reports both.
    auto stockDirectory =
        reading ? reading->directory() : Result<StockDirectory, DatabaseFault>(reading.error());
    if (!stockDirectory) {
        err << "bvl chart: " << request.directory.string() << ": "
            << faultText(stockDirectory.error());
        // In this case the message also names the file in conflict, or the journal if none is
        // found, and points to the command that settles it.
        if (stockDirectory.error() == DatabaseFault::ChangedSince)
            err << " (" << journalConflict(files, kDatabasePrefix).value_or(kJournalFile)
                << "; see 'bvl journal')";
        err << "\n";
        return std::nullopt;
    }
    std::vector<chart::ChartSeries> series;
    try {
        // The order matters: the main ticker becomes series[0], which supplies the volume and the
        // message after a file is written. A null pointer stands for a missing --compare.
        for (const auto* ticker :
             {&request.ticker, request.compared ? &*request.compared : nullptr}) {
            if (!ticker) continue;
            auto one = readSeries(files, *stockDirectory, *ticker, request, err);
            if (!one) return std::nullopt;
            series.push_back(std::move(*one));
        }
    } catch (const FileError& error) {
        // Catches a FileError thrown while a datablock is read, so that it ends in a message and
        // status 1 instead of leaving the command.
        err << "bvl chart: " << error.what() << "\n";
        return std::nullopt;
    }
    std::string why;
    // Takes the series over; an empty date range is found here, not in readSeries.
    auto chart = chart::makeChart(std::move(series), request.bars, why);
    if (!chart) err << "bvl chart: " << why << "\n";
    return chart;
}

// The whole picture is made in memory before the file is touched, so a failed drawing leaves an
// existing file as it was.
int writeChartFile(const chart::Chart& chart, const ChartRequest& request, std::ostream& out,
                   std::ostream& err) {
    std::string bytes;
    if (request.kind == FileKind::Svg) {
        bytes = chart::chartSvg(chart, request.width, request.height);
    } else {
        std::string why;
        const auto png = chart::chartPng(chart, request.width, request.height, why);
        if (!png) {
            err << "bvl chart: the picture could not be drawn: " << why << "\n";
            return kFailed;
        }
        bytes = *png;
    }
    try {
        host::replaceFile(host::absolutePath(*request.output), bytes);
    } catch (const FileError& error) {
        err << "bvl chart: " << error.what() << "; nothing written\n";
        return kFailed;
    }
    // Counts and names the first series only, even when a second is drawn beside it.
    out << "bvl chart: " << chart.series[0].quotes.size() << " quotes of " << chart.series[0].ticker
        << ", " << chart.series[0].period << " drawn into " << *request.output << " ("
        << request.width << " x " << request.height << ")\n";
    return kDone;
}

// Falls back when the variable is unset, not a number, 0, negative or 10000 and more: "120" gives
// 120, "wide" gives `otherwise`.
int environmentNumber(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    if (text == nullptr) return otherwise;
    const int n = std::atoi(text);
    return n > 0 && n < 10000 ? n : otherwise;
}

// An empty NO_COLOR counts as not set. A terminal of type "dumb" is treated as if it were set.
bool noColor() {
    const char* value = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return (value != nullptr && *value != '\0') || (term != nullptr && std::string(term) == "dumb");
}

// The chart in the terminal that standard output is, in pixels when it shows them.
// The chart in characters on `columns` x `rows`, or that `area` is too small
// for one.
int printTextChart(const chart::Chart& chart, int columns, int rows, bool color, const char* area,
                   std::ostream& out, std::ostream& err) {
    // Empty when the area is below the least size; `area` then tells the user which setting or
    // window to enlarge.
    const auto text = chart::chartText(chart, columns, rows, color);
    if (!text) {
        err << "bvl chart: " << area << " is too small for a chart (" << chart::kTextMinColumns
            << " x " << chart::kTextMinRows << " at least)\n";
        return kFailed;
    }
    out << *text;
    return kDone;
}

// Tries the kitty protocol first, then sixel, then characters. A picture that cannot be made is no
// error here: control runs on to the characters at the end.
int drawOnTerminal(const chart::Chart& chart, const ChartRequest& request, std::ostream& out,
                   std::ostream& err) {
    TerminalSize size = terminalSize(STDOUT_FILENO);
    // Besides giving a usual size, this keeps the divisions by columns and rows below from
    // dividing by zero.
    if (size.columns <= 0 || size.rows <= 0) size = {80, 24, 0, 0};
    if (!request.text) {
        const bool kitty = environmentHasKittyGraphics();
        // The probe works on the file descriptors, past the stream's buffer, so what is buffered
        // has to go out first.
        out.flush();
        // Kitty graphics are recognised from the environment, so the terminal is asked, with a
        // limit of 500 milliseconds, only when that says no.
        const ProbeAnswer answer =
            kitty ? ProbeAnswer{}
                  : probeQuietly(STDIN_FILENO, STDOUT_FILENO, std::chrono::milliseconds(500));
        if (kitty || answer.sixel) {
            // The size the system reports comes first, the terminal's own answer second; 0 means
            // that neither knows.
            const int widthPx = size.widthPx > 0 ? size.widthPx : answer.widthPx;
            const int heightPx = size.heightPx > 0 ? size.heightPx : answer.heightPx;
            // 1280 pixels over 80 columns make cells 16 wide. With no pixel size, cells of 10 x 20
            // are assumed; the floor of 1 guards against a division that gives 0.
            const int cellW = widthPx > 0 ? std::max(widthPx / size.columns, 1) : 10;
            const int cellH = heightPx > 0 ? std::max(heightPx / size.rows, 1) : 20;
            // One row is left free for the line break written after the picture.
            const int rows = std::max(size.rows - 1, 1);
            // With the assumed cells, 80 x 24 gives 800 wide and 23 * 20 = 460 high. The limits
            // are the ones --size has.
            const int w = std::clamp(size.columns * cellW, 200, kLargestSide);
            const int h = std::clamp(rows * cellH, 120, kLargestSide);
            if (kitty) {
                std::string why;
                // If this fails, `why` is dropped and the chart is drawn in characters instead.
                if (const auto png = chart::chartPng(chart, w, h, why)) {
                    out << encodeKittyPng(*png, size.columns, rows) << "\n";
                    return kDone;
                }
            } else {
                const PixelGrid grid = chart::chartPixels(chart, w, h);
                // chartPixels returns a grid of width 0 when cairo cannot draw; the characters
                // below then take over.
                if (grid.width > 0) {
                    std::vector<Rgb> palette;
                    // The order must stay that of chartPalette(), because the grid holds indexes
                    // into it.
                    for (const auto& c : chart::chartPalette()) palette.push_back({c.r, c.g, c.b});
                    out << encodeSixel(grid, palette) << "\n";
                    return kDone;
                }
            }
        }
    }
    return printTextChart(chart, size.columns, size.rows, !noColor(), "the terminal", out, err);
}

}  // namespace

// Parses, reads, then draws, each step only if the one before gave a result. A bad argument keeps
// the parser's status, while trouble with the database or its quotes is always 1.
int chartCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = kDone;
    const auto request = parseChart(args, out, err, status);
    if (!request) return status;
    const auto chart = readChart(*request, err);
    if (!chart) return kFailed;
    // A file goes before the terminal, so --text changes nothing when -o is given.
    if (request->output) return writeChartFile(*chart, *request, out, err);
    // Standard output a terminal: its size, its colours, its pixels.
    if (&out == &std::cout && isTerminal(STDOUT_FILENO))
        return drawOnTerminal(*chart, *request, out, err);
    // Reached for a pipe, a file or a stream other than std::cout: there is no terminal to measure
    // or ask, so the size comes from the environment and colour is off.
    return printTextChart(*chart, environmentNumber("COLUMNS", 80), environmentNumber("LINES", 24),
                          false, "COLUMNS x LINES", out, err);
}

}  // namespace bvl::cli
