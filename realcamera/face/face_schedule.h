#pragma once
// When the face tracker searches the whole frame and when it follows the
// face in its crop, from the frame times the caller gives: following is
// cheap, a whole-frame search is not, so the search runs when there is no
// face (at most kSearchesPerSecondWithoutFace a second), when the crop lost
// it, and at least once every kSearchIntervalMs while following.
namespace face {

// A face that walked in beside the followed one, or a crop that drifted to
// a face-like patch, is found again within this long.
inline constexpr double kSearchIntervalMs = 1000.0;
// With no face in view the search is the whole cost; ten a second still
// finds a face that steps in within a tenth of a second.
inline constexpr double kSearchesPerSecondWithoutFace = 10.0;
inline constexpr double kMinSearchGapMs = 1000.0 / kSearchesPerSecondWithoutFace;

enum class Step { Search, Follow, Wait };

class FaceSchedule {
  public:
    // What to do for a frame at frameMillis, given whether a face is held.
    Step next(double frameMillis, bool haveFace) const;
    // The crop lost the face at frameMillis: may the frame be searched now?
    bool maySearchAfterLoss(double frameMillis) const;
    // A whole-frame search ran on the frame at frameMillis.
    void searched(double frameMillis);
    void reset();

  private:
    bool m_searchedOnce = false;
    double m_lastSearchMs = 0.0;
};

}  // namespace face
