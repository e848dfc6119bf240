#pragma once
// The engine's table of 88 numbered scalar values: settings, the athlete's
// personal data and maxima, and the results of one analysed recording. A
// value nobody has set is produced on first request by the fixed rule of its
// number: a constant default, a formula over other values (produced on demand
// in turn), or a valueException naming the missing input. Values are kept in
// the base unit of their physical type.
//
// Also the physiological limit table and clampToLimits.
//
// One table per analysis state, used by one thread at a time, no locking.
// Numbers outside 0..87 throw std::out_of_range before any rule runs. Copyable.
#include <array>
#include <bitset>

#include "Analysis/Dataflow/qScalar.h"

class nuxValues {
public:
    static constexpr int count = 88;

    // The value numbers, named as the value name table names them.
    enum valueNumber : int {
        NUX_version, sampling_frequency, FFT_interval, inner_interval, output_interval, output_length,
        output_desampling_switch, resampling_switch, artifact_correction_switch, HR_instead_of_IBI_input_switch,
        FIR_filter_length, verbose, execution_chunk_size, HR_max_averaging_window, HR_max_artifact_threshold,
        HR_min_averaging_window, HR_min_artifact_threshold, ibi_averaging_window, RR_averaging_window,
        SFT_window_length, sft_accuracy, spectrum_width, breath_frequency_lower_limit, breath_frequency_upper_limit,
        breath_lf_and_hf_limit, lf_lower_limit, hf_upper_limit, recovery_threshold, artifact_threshold,
        resampled_IBI_length, begin_of_output,
        age, height, weight, sex, activity, smoking, maximal_hr, minimal_hr, maximal_rr, minimal_rr,
        maximal_ventilation, minimal_ventilation, vital_capacity, maximal_pvc, minimal_pvc, maximal_tidal_volume,
        minimal_tidal_volume, maximal_MET, basal_vo2, basal_kcal,
        maximal_hr_in_this_session, minimal_hr_in_this_session, average_hr_in_this_session,
        maximal_rr_in_this_session, minimal_rr_in_this_session, average_rr_in_this_session,
        maximal_ventilation_in_this_session, minimal_ventilation_in_this_session,
        average_ventilation_in_this_session, maximal_vo2_in_this_session, minimal_vo2_in_this_session,
        average_vo2_in_this_session, maximal_energy_consumption, minimal_energy_consumption,
        total_energy_consumption, maximal_workload, minimal_workload, total_workload, maximal_fat_usage,
        fat_usage_in_kcal, fat_usage_in_grams, maximal_fatigue, maximal_recovery_requirement, hr_at_max_energy,
        hr_at_max_fat, soft_minimal_hr_in_this_session, soft_maximal_hr_in_this_session, IBI_rmssd, IBI_std,
        IBI_mean, light_duration, moderate_duration, hard_duration, very_hard_duration,
        low_energy_usage_prediction, moderate_energy_usage_prediction, intensive_energy_usage_prediction,
    };

    // The 88 value names in number order.
    static const std::array<const char*, count> names;

    // The stored value, derived by its rule when not yet known. The caller may
    // change the scalar in place (running maxima, sums). Rule failures throw
    // valueException or the quantity type error; the chain is then clean
    // again and a later request evaluates the rules anew.
    qScalar& get(int n);
    // Stores value in unit; givenMark 1 marks it as a user setting. A set
    // without the mark keeps a given bit already set.
    qScalar& set(int n, double value, qNames::unitName unit, int givenMark = 0);
    qScalar& set(int n, const qScalar& value, int givenMark = 0);
    // Clears the known and given bits; the next get derives the value again.
    // Answers whether it was known.
    bool forget(int n);
    // Every value that was not given is derived afresh on its next request.
    void keepGivenOnly();

    bool isKnown(int n) const { return known.test(static_cast<std::size_t>(n)); }
    bool isGiven(int n) const { return given.test(static_cast<std::size_t>(n)); }

private:
    void derive(int n);
    double in(int n, qNames::unitName unit);
    void store(int n, const qScalar& value) { set(n, value, 0); }
    void storeClamped(int n, const qScalar& value, int row);

    void deriveOutputInterval();
    void deriveMaximalRr();
    void deriveMaximalVentilation();
    void deriveVitalCapacity();
    void deriveMaximalTidalVolume();
    double absoluteMaximalVo2();  // maximal MET times weight, in literpermin

    std::bitset<count> known;
    std::bitset<count> given;
    std::bitset<count> inProgress;
    std::array<qScalar, count> values;
};

// One row of the physiological limit table.
struct valueLimit {
    double maximum;
    qNames::unitName maximumUnit;
    double minimum;
    qNames::unitName minimumUnit;
};

// Rows: 0 heart rate, 1 respiration rate, 2 oxygen uptake, 3 ventilation,
// 4 tidal volume, 5 fraction of vital capacity, 6 maximal MET, 7..9 network
// pieces, 10 none (fails with the quantity type error).
extern const std::array<valueLimit, 11> valueLimits;

// x limited to a row of valueLimits. x must have the row's physical type,
// else the quantity type error; a row outside 0..10 throws std::out_of_range.
qScalar clampToLimits(const qScalar& x, int row);
