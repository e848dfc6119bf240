#pragma once
// The analysis engine's one entry point: give it a person's data, settings
// and a recording's beat-to-beat intervals (with optional per-beat artifact
// flags), call analyze, then read the eight result series in fixed units
// and the session values. Every engine failure leaves the facade as
// nuxException (or nuxUserInterruptException for a stop request); the
// result arrays are then empty.
//
// Given values survive analyze (derived ones and results do not); reset
// forgets everything. A result array belongs to the facade and stays valid
// until the next analyze, clearResults, reset or destruction. One thread at
// a time; not copyable.
#include "Analysis/Engine/attributes.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

class nux {
public:
    class nuxException : public std::exception {
    public:
        explicit nuxException(std::string text) : m_text(std::move(text)) {}
        const char* what() const noexcept override { return m_text.c_str(); }

    private:
        std::string m_text;
    };

    // The analysis was stopped on request.
    class nuxUserInterruptException : public nuxException {
    public:
        using nuxException::nuxException;
    };

    nux();
    ~nux();
    nux(const nux&) = delete;
    nux& operator=(const nux&) = delete;

    static const char* version();

    // Forgets every given value and input series.
    void reset();
    // Results and derived values go; given values and inputs stay.
    void clearResults();
    attributes& state() { return *m_state; }

    void setOutputInterval(int seconds);
    void setAge(double years);
    void setHeight(double centimeters);
    void setWeight(double kilograms);
    void setSex(bool isMale);
    void setActivityClass(int activityClass); // 0..7
    void setSmoking(bool smoking);
    void setMaximalHR(double perMinute);      // limited to 30..240
    void setMaximalMET(double met);           // limited to 0.57..27
    void setVitalCapacity(double liters);

    // Beat intervals in milliseconds, one per beat; copied.
    void setIBI(const double* intervals, int count);
    // One flag per beat (1 artifact, 0 good); copied.
    void setArtifacts(const double* flags, int count);

    void analyze();

    // From the personal data; nuxException when they do not suffice.
    double maximalMET();
    double maximalHR();
    double vitalCapacity();
    // Of the last analysis; 0 when not available.
    double maximalVO2InSession();
    double maximalRRInSession();
    double maximalVentilationInSession();
    double totalEnergyConsumption();
    double maximalFatigue();

    // Results in fixed units; null with length 0 when there is none.
    std::unique_ptr<double[]> hrData;          // per minute
    std::int32_t hrLength = 0;
    std::unique_ptr<double[]> rrData;          // per minute
    std::int32_t rrLength = 0;
    std::unique_ptr<double[]> ventilationData; // liters per minute
    std::int32_t ventilationLength = 0;
    std::unique_ptr<double[]> vo2Data;         // ml per kg per minute
    std::int32_t vo2Length = 0;
    std::unique_ptr<double[]> intensityData;   // percent
    std::int32_t intensityLength = 0;
    std::unique_ptr<double[]> kcalData;        // kcal per minute
    std::int32_t kcalLength = 0;
    std::unique_ptr<double[]> fatData;         // percent of the energy
    std::int32_t fatLength = 0;
    std::unique_ptr<double[]> fatigueData;     // ml per kg
    std::int32_t fatigueLength = 0;

private:
    struct resultPair {
        std::unique_ptr<double[]>* data;
        std::int32_t* length;
    };
    std::array<resultPair, 8> resultPairs(); // in field order

    void runAnalysis();
    void reportProgress(double fraction);
    void copyResults();
    void storeSeries(int slot, const double* values, int count, qNames::unitName unit);
    double personalValue(int value, const char* what, bool deriveAfresh, qNames::unitName unit);
    double recordingValue(int value, qNames::unitName unit);

    std::unique_ptr<attributes> m_state;
};
