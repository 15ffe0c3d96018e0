#pragma once

// An adaptive low-pass filter for one noisy channel (Casiez, Roussel and
// Vogel, "1 Euro Filter", CHI 2012): the cutoff rises with the filtered speed,
// so a still signal is smoothed hard and a moving one follows with little lag.
namespace smoothing {

struct OneEuroParams {
    double minCutoff;         // Hz, the cutoff of a still signal
    double beta;              // Hz per unit/s: how fast the cutoff rises with speed
    double derivativeCutoff;  // Hz, the cutoff of the speed estimate
    double resetGap;          // s: a longer silence starts the filter afresh
};

class OneEuroFilter {
  public:
    explicit OneEuroFilter(const OneEuroParams& params);

    // Feeds a sample taken at `seconds` and returns the filtered value. The
    // first sample, one after a gap longer than resetGap, and one whose time
    // lies before the previous sample's pass through unchanged and start the
    // filter afresh; a sample at the previous sample's time changes nothing.
    double filter(double value, double seconds);

    // Forgets the history: the next sample passes through.
    void reset() { m_started = false; }

    bool started() const { return m_started; }
    double value() const { return m_value; }
    double speed() const { return m_speed; }
    double raw() const { return m_raw; }    // the last sample fed
    double time() const { return m_time; }  // when it was taken

  private:
    OneEuroParams m_params;
    bool m_started = false;
    double m_value = 0.0;
    double m_raw = 0.0;
    double m_speed = 0.0;  // filtered derivative, units per second
    double m_time = 0.0;
};

// The smoothing factor of a first-order low-pass with cutoff `cutoffHz` over a
// step of `step` seconds, 1 / (1 + tau / step) written as step / (step + tau)
// so that a zero step gives 0 instead of dividing by zero.
double lowPassFactor(double cutoffHz, double step);

}  // namespace smoothing
