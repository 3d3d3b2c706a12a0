/*
 * Turns recorded analytics events into figures per level, per stage and per ad placement, and
 * writes them as text tables and, if asked, as one HTML page with SVG charts. The command checks
 * its arguments, finds the event log and hands the events to FromEvents, which groups them into
 * rows and sorts these. Text and Html then read the same rows through the same table builders, so
 * both show the same figures. Rates and medians are worked out from the rows when they are
 * printed. A negative value means that there is nothing to work from, and it is printed as "-".
 */
#include "tools/fabula-analytics/AnalyticsReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/platform/analytics/AnalyticsEventLog.h"
#include "engine/platform/analytics/AnalyticsSdks.h"

namespace tools {

namespace {

// Scans the parameters in order and gives the first match, or null. The pointer leads into the
// event, so it is good only as long as the event is.
const engine::AnalyticsValue* Param(const engine::AnalyticsEvent& event, const char* key) {
    for (const auto& [name, value] : event.parameters)
        if (name == key) return &value;
    return nullptr;
}

// A parameter that is missing and one of another type both give an empty string, so callers need
// no check but cannot tell the two apart.
std::string TextParam(const engine::AnalyticsEvent& event, const char* key) {
    const auto* value = Param(event, key);
    return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : std::string();
}

// Only a value stored as int64_t counts. A missing one, a text or a floating-point number gives 0.
int64_t IntParam(const engine::AnalyticsEvent& event, const char* key) {
    const auto* value = Param(event, key);
    return value && std::holds_alternative<int64_t>(*value) ? std::get<int64_t>(*value) : 0;
}

// Cuts the result at 255 characters. Text of open length, such as level and placement names, is
// therefore appended by the callers and not passed through here.
std::string Printf(const char* format, auto... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// Takes a share from 0 to 1: 0.75 becomes "75.0%". The -1 of a rate without data becomes "-".
std::string Percent(double share) {
    return share < 0 ? "-" : Printf("%.1f%%", share * 100);
}

// 12 becomes "12 s" and 12.5 becomes "12.5 s", while the -1 of a missing median becomes "-".
std::string Seconds(double seconds) {
    if (seconds < 0) return "-";
    // Whole seconds without a cast: a median near the top of int64_t is beyond what one can hold.
    return std::trunc(seconds) == seconds ? Printf("%.0f s", seconds) : Printf("%.1f s", seconds);
}

// Handles each input character once, so the ampersand of an entity just written is not escaped
// again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// --- charts -----------------------------------------------------------------

constexpr const char* WIN_COLOR = "#2e7d4f";
constexpr const char* LOSS_COLOR = "#b23b3b";
constexpr const char* FUNNEL_COLOR = "#3a6ea5";
// The position in this list is the meaning: OUTCOME_COLORS and the counts array in AdOutcomesChart
// use the same five places. A new outcome has to be added to all three, and to the loops that run
// to 5.
const char* const OUTCOME_NAMES[] = {"available", "not available", "started", "watched", "clicked"};
const char* const OUTCOME_COLORS[] = {"#3a6ea5", "#9aa5b1", "#c9882b", "#2e7d4f", "#7b4fa8"};

// The viewBox equals the size, so one drawing unit is one pixel at natural size. The element is
// left open, and each chart closes it after its own content.
std::string SvgOpen(const char* id, int width, int height, const char* title) {
    return Printf(R"(<svg xmlns="http://www.w3.org/2000/svg" id="%s" width="%d" height="%d" viewBox="0 0 %d %d" )"
                  R"(font-family="sans-serif" font-size="12"><title>%s</title>)",
                  id, width, height, width, height, title);
}

// The height or width is a scaled, rounded number, so the exact count is also written as
// data-count and in the title, which browsers show as a tooltip. Only the label is escaped: kind
// and color are put in as they are and have to be constants.
std::string Bar(const char* kind, double x, double y, double w, double h, const char* color, const std::string& label,
                int count) {
    return Printf(R"(<rect class="bar %s" x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" data-count="%d">)",
                  kind, x, y, w, h, color, count) +
           "<title>" + Escape(label) + ": " + std::to_string(count) + "</title></rect>";
}

// The y is the baseline of the text, not its top, which is why callers add an offset to the row
// they label. The anchor says whether x is the start, middle or end of the text.
std::string Label(double x, double y, const std::string& text, const char* anchor = "start") {
    return Printf(R"(<text x="%.1f" y="%.1f" text-anchor="%s">)", x, y, anchor) + Escape(text) + "</text>";
}

std::string NoData(int width, int height) {
    return Label(width / 2.0, height / 2.0, "No data", "middle");
}

// Draws a pair of bars for each level, all on one scale, so that the largest count of wins or
// losses fills the plot height.
std::string WinsAndLossesChart(const std::vector<LevelRow>& levels) {
    const int plotHeight = 180, top = 30, left = 40, group = 56;
    // Four levels need 40 + 4 * 56 + 20 = 284 and get the minimum of 320, which leaves room for
    // title and legend. Five need 340 and widen the chart.
    const int width = std::max(320, left + group * static_cast<int>(levels.size()) + 20),
              height = top + plotHeight + 40;
    std::string svg = SvgOpen("wins-losses", width, height, "Wins and losses per level");
    svg += Label(left, 18, "Wins and losses per level");
    // Starts at 1 so that the divisions below hold when there are no levels or all counts are 0.
    int most = 1;
    for (const auto& level : levels) most = std::max({most, level.wins, level.losses});
    const double bottom = top + plotHeight;
    svg += Printf(R"(<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#444"/>)", left, bottom, width - 10, bottom);
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& level = levels[i];
        // Each level has 56 units: 8 before the bars, 20 for wins, a gap of 2 and 20 for losses.
        // The rest keeps it apart from the next level.
        const double x = left + 8 + group * static_cast<double>(i);
        // With 3 wins and a maximum of 4 the bar is 180 * 3 / 4 = 135 high. The division is done
        // in double, so small shares are not rounded away.
        const double wins = plotHeight * level.wins / static_cast<double>(most);
        const double losses = plotHeight * level.losses / static_cast<double>(most);
        // In SVG y grows downwards, so a bar that stands on the axis starts at the bottom minus
        // its height.
        svg += Bar("wins", x, bottom - wins, 20, wins, WIN_COLOR, level.levelName + " wins", level.wins);
        svg +=
            Bar("losses", x + 22, bottom - losses, 20, losses, LOSS_COLOR, level.levelName + " losses", level.losses);
        // The offset of 21 is the middle of the pair, which is 42 wide.
        svg += Label(x + 21, bottom + 16, std::to_string(level.levelNumber), "middle");
    }
    if (levels.empty()) svg += NoData(width, height);
    svg += Printf(R"(<rect x="%d" y="%d" width="10" height="10" fill="%s"/>)", width - 130, 8, WIN_COLOR) +
           Label(width - 116, 17, "wins") +
           Printf(R"(<rect x="%d" y="%d" width="10" height="10" fill="%s"/>)", width - 70, 8, LOSS_COLOR) +
           Label(width - 56, 17, "losses");
    return svg + Label(left, height - 6, "level number") + "</svg>";
}

// Draws one horizontal bar per stage in the order of the rows, the longest filling the plot width.
// Names end 8 units left of the bars, and the count follows each bar.
std::string StageFunnelChart(const std::vector<StageRow>& stages) {
    const int row = 24, top = 30, left = 190, plotWidth = 420;
    // The minimum of 80 keeps room for the "No data" text when there are no rows. The 60 to the
    // right of the plot are for the count behind a bar of full length.
    const int width = left + plotWidth + 60, height = std::max(80, top + row * static_cast<int>(stages.size()) + 10);
    std::string svg = SvgOpen("stage-funnel", width, height, "Answers per stage");
    svg += Label(10, 18, "Answers per stage");
    int most = 1;
    for (const auto& stage : stages) most = std::max(most, stage.answers);
    for (size_t i = 0; i < stages.size(); ++i) {
        const auto& stage = stages[i];
        const std::string name = stage.levelName + " stage " + std::to_string(stage.stageNumber);
        const double y = top + row * static_cast<double>(i);
        const double w = plotWidth * stage.answers / static_cast<double>(most);
        svg += Label(left - 8, y + 15, name, "end");
        // The bar is 18 high in a row of 24, with 3 free above and below.
        svg += Bar("answers", left, y + 3, w, row - 6, FUNNEL_COLOR, name, stage.answers);
        svg += Label(left + w + 6, y + 15, std::to_string(stage.answers));
    }
    if (stages.empty()) svg += NoData(width, height);
    return svg + "</svg>";
}

// Draws a block of five thin bars per placement, one for each outcome. All blocks share one scale,
// so bars can be compared between placements too.
std::string AdOutcomesChart(const std::vector<PlacementRow>& placements) {
    // A block takes 5 * 9 + 14 = 59 units, so the first starts at y = 44 and the second at 103.
    const int bar = 9, block = 5 * bar + 14, top = 44, left = 230, plotWidth = 360;
    const int width = left + plotWidth + 60;
    const int height = std::max(90, top + block * static_cast<int>(placements.size()) + 10);
    std::string svg = SvgOpen("ad-outcomes", width, height, "Ad outcomes by placement");
    svg += Label(10, 18, "Ad outcomes by placement");
    for (int k = 0; k < 5; ++k)
        svg += Printf(R"(<rect x="%d" y="26" width="10" height="10" fill="%s"/>)", 10 + k * 104, OUTCOME_COLORS[k]) +
               Label(24 + k * 104, 35, OUTCOME_NAMES[k]);
    int most = 1;
    for (const auto& p : placements)
        most = std::max({most, p.available, p.notAvailable, p.started, p.watched, p.clicked});
    for (size_t i = 0; i < placements.size(); ++i) {
        const auto& p = placements[i];
        // Has to stay in the order of OUTCOME_NAMES, since the loop below takes name, color and
        // count by the same index.
        const int counts[] = {p.available, p.notAvailable, p.started, p.watched, p.clicked};
        const double y = top + block * static_cast<double>(i);
        const std::string name = p.placement + " (" + p.adType + ")";
        svg += Label(left - 8, y + 5 * bar / 2.0 + 4, name, "end");
        for (int k = 0; k < 5; ++k) {
            const double w = plotWidth * counts[k] / static_cast<double>(most);
            // One unit less than the step, so that neighbouring bars don't touch.
            svg += Bar("outcome", left, y + k * bar, w, bar - 1, OUTCOME_COLORS[k], name + " " + OUTCOME_NAMES[k],
                       counts[k]);
        }
    }
    if (placements.empty()) svg += NoData(width, height);
    return svg + "</svg>";
}

// --- tables -----------------------------------------------------------------

struct Table {
    std::vector<std::string> header;
    // Each row needs exactly as many cells as the header: Text indexes the rows by header column
    // and the widths by cell.
    std::vector<std::vector<std::string>> rows;

    // Measures first and writes second: a column is as wide as its longest cell, header included,
    // which takes a pass over all the rows before the first line can be written.
    std::string Text() const {
        std::vector<size_t> widths(header.size());
        for (size_t c = 0; c < header.size(); ++c) {
            widths[c] = header[c].size();
            for (const auto& r : rows) widths[c] = std::max(widths[c], r[c].size());
        }
        std::string out;
        auto line = [&](const std::vector<std::string>& cells) {
            for (size_t c = 0; c < cells.size(); ++c) {
                // The width is the largest size in the column, so this subtraction cannot go below
                // zero. In a column headed "wins" the cell "12" gets two spaces of padding after
                // the two that separate the columns.
                const std::string pad(widths[c] - cells[c].size(), ' ');
                out += c == 0 ? cells[c] + pad : "  " + pad + cells[c];  // first column left, numbers right
            }
            out += "\n";
        };
        line(header);
        for (const auto& r : rows) line(r);
        return out;
    }
    // Every header and cell is escaped here, so the builders pass names as they were recorded.
    std::string Html() const {
        std::string out = "<table><thead><tr>";
        for (const auto& h : header) out += "<th>" + Escape(h) + "</th>";
        out += "</tr></thead><tbody>";
        for (const auto& r : rows) {
            out += "<tr>";
            for (const auto& cell : r) out += "<td>" + Escape(cell) + "</td>";
            out += "</tr>";
        }
        return out + "</tbody></table>";
    }
};

// The cells follow the order of the header. Nothing checks this, so a new column has to go into
// both lists at the same place.
Table LevelTable(const std::vector<LevelRow>& levels) {
    Table table{{"level", "number", "starts", "wins", "losses", "win rate", "median time"}, {}};
    for (const auto& l : levels)
        table.rows.push_back({l.levelName, std::to_string(l.levelNumber), std::to_string(l.starts),
                              std::to_string(l.wins), std::to_string(l.losses), Percent(l.WinRate()),
                              Seconds(l.MedianTime())});
    return table;
}

Table StageTable(const std::vector<StageRow>& stages) {
    Table table{{"level", "stage", "answers", "first-try win rate"}, {}};
    for (const auto& s : stages)
        table.rows.push_back(
            {s.levelName, std::to_string(s.stageNumber), std::to_string(s.answers), Percent(s.FirstTryWinRate())});
    return table;
}

Table PlacementTable(const std::vector<PlacementRow>& placements) {
    Table table{{"placement", "ad type", "available", "not available", "started", "watched", "clicked"}, {}};
    for (const auto& p : placements)
        table.rows.push_back({p.placement, p.adType, std::to_string(p.available), std::to_string(p.notAvailable),
                              std::to_string(p.started), std::to_string(p.watched), std::to_string(p.clicked)});
    return table;
}

// Gives, for example, "12 events from 1 session" or "12 events from 3 sessions".
std::string Summary(const AnalyticsReport& report) {
    return std::to_string(report.events) + " events from " + std::to_string(report.sessions) + " session" +
           (report.sessions == 1 ? "" : "s");
}

}  // namespace

// Measured against finished plays with a known result, not against starts: 3 wins and 1 loss give
// 0.75, however many starts there were. Without a win or a loss it is -1.
double LevelRow::WinRate() const {
    return wins + losses == 0 ? -1 : wins / static_cast<double>(wins + losses);
}

// Sorts a copy, so the recorded times keep their order. Of 10, 20, 30 and 40 the middle index is
// 2, and the result is 20 / 2 + 30 / 2 = 25. An odd number of times gives the middle one, and none
// gives -1.
double LevelRow::MedianTime() const {
    if (times.empty()) return -1;
    std::vector<int64_t> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    if (sorted.size() % 2 == 1) return static_cast<double>(sorted[middle]);
    // Halved apart: the sum of two large times does not fit an int64_t.
    return static_cast<double>(sorted[middle - 1]) / 2 + static_cast<double>(sorted[middle]) / 2;
}

// Looks at first attempts alone, so a stage can have answers and still give -1 when none of them
// was marked as a first one.
double StageRow::FirstTryWinRate() const {
    return firstTries == 0 ? -1 : firstTryWins / static_cast<double>(firstTries);
}

// Goes through the events once and adds each to the row of its key, then moves the rows out of the
// maps and sorts them for display.
AnalyticsReport AnalyticsReport::FromEvents(const std::vector<engine::AnalyticsEvent>& events) {
    AnalyticsReport report;
    // Levels are keyed by name alone, stages by level name and stage number, placements by
    // placement and ad type. The level number is not part of a key: it is overwritten by each
    // event, so the last one seen stays.
    std::map<std::string, LevelRow> levels;
    std::map<std::tuple<std::string, int64_t>, StageRow> stages;
    std::map<std::tuple<std::string, std::string>, PlacementRow> placements;
    std::set<std::string> sessions;
    for (const auto& event : events) {
        // Skipped before anything is counted, so these records add neither to the events nor to
        // the sessions.
        if (!event.name.empty() && event.name[0] == '$') continue;  // the SDK's own records
        // Events with names not handled below still count here and in the sessions, though they
        // add to no row.
        ++report.events;
        sessions.insert(event.session);
        const std::string& name = event.name;
        if (name == "level_start" || name == "level_finish") {
            // The first event of a level creates its row with zero counts. Events without a level
            // name share the row of the empty name.
            LevelRow& level = levels[TextParam(event, "level_name")];
            level.levelName = TextParam(event, "level_name");
            level.levelNumber = IntParam(event, "level_number");
            if (name == "level_start") {
                ++level.starts;
                continue;
            }
            const std::string result = TextParam(event, "result");
            // The comparison adds 1 or 0. A result that is neither "win" nor "lose" changes no
            // count, but its time is still kept for the median.
            level.wins += result == "win";
            level.losses += result == "lose";
            level.times.push_back(IntParam(event, "time"));
        } else if (name == "stage_finish") {
            const int64_t stageNumber = IntParam(event, "stage_number");
            StageRow& stage = stages[{TextParam(event, "level_name"), stageNumber}];
            stage.levelName = TextParam(event, "level_name");
            stage.levelNumber = IntParam(event, "level_number");
            stage.stageNumber = stageNumber;
            ++stage.answers;
            // An answer without this parameter reads as 0 and so is not taken for a first try.
            if (IntParam(event, "is_first") == 1) {
                ++stage.firstTries;
                stage.firstTryWins += TextParam(event, "result") == "win";
            }
        } else if (name == "video_ads_available" || name == "video_ads_started" || name == "video_ads_watch") {
            PlacementRow& p = placements[{TextParam(event, "placement"), TextParam(event, "ad_type")}];
            p.placement = TextParam(event, "placement");
            p.adType = TextParam(event, "ad_type");
            const std::string result = TextParam(event, "result");
            if (name == "video_ads_available") {
                // Counted by result, so an event with any other result leaves both counts as they
                // are, though its placement still gets a row.
                p.available += result == "success";
                p.notAvailable += result == "not_available";
            } else if (name == "video_ads_started") {
                // Each start counts whatever its result, unlike the events before and after it.
                ++p.started;
            } else {
                p.watched += result == "watched";
                p.clicked += result == "clicked";
            }
        }
    }
    report.sessions = sessions.size();
    for (auto& [key, row] : levels) report.levels.push_back(std::move(row));
    for (auto& [key, row] : stages) report.stages.push_back(std::move(row));
    for (auto& [key, row] : placements) report.placements.push_back(std::move(row));
    // The rows come out of the map sorted by name, and the stable sort keeps that order among
    // equal numbers: "Attic" and "Cave", both number 2, stay in that order on every run.
    std::stable_sort(report.levels.begin(), report.levels.end(),
                     [](const LevelRow& a, const LevelRow& b) { return a.levelNumber < b.levelNumber; });
    // Orders by level number first and stage number second, so stage 3 of level 1 comes before
    // stage 1 of level 2.
    std::stable_sort(report.stages.begin(), report.stages.end(), [](const StageRow& a, const StageRow& b) {
        return std::tie(a.levelNumber, a.stageNumber) < std::tie(b.levelNumber, b.stageNumber);
    });
    return report;
}

// Tables without rows still print their header line, so all three sections are there even when
// nothing was recorded.
std::string AnalyticsReport::Text() const {
    return Summary(*this) + "\n\nLevels\n" + LevelTable(levels).Text() + "\nStages\n" + StageTable(stages).Text() +
           "\nAd placements\n" + PlacementTable(placements).Text();
}

// Styles and charts are written into the page itself, so the one file is complete and can be moved
// or sent alone.
std::string AnalyticsReport::Html() const {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Fabula analytics</title><style>"
        "body{font-family:sans-serif;margin:2em;color:#1d232b}table{border-collapse:collapse;margin:0.5em 0 1.5em}"
        "th,td{border:1px solid #c5ccd4;padding:0.25em 0.6em;text-align:right}th:first-child,td:first-child"
        "{text-align:left}svg{display:block;margin:0.5em 0 1.5em}</style></head><body>\n";
    html += "<h1>Fabula analytics</h1><p>" + Escape(Summary(*this)) + "</p>\n";
    html += "<h2>Levels</h2>\n" + WinsAndLossesChart(levels) + "\n" + LevelTable(levels).Html() + "\n";
    html += "<h2>Stages</h2>\n" + StageFunnelChart(stages) + "\n" + StageTable(stages).Html() + "\n";
    html += "<h2>Ad placements</h2>\n" + AdOutcomesChart(placements) + "\n" + PlacementTable(placements).Html() + "\n";
    return html + "</body></html>\n";
}

// Writes the report to `out` and complaints to `err`, and returns the exit code: one value for
// wrong arguments, another for a log that is missing or a page that cannot be written.
int RunAnalyticsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage = "usage: fabula-analytics --data DIR [--html FILE]\n";
    std::string data, html;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option at the very end has no value and falls through to the "unexpected argument"
        // branch.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--data" && hasValue) {
            // Steps over the value, so it is not read as an argument itself, even if it looks like
            // an option. When an option is repeated, the last value stays.
            data = args[++i];
        } else if (args[i] == "--html" && hasValue) {
            html = args[++i];
        } else if (args[i] == "--help") {
            // Returns at once, without asking for --data. A wrong argument before it is reported
            // first, since arguments are taken from left to right.
            out << usage;
            return ANALYTICS_EXIT_OK;
        } else {
            err << "fabula-analytics: unexpected argument '" << args[i] << "'\n" << usage;
            return ANALYTICS_EXIT_USAGE;
        }
    }
    // Also catches an empty value given with --data.
    if (data.empty()) {
        err << "fabula-analytics: --data DIR is required\n" << usage;
        return ANALYTICS_EXIT_USAGE;
    }
    // Built from the constants of the analytics code, so the path follows them if they change.
    const std::filesystem::path log =
        std::filesystem::path(data) / engine::AnalyticsSdks::FOLDER / engine::AnalyticsSdks::EVENT_REPORTING_FILE;
    // Checked before reading, so that a wrong folder gives a clear message and not a report full
    // of nothing.
    if (engine::AnalyticsEventLog::FilesOf(log).empty()) {
        err << "fabula-analytics: " << log.string() << ": no event log (has the game run with --data " << data
            << "?)\n";
        return ANALYTICS_EXIT_FAILED;
    }
    const AnalyticsReport report = AnalyticsReport::FromEvents(engine::AnalyticsEventLog::ReadAll(log));
    // Printed before the page is written, so the figures are there even if writing the page fails.
    out << report.Text();
    if (!html.empty()) {
        // Binary mode keeps the line ends as they are, so the page has the same bytes on every
        // platform.
        std::ofstream page(html, std::ios::binary);
        page << report.Html();
        // The flush pushes out what is still buffered. A file that could not be opened and a write
        // that failed both show here, while the destructor would pass over them in silence.
        if (!page.flush()) {
            err << "fabula-analytics: " << html << ": cannot be written\n";
            return ANALYTICS_EXIT_FAILED;
        }
        out << "\nWrote " << html << "\n";
    }
    return ANALYTICS_EXIT_OK;
}

}  // namespace tools
