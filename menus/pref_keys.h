#pragma once
// Every key the game keeps in the preference store, with its type. Records survive restarts;
// the bar widths are only a channel between two scripts of one scene.

namespace valdora::prefkeys {

inline constexpr const char* FastesttimeV2 = "FastesttimeV2";              // float: last finish, ice level 1
inline constexpr const char* FastesttimeV22 = "FastesttimeV22";            // float: last finish, ice level 2
inline constexpr const char* HighScore1 = "HighScore1";                    // float: best finish, ice level 1
inline constexpr const char* HighScore11 = "HighScore11";                  // float: best finish, ice level 2
inline constexpr const char* MostLivesSaved = "MostLivesSaved";            // float: last won rescue's clock
inline constexpr const char* LifeRescued = "LifeRescued";                  // float: lifeboats of that rescue
inline constexpr const char* HighScore1passenger = "HighScore1passenger";  // float: best rescue, as shown
inline constexpr const char* ICE = "ICE";                                  // float: ice fields this challenge run
inline constexpr const char* HighScore111 = "HighScore111";                // float: most ice fields in one run
inline constexpr const char* PlayerName = "Player name";                   // string: current player
inline constexpr const char* Winner = "Winner";                            // string: name to credit next
inline constexpr const char* Winner1 = "Winner1";                          // string: holder of the latest record
inline constexpr const char* NameStay = "NameStay";                        // string: name when the screen opened
inline constexpr const char* LifeJacket = "LifeJacket";                    // int: 10 = award earned
inline constexpr const char* extrafuel = "extrafuel";                      // int: non-zero = no fuel use
inline constexpr const char* playerhealth = "playerhealth";                // float: health bar width 0..94
inline constexpr const char* playerarmor = "playerarmor";                  // float: armour bar width 0..94
inline constexpr const char* playerfuel = "playerfuel";                    // float: fuel bar width

}  // namespace valdora::prefkeys
