#pragma once
// fabula-analytics: what players did, read from the analytics event logs of
// a data folder (<data>/analytics/appmetrica.jsonl and its rotated files).
//
//   fabula-analytics --data DIR [--html FILE]
//
// Prints per level: starts, wins, losses, win rate, median level time; per
// stage: answers and first-try win rate; per ad placement: available, not
// available, started, watched, clicked. --html also writes one self-contained
// page with the same tables and inline SVG charts (wins and losses per level,
// the stage funnel, ad outcomes by placement).
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/analytics/AnalyticsEvent.h"

namespace tools {

constexpr int ANALYTICS_EXIT_OK = 0;
constexpr int ANALYTICS_EXIT_FAILED = 1;  // no event log, or the page could not be written
constexpr int ANALYTICS_EXIT_USAGE = 2;

struct LevelRow {
    std::string levelName;
    int64_t levelNumber = 0;
    int starts = 0;
    int wins = 0;
    int losses = 0;
    std::vector<int64_t> times;  // of the finishes, in seconds

    // Wins among finishes, 0..1; negative when none finished.
    double WinRate() const;
    // Negative when none finished.
    double MedianTime() const;
};

struct StageRow {
    std::string levelName;
    int64_t levelNumber = 0;
    int64_t stageNumber = 0;
    int answers = 0;
    int firstTries = 0;
    int firstTryWins = 0;

    double FirstTryWinRate() const;  // negative without a first try
};

struct PlacementRow {
    std::string placement;
    std::string adType;
    int available = 0;
    int notAvailable = 0;
    int started = 0;
    int watched = 0;
    int clicked = 0;
};

struct AnalyticsReport {
    size_t events = 0;
    size_t sessions = 0;
    std::vector<LevelRow> levels;          // by level number
    std::vector<StageRow> stages;          // by level number, then stage
    std::vector<PlacementRow> placements;  // by placement, then ad type

    static AnalyticsReport FromEvents(const std::vector<engine::AnalyticsEvent>& events);
    std::string Text() const;
    std::string Html() const;
};

// Runs the command; args are the words after the program name.
int RunAnalyticsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tools
