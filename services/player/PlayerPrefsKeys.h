#pragma once
// The player's keys in the preference store. Key case is part of the stored
// format ("is_Show_Rate_Dialog", "is_Rate_Game") and must not be "tidied".
namespace services::player {

struct PlayerPrefsKeys {
    static constexpr const char* COINS = "player_coins";
    static constexpr const char* LAST_LEVEL_INDEX = "last_level_index";
    static constexpr const char* LEVEL_COMPLETE_ = "level_complete_";       // + level number
    static constexpr const char* STAGE_PLAY_AMOUNT = "stage_play_amount_";  // + level index + "_" + stage index
    static constexpr const char* IS_FIRST_LAUNCH = "is_first_launch";
    static constexpr const char* SHOW_RATE_US_DATE_TIME = "show_rate_us_date_time";
    static constexpr const char* ADS_RUN_COUNT = "ads_run_count";
    static constexpr const char* IS_SHOW_RATE_DIALOG = "is_Show_Rate_Dialog";
    static constexpr const char* IS_RATE_GAME = "is_Rate_Game";
};

}  // namespace services::player
