#pragma once

// The thresholds of background::isBackground, shared by its row kernels.
namespace background {
namespace rules {

inline constexpr int kGreyMaxS = 20;       // snapshot pixel with hardly any colour
inline constexpr int kGreyMarginS = 40;    // how much more colour still counts as that grey
inline constexpr int kDarkMaxL = 20;       // snapshot pixel close to black
inline constexpr int kDarkMarginL = 50;    // how much lighter still counts as that dark
inline constexpr int kBrightMinL = 230;    // snapshot and current pixel both close to white
inline constexpr int kColouredMinL = 31;   // clearly coloured snapshot pixel: lightness band ...
inline constexpr int kColouredMaxL = 219;  // ... and saturation floor
inline constexpr int kColouredMinS = 31;
inline constexpr int kColouredMaxDH = 30;  // hue and saturation tolerances against it
inline constexpr int kColouredMaxDS = 70;
inline constexpr int kUnclearMaxDelta = 50;  // tolerance for both against the in-between pixels

}  // namespace rules
}  // namespace background
