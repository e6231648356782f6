#pragma once
// Pictures of the championship screen and the sit-and-go dialogs. The art
// provider draws the medals and the backdrop by these names.
namespace tour_textures {

// Medals of places 1-3 in the live rank list.
inline constexpr const char* RANK_01 = "single_imgs/championship/tour_medal_live_1.png";
inline constexpr const char* RANK_02 = "single_imgs/championship/tour_medal_live_2.png";
inline constexpr const char* RANK_03 = "single_imgs/championship/tour_medal_live_3.png";
// Medals of places 1-3 once the championship is over.
inline constexpr const char* SNG_1ST = "single_imgs/championship/tour_medal_over_1.png";
inline constexpr const char* SNG_2ND = "single_imgs/championship/tour_medal_over_2.png";
inline constexpr const char* SNG_3RD = "single_imgs/championship/tour_medal_over_3.png";
// The sit-and-go result's medal: places 1, 2, 3, and any other place.
inline constexpr const char* SNG_RESULT_1ST = "single_imgs/sng/tour_result_medal_1.png";
inline constexpr const char* SNG_RESULT_2ND = "single_imgs/sng/tour_result_medal_2.png";
inline constexpr const char* SNG_RESULT_3RD = "single_imgs/sng/tour_result_medal_3.png";
inline constexpr const char* SNG_RESULT_4TH = "single_imgs/sng/tour_result_medal_4.png";
// The championship screen's backdrop.
inline constexpr const char* TOUR_BG = "single_imgs/championship/tour_bg.png";

}  // namespace tour_textures
