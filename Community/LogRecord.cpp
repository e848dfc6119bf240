#include "Community/LogRecord.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Community/Latin9.h"
#include "Community/RecordFile.h"
#include "Community/XmlValues.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogEvents.h"
#include "Data/LogManager.h"
#include "Data/ValueEvents.h"
#include "Data/WholeLogFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vaskel::Community {

namespace {

using Training::TrainingLogFields;
using Training::k7LapData;
using Setter = std::function<void(TrainingLogFields&)>;

template <class T>
using Scalar = Storage::TScalarField<T> TrainingLogFields::*;

// HRABOVETIME and HRBELOWTIME beyond fifteen days are no measurement.
const int MaxZoneSeconds = 1296000;
// Temperatures above this are the watches' "no sensor" value.
const int MaxTemperature = 200;
const std::size_t MaxLapText = sizeof(k7LapData::Name) - 1;
// The years a date of the diary can fall in.
const int FirstYear = 1;
const int LastYear = 9999;

// Why a record is not read, or a log not written, in the user's words.
const int NoLogText = 61644;          // "The record holds no log."
const int StartTimeText = 61645;      // "The record's start time \"%s\" is not a date the diary can hold."
const int TooManyLapsText = 61646;    // "The log has more than %d laps, more than the diary keeps."
const int TooManyBeatsText = 61647;   // "The log has a list of more than %d beat intervals, ..."
const int TooManySamplesText = 61648; // "The log has more than %d samples, more than the diary keeps."
const int EmptyBeatText = 61649;      // "The beat intervals of the log hold an empty item."
// A log the diary keeps whole may still be more than one record holds.
const int PackageSamplesText = 61692; // "The log has more than %d samples, more than a package record can hold."
const int PackageLapsText = 61693;    // "The log has more than %d laps, more than a package record can hold."
const int PackageBeatsText = 61694;   // "The log has a list of more than %d beat intervals, more than a package record can hold."
const int ServiceSamplesText = 61695; // "The log has more than %d samples, more than a record sent to Kestrova can hold."
const int ServiceLapsText = 61696;    // "The log has more than %d laps, more than a record sent to Kestrova can hold."
const int ServiceBeatsText = 61697;   // "The log has a list of more than %d beat intervals, more than a record sent to Kestrova can hold."
const int NamedLogText = 61670;       // "The log \"%s\" of %s: %s"
const int NamedUndatedLogText = 61671;  // "The log \"%s\": %s"

// The heart-rate gaps of a log (seconds from its start, the first in the
// gap and the first after it), as "first-end;first-end", ascending and
// apart. Written only for a log that notes gaps, so a record of any other
// log is what it always was; a reader that does not know the key passes it
// by like any other it does not read.
const char* const GapNoteKey = "HRGAPS";
// A title longer than this is cut where a refusal names the log.
const std::size_t NamedTitleBytes = 80;

int YearOf(SwToolkit::TDateTime value)
{
    return SwToolkit::MakeTimeType(value).year;
}

// One header key: how it is written from the log and read back into it.
struct HeaderKey {
    std::string Key;
    std::function<std::string(TrainingLogFields&)> Write;
    std::function<Setter(const TXml& msg)> Read;   // null: written only
};

HeaderKey IntKey(const char* key, Scalar<int> field, int defaultValue = 0)
{
    return {key, [field](TrainingLogFields& f) { return IntText((f.*field).Get()); },
            [key, field, defaultValue](const TXml& msg) -> Setter {
                const int value = ReadInt(msg, key, defaultValue);
                return [field, value](TrainingLogFields& f) { (f.*field).Set() = value; };
            }};
}

// decimals -1: written unrounded.
HeaderKey RealKey(const char* key, Scalar<double> field, int decimals)
{
    return {key,
            [field, decimals](TrainingLogFields& f) {
                return decimals < 0 ? NumberText((f.*field).Get()) : NumberText((f.*field).Get(), decimals);
            },
            [key, field](const TXml& msg) -> Setter {
                const double value = ReadReal(msg, key, 0);
                return [field, value](TrainingLogFields& f) { (f.*field).Set() = value; };
            }};
}

HeaderKey TextKey(const char* key, Scalar<std::string> field, const char* defaultValue)
{
    return {key, [field](TrainingLogFields& f) { return (f.*field).Get(); },
            [key, field, defaultValue](const TXml& msg) -> Setter {
                std::string value = ReadText(msg, key, defaultValue);
                return [field, value](TrainingLogFields& f) { (f.*field).Set() = value; };
            }};
}

// Zone times outside 0 .. fifteen days are written as 0.
HeaderKey ZoneTimeKey(const char* key, Scalar<int> field)
{
    HeaderKey entry = IntKey(key, field);
    entry.Write = [field](TrainingLogFields& f) {
        const int value = (f.*field).Get();
        return IntText(value < 0 || value > MaxZoneSeconds ? 0 : value);
    };
    return entry;
}

HeaderKey WrittenOnly(const char* key, std::function<std::string(TrainingLogFields&)> write)
{
    return {key, std::move(write), nullptr};
}

// The sixty keys (PUBLIC is added by the writer itself) in the order the
// service expects them.
const std::vector<HeaderKey>& HeaderKeys()
{
    static const std::vector<HeaderKey> keys = [] {
        std::vector<HeaderKey> k;
        k.push_back(IntKey("CARPIXID", &TrainingLogFields::CarpixId));
        k.push_back(TextKey("LOGTITLE", &TrainingLogFields::LogName, "No name"));
        k.push_back(TextKey("LOGNOTES", &TrainingLogFields::LogNotes, ""));
        k.push_back(WrittenOnly("STARTTIME", [](TrainingLogFields& f) { return DateTimeText(f.StartTime.Get()); }));
        k.push_back(IntKey("SAMPLEINTERVAL", &TrainingLogFields::StoreInterval, 10));
        k.push_back(RealKey("DURATION", &TrainingLogFields::Duration, 2));
        k.push_back(IntKey("MINALT", &TrainingLogFields::MinAlt));
        k.push_back(IntKey("MAXALT", &TrainingLogFields::MaxAlt));
        k.push_back(IntKey("MINHR", &TrainingLogFields::MinHr));
        k.push_back(IntKey("MAXHR", &TrainingLogFields::MaxHr));
        k.push_back(RealKey("MAXSPEED", &TrainingLogFields::MaxSpeed, -1));
        k.push_back(RealKey("AVGSPEED", &TrainingLogFields::AvgSpeed, 2));
        k.push_back(IntKey("AVGCADENCE", &TrainingLogFields::AvgCadence));
        k.push_back(IntKey("AVGHR", &TrainingLogFields::AvgHr));
        k.push_back(IntKey("MINTEMP", &TrainingLogFields::MinTemp));
        k.push_back(IntKey("MAXTEMP", &TrainingLogFields::MaxTemp));
        k.push_back(IntKey("TOTASC", &TrainingLogFields::Ascent));
        k.push_back(IntKey("TOTDESC", &TrainingLogFields::Descent));
        k.push_back(RealKey("DISTANCE", &TrainingLogFields::Distance, 0));
        k.push_back(RealKey("TRAININGEFFECT", &TrainingLogFields::TrainingEffect, 2));
        k.push_back(IntKey("TOTENERGYCONSUMPTION", &TrainingLogFields::TotalEnergyConsumption));
        k.push_back(IntKey("TOTFATCONSUMPTION", &TrainingLogFields::TotalFatConsumption));
        k.push_back(IntKey("ASCTIME", &TrainingLogFields::AscentSeconds));
        k.push_back(IntKey("DSCTIME", &TrainingLogFields::DescentSeconds));
        k.push_back(ZoneTimeKey("HRABOVETIME", &TrainingLogFields::SecondsAbove));
        k.push_back(ZoneTimeKey("HRBELOWTIME", &TrainingLogFields::SecondsBelow));
        k.push_back(IntKey("HRINTIME", &TrainingLogFields::SecondInside));
        k.push_back(IntKey("MAXVENTILATION", &TrainingLogFields::MaxVentilation));
        k.push_back(IntKey("MAXOXYGENCONSUMPTION", &TrainingLogFields::MaxOxygenConsumption));
        k.push_back(IntKey("MAXBREATHINGFREQUENCY", &TrainingLogFields::MaxBreathingFrequency));
        k.push_back(WrittenOnly("ACTIVITYID", [](TrainingLogFields& f) { return IntText(f.ActivityId.Get()); }));
        k.push_back(IntKey("HRZONE1", &TrainingLogFields::LogPersonalHrZone1));
        k.push_back(IntKey("HRZONE2", &TrainingLogFields::LogPersonalHrZone2));
        k.push_back(IntKey("HRZONE3", &TrainingLogFields::LogPersonalHrZone3));
        k.push_back(IntKey("HRZONE4", &TrainingLogFields::LogPersonalHrZone4));
        k.push_back(IntKey("HRZONE5", &TrainingLogFields::LogPersonalHrZone5));
        // Calendar years both ways, so the age survives a round trip; read by ReadLog.
        k.push_back(WrittenOnly("PERSONAL_YEAROFBIRTH", [](TrainingLogFields& f) {
            return IntText(static_cast<long long>(YearOf(f.StartTime.Get())) - f.LogNxAge.Get());
        }));
        k.push_back(WrittenOnly("PERSONAL_LENGTH", [](TrainingLogFields& f) { return IntText(f.LogNxLength.Get()); }));
        k.push_back(WrittenOnly("PERSONAL_WEIGHT", [](TrainingLogFields& f) { return NumberText(f.LogWeight.Get(), 3); }));
        k.push_back(WrittenOnly("PERSONAL_SMOKING", [](TrainingLogFields& f) { return FlagText(f.LogNxSmoking.Get()); }));
        k.push_back({"PERSONAL_GENDER", [](TrainingLogFields& f) { return FlagText(f.LogNxIsMale.Get()); },
                     [](const TXml& msg) -> Setter {
                         const bool male = ReadBool(msg, "PERSONAL_GENDER", false);
                         return [male](TrainingLogFields& f) { f.LogNxIsMale.Set() = male; };
                     }});
        k.push_back(IntKey("PERSONAL_RESTINGHR", &TrainingLogFields::LogNxRestHr));
        k.push_back(IntKey("PERSONAL_MAXHR", &TrainingLogFields::LogNxMaxHr));
        k.push_back(RealKey("PERSONAL_ACTIVITYCLASS", &TrainingLogFields::LogNxActivityClass, -1));
        k.push_back(IntKey("PERSONAL_MAXBREATHFREQUENCY", &TrainingLogFields::LogNxBreathingFrequence));
        k.push_back(RealKey("PERSONAL_LUNGVOLUME", &TrainingLogFields::LogNxLungVolume, 1));
        k.push_back(IntKey("PERSONAL_MAXVENTILATION", &TrainingLogFields::LogNxMaxVentilation));
        k.push_back(RealKey("PERSONAL_EPOCLEVEL1", &TrainingLogFields::LogPersonalEpocLevel1, 3));
        k.push_back(RealKey("PERSONAL_EPOCLEVEL2", &TrainingLogFields::LogPersonalEpocLevel2, 3));
        k.push_back(RealKey("PERSONAL_EPOCLEVEL3", &TrainingLogFields::LogPersonalEpocLevel3, 3));
        k.push_back(RealKey("PERSONAL_EPOCLEVEL4", &TrainingLogFields::LogPersonalEpocLevel4, 3));
        k.push_back(RealKey("PERSONAL_MAXMET", &TrainingLogFields::LogNxMaxMet, 1));
        k.push_back(RealKey("PEAKEPOC", &TrainingLogFields::PeakEpoc, 3));
        k.push_back(IntKey("HRLIMITHIGH", &TrainingLogFields::HrHighLimit));
        k.push_back(IntKey("HRLIMITLOW", &TrainingLogFields::HrLowLimit));
        k.push_back(IntKey("FEELING", &TrainingLogFields::Feeling, 2));
        k.push_back(IntKey("MOD_RESTHR", &TrainingLogFields::RestingHr));
        k.push_back(RealKey("MOD_WEIGHT", &TrainingLogFields::PersonalWeight, 1));
        k.push_back(IntKey("LOGTYPE", &TrainingLogFields::LogType, 3));
        return k;
    }();
    return keys;
}

// The sample series in the order of a SAMPLE's children.
enum class Form { Integer, Number };
struct SampleSeries {
    const char* Tag;
    Form Kind;
    int Decimals;      // for numbers
    bool HoldsLast;    // repeats its last value once it is shorter than the samples
};

template <class T>
const std::vector<T>& Series(TrainingLogFields& f, Storage::TVectorField<T> TrainingLogFields::*field)
{
    return (f.*field).Get();
}

// One child of a sample, as the record's tree would be written: on a line
// of its own, three levels in. The values are numbers and times, which need
// no escapes and are the same in Latin-9.
void AppendChild(std::string& out, const char* tag, const std::string& value)
{
    // Made whole and added at once: a record holds a line for every value.
    char line[128];
    const std::size_t tagSize = std::strlen(tag);
    const std::size_t size = 6 + 1 + tagSize + 1 + value.size() + 2 + tagSize + 2;
    if (size > sizeof line) {
        out.append("      <").append(tag).append(">").append(value).append("</").append(tag).append(">\n");
        return;
    }
    char* at = line;
    const auto put = [&at](const char* text, std::size_t count) {
        std::memcpy(at, text, count);
        at += count;
    };
    put("      <", 7);
    put(tag, tagSize);
    put(">", 1);
    put(value.data(), value.size());
    put("</", 2);
    put(tag, tagSize);
    put(">\n", 2);
    out.append(line, size);
}

void AppendValue(std::string& out, const char* tag, std::span<const int> series, std::size_t i, bool holdsLast)
{
    if (series.empty() || (i >= series.size() && !holdsLast))
        return;
    AppendChild(out, tag, IntText(series[std::min(i, series.size() - 1)]));
}

void AppendValue(std::string& out, const char* tag, std::span<const double> series, std::size_t i, bool holdsLast,
                 int decimals)
{
    if (series.empty() || (i >= series.size() && !holdsLast))
        return;
    AppendChild(out, tag, NumberText(series[std::min(i, series.size() - 1)], decimals));
}

// The samples as the text of MSG's SAMPLE children: written straight, as the
// reader streams them, since a tree of them takes many times their text.
void AppendSamples(std::string& out, TrainingLogFields& f)
{
    const auto& alt = f.AltitudeSamples.Get();
    const auto& hr = f.HrSamples.Get();
    const auto& vent = f.VentilationSamples.Get();
    const auto& cad = f.CadenceSamples.Get();
    const auto& temp = f.TempSamples.Get();
    const auto& nrg = f.EnergySamples.Get();
    const auto& ds = f.DistanceSamples.Get();
    const auto& hs = f.SpeedSamples.Get();
    const auto& ef = f.EffortSamples.Get();
    const auto& vo2 = f.Vo2Samples.Get();
    const auto& fom = f.RespirationSamples.Get();
    const std::size_t count = std::max({alt.size(), hr.size(), vent.size(), cad.size(), temp.size(), nrg.size(),
                                        ds.size(), hs.size(), ef.size(), vo2.size(), fom.size()});
    const SwToolkit::TDateTime start = f.StartTime.Get();
    const int interval = f.StoreInterval.Get();
    const std::size_t begin = out.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Room for all, by the first: the text is tens of megabytes at most,
        // and grown step by step it is copied and faulted in again each time.
        if (i == 1)
            out.reserve(out.capacity() + (out.size() - begin) * (count - 1));
        const double elapsed = static_cast<double>(i) * interval;
        out += "    <SAMPLE>\n";
        AppendChild(out, "TM", DateTimeText(start + SwToolkit::SecToTime(elapsed)));
        AppendValue(out, "ALT", alt, i, true);
        AppendValue(out, "HR", hr, i, false);
        AppendValue(out, "VENT", vent, i, false);
        AppendValue(out, "CAD", cad, i, false);
        AppendValue(out, "TEMP", temp, i, false);
        AppendValue(out, "NRG", nrg, i, false, 2);
        AppendValue(out, "DS", ds, i, true, 0);
        AppendValue(out, "HS", hs, i, true, 3);
        AppendValue(out, "EF", ef, i, false, 3);
        AppendValue(out, "VO2", vo2, i, false);
        AppendChild(out, "ST", NumberText(elapsed));
        AppendValue(out, "FOM", fom, i, false);
        out += "    </SAMPLE>\n";
    }
}

void AppendLaps(TXml& msg, TrainingLogFields& f)
{
    for (const k7LapData& lap : f.Laps.Get()) {
        TXml element = msg.NewChild("LAP", "");
        element.NewChild("L_NT", std::string(lap.Name, strnlen(lap.Name, sizeof lap.Name)));
        element.NewChild("L_ALT", IntText(lap.Altitude));
        element.NewChild("L_DS", IntText(lap.Distance));
        element.NewChild("L_AS", NumberText(lap.Speed, 3));
        element.NewChild("L_HR", IntText(lap.HR));
        element.NewChild("L_HRAVG", IntText(lap.AvgHR));
        element.NewChild("L_SD", IntText(lap.SplitDistance));
        element.NewChild("L_SS", NumberText(lap.SplitSpeed, 3));
        element.NewChild("L_ST", NumberText(lap.SplitTime, 3));
        element.NewChild("L_SP", NumberText(lap.LapTime, 3));
        element.NewChild("L_ASC", IntText(lap.Ascent));
        element.NewChild("L_DESC", IntText(lap.Descent));
    }
}

void AppendBeats(TXml& msg, const char* tag, const char* listTag, std::span<const double> beats)
{
    if (beats.empty())
        return;
    std::string text;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (i)
            text += ';';
        text += NumberText(beats[i]);
    }
    msg.NewChild(tag, "").NewChild(listTag, text);
}

// The lap text in at most 511 bytes, never cutting a character in two.
void CopyLapText(const std::string& text, char (&name)[512])
{
    std::size_t length = std::min(text.size(), MaxLapText);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
}

k7LapData ReadLap(const TXml& element)
{
    k7LapData lap;
    CopyLapText(ReadText(element, "L_NT", ""), lap.Name);
    lap.Altitude = ReadInt(element, "L_ALT", 0);
    lap.Distance = ReadInt(element, "L_DS", 0);
    lap.Speed = ReadReal(element, "L_AS", 0);
    lap.HR = ReadInt(element, "L_HR", 0);
    lap.AvgHR = ReadInt(element, "L_HRAVG", 0);
    lap.SplitDistance = ReadInt(element, "L_SD", 0);
    lap.SplitSpeed = ReadReal(element, "L_SS", 0);
    lap.SplitTime = ReadReal(element, "L_ST", 0);
    lap.LapTime = ReadReal(element, "L_SP", 0);
    lap.Ascent = ReadInt(element, "L_ASC", 0);
    lap.Descent = ReadInt(element, "L_DESC", 0);
    return lap;
}

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// The items of a beat list, each handed to `visit` (which answers whether to
// go on): an item ends at ';' or at blanks and control characters, an item
// in double quotes runs to the closing quote ("" inside is one quote). An
// empty item (two ';' in a row, a ';' first or last, "") is no beat: false.
template <class Visit>
bool ForEachBeatItem(const std::string& text, Visit&& visit)
{
    std::size_t p = 0;
    const std::size_t n = text.size();
    const auto skipBlanks = [&] {
        while (p < n && IsBlank(text[p]))
            ++p;
    };
    std::string item;
    skipBlanks();
    while (p < n) {
        item.clear();
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const std::size_t begin = p;
            while (p < n && !IsBlank(text[p]) && text[p] != ';')
                ++p;
            item.assign(text, begin, p - begin);
        }
        if (item.empty())
            return false;
        if (!visit(item))
            return true;
        skipBlanks();
        if (p < n && text[p] == ';') {
            ++p;
            skipBlanks();
            if (p == n)
                return false;
        }
    }
    return true;
}

// Why the beat list cannot be read (empty items, more than a list holds);
// empty when it can. Counted before anything is built.
std::string BeatListRefusal(const std::string& text)
{
    std::size_t count = 0;
    if (!ForEachBeatItem(text, [&count](const std::string&) { return ++count <= MaxRecordBeats; }))
        return SwToolkit::FormatResString(EmptyBeatText);
    if (count > MaxRecordBeats)
        return SwToolkit::FormatResString(TooManyBeatsText, static_cast<int>(MaxRecordBeats));
    return {};
}

// Every item of a list BeatListRefusal let pass, read as a number.
std::vector<double> SplitBeats(const std::string& text)
{
    std::size_t count = 0;
    ForEachBeatItem(text, [&count](const std::string&) { return ++count, true; });
    std::vector<double> values;
    values.reserve(count);
    ForEachBeatItem(text, [&values](const std::string& item) {
        values.push_back(ReadNumberText(item));
        return true;
    });
    return values;
}

std::string GapNoteText(const Training::HeartRateGaps& gaps)
{
    std::string text;
    for (const Training::HeartRateGap& gap : gaps) {
        if (!text.empty())
            text += ';';
        text += IntText(gap.first) + "-" + IntText(gap.end);
    }
    return text;
}

// A whole number of decimal digits alone, within int.
std::optional<int> GapSecond(std::string_view text)
{
    int value = 0;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The gaps the note names, when every one lies inside the log's first
// `span` seconds, ends after it starts and starts at or after the end of
// the one before; none when the note is missing or any part of it is
// damaged: a gap in the wrong place would hide beats that were heard.
Training::HeartRateGaps ReadGapNote(const TXml& msg, double span)
{
    const std::string text = ReadText(msg, GapNoteKey, "");
    Training::HeartRateGaps gaps;
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t stop = std::min(text.find(';', p), text.size());
        const std::string_view item = std::string_view(text).substr(p, stop - p);
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos)
            return {};
        const std::optional<int> first = GapSecond(item.substr(0, dash));
        const std::optional<int> end = GapSecond(item.substr(dash + 1));
        if (!first || !end || *end <= *first || *end > span || (!gaps.empty() && *first < gaps.back().end))
            return {};
        gaps.push_back({*first, *end});
        p = stop + 1;
        if (stop + 1 == text.size())
            return {};  // a ';' last: an empty item
    }
    return gaps;
}

// How long the log runs, in seconds, for its gap note: what its samples
// cover, or for a log of beats alone, what its beats cover. The duration the
// record states is not asked: a gap past the last sample would hide nothing
// that was heard and only make the note say what the log does not hold.
double LogSpan(const TXml& msg, std::size_t samples, const std::vector<double>& ibi,
               const std::vector<double>& corrected)
{
    if (samples > 0)
        return static_cast<double>(samples) * std::max(ReadInt(msg, "SAMPLEINTERVAL", 10), 0);
    double beats = 0;
    for (const std::vector<double>* list : {&ibi, &corrected}) {
        double sum = 0;
        for (double interval : *list)
            sum += interval;
        beats = std::max(beats, sum / 1000.0);
    }
    return std::isfinite(beats) ? std::ceil(beats) : 0.0;
}

} // namespace

// Everything of a received record, read before anything is stored.
struct ReceivedLog {
    // One sample channel: its values (a sample without the channel's child
    // gives 0) once any sample held it. A channel no sample held stays
    // absent from the stored log, as it was in the log the record was
    // written from, and is not written into a record again.
    template <class T>
    struct Channel {
        std::vector<T> Values;
        bool Held = false;

        // The sample `index` of `count`.
        void Add(const TXml& sample, const char* tag, std::size_t index, std::size_t count)
        {
            if (!Held) {
                if (!sample.FindChild(tag))
                    return;
                Held = true;
                Values.reserve(count);
                Values.resize(index, 0);
            }
            if constexpr (std::is_same_v<T, int>)
                Values.push_back(ReadInt(sample, tag, 0));
            else
                Values.push_back(ReadReal(sample, tag, 0));
        }
    };

    std::string Title;
    SwToolkit::TDateTime Start = 0;
    std::string AthleteName;
    std::vector<Setter> Keys;
    Channel<int> Alt, Hr, Vent, Vo2, Cad, Temp, Fom;
    Channel<double> Ef, Nrg, Hs, Ds;
    std::vector<k7LapData> Laps;
    std::vector<double> Ibi, Corrected;
    Training::HeartRateGaps Gaps;

    // The samples to come.
    void Expect(std::size_t samples) { m_count = samples; }

    void AddSample(const TXml& sample)
    {
        Alt.Add(sample, "ALT", m_index, m_count);
        Hr.Add(sample, "HR", m_index, m_count);
        Vent.Add(sample, "VENT", m_index, m_count);
        Vo2.Add(sample, "VO2", m_index, m_count);
        Cad.Add(sample, "CAD", m_index, m_count);
        Temp.Add(sample, "TEMP", m_index, m_count);
        Fom.Add(sample, "FOM", m_index, m_count);
        Ef.Add(sample, "EF", m_index, m_count);
        Nrg.Add(sample, "NRG", m_index, m_count);
        Hs.Add(sample, "HS", m_index, m_count);
        Ds.Add(sample, "DS", m_index, m_count);
        ++m_index;
    }

private:
    std::size_t m_index = 0;
    std::size_t m_count = 0;
};

namespace {

// The reason with the log it refuses, by the title and start its record
// gives them, so that the user can tell which log it was (the start left
// out where the reason names it).
std::string NamedRefusal(const TXml& msg, const std::string& reason, bool withStart = true)
{
    // Cut short on a character boundary: a hostile record's title may be megabytes.
    const auto shortened = [](const std::string& text) {
        std::string valid = ValidUtf8(text);
        if (valid.size() <= NamedTitleBytes)
            return valid;
        std::size_t length = NamedTitleBytes;
        while (length > 0 && (static_cast<unsigned char>(valid[length]) & 0xC0) == 0x80)
            --length;
        return valid.substr(0, length) + "...";
    };
    const std::string title = shortened(ReadText(msg, "LOGTITLE", "No name"));
    const std::string start = withStart ? shortened(ReadText(msg, "STARTTIME", "")) : std::string();
    return start.empty() ? SwToolkit::FormatResString(NamedUndatedLogText, title.c_str(), reason.c_str())
                         : SwToolkit::FormatResString(NamedLogText, title.c_str(), start.c_str(), reason.c_str());
}

// Why the record is not read as a log, in the user's words and naming the
// log; empty when it is. Everything is counted here, before anything of the record is built.
std::string RecordRefusal(const std::optional<TXml>& msg, bool named, SwToolkit::TDateTime& start,
                          std::size_t& samples, std::vector<TXml>& sampleElements, std::vector<TXml>& laps)
{
    const auto NamedRefusal = [named](const TXml& body, const std::string& reason, bool withStart = true) {
        return named ? Community::NamedRefusal(body, reason, withStart) : reason;
    };
    if (!msg)
        return SwToolkit::FormatResString(NoLogText);
    // A start time that is missing is the time of the import; one that is
    // there but no date the diary holds would make a log nobody can place.
    const std::string startText = ReadText(*msg, "STARTTIME", "");
    if (startText.empty()) {
        start = NowDateTime();
    } else {
        const std::optional<SwToolkit::TDateTime> read = DateTimeFromText(startText);
        if (!read)
            return NamedRefusal(*msg, SwToolkit::FormatResString(StartTimeText, startText.c_str()), false);
        start = *read;
    }
    sampleElements = msg->SearchAllForTag("SAMPLE");
    samples = msg->StreamedCount() + sampleElements.size();
    if (samples > TXmlLimits().MaxStreamed)
        return NamedRefusal(*msg, SwToolkit::FormatResString(TooManySamplesText, static_cast<int>(TXmlLimits().MaxStreamed)));
    laps = msg->SearchAllForTag("LAP");
    if (laps.size() > MaxRecordLaps)
        return NamedRefusal(*msg, SwToolkit::FormatResString(TooManyLapsText, static_cast<int>(MaxRecordLaps)));
    for (const char* list : {"IBI", "CORRECTED"})
        if (const std::optional<TXml> beats = msg->FindChild(list)) {
            std::string refusal = BeatListRefusal(ReadText(*beats, std::string(list) + "_DT", ""));
            if (!refusal.empty())
                return NamedRefusal(*msg, refusal);
        }
    return {};
}

ReceivedLog ReadRecord(const TXml& msg, SwToolkit::TDateTime start, std::size_t samples,
                       const std::vector<TXml>& sampleElements, const std::vector<TXml>& laps)
{
    ReceivedLog log;
    log.Title = ReadText(msg, "LOGTITLE", "No name");
    log.Start = start;

    for (const HeaderKey& key : HeaderKeys())
        if (key.Read)
            log.Keys.push_back(key.Read(msg));
    // A record without a year of birth gives age 0, not the start year.
    // A year the calendar cannot hold is a bad field, read as none.
    const std::optional<int> birth = ReadCheckedInt(msg, "PERSONAL_YEAROFBIRTH", FirstYear, LastYear);
    const int age = birth ? YearOf(log.Start) - *birth : 0;
    log.Keys.push_back([age](TrainingLogFields& f) { f.LogNxAge.Set() = age; });

    // The samples of a record read from text are streamed, one at a time;
    // those of a record built in memory are elements. A read record's
    // samples come first either way: they are the MSG's own children.
    log.Expect(samples);
    msg.ForEachStreamed([&log](const TXml& sample) { log.AddSample(sample); });
    for (const TXml& sample : sampleElements)
        log.AddSample(sample);
    log.Laps.reserve(laps.size());
    for (const TXml& lap : laps)
        log.Laps.push_back(ReadLap(lap));
    if (const std::optional<TXml> ibi = msg.FindChild("IBI"))
        log.Ibi = SplitBeats(ReadText(*ibi, "IBI_DT", ""));
    if (const std::optional<TXml> corrected = msg.FindChild("CORRECTED"))
        log.Corrected = SplitBeats(ReadText(*corrected, "CORRECTED_DT", ""));
    log.Gaps = ReadGapNote(msg, LogSpan(msg, samples, log.Ibi, log.Corrected));
    return log;
}

void Fill(ReceivedLog& received, Training::TrainingLog& log, int id, int ownerId)
{
    TrainingLogFields& f = log.GetFields();
    f.LogFileName.Set() = "Log" + std::to_string(id) + ".dat";
    f.LogName.Set() = received.Title;
    f.LogId.Set() = id;
    f.AthleteId.Set() = ownerId;
    f.AthleteName.Set() = received.AthleteName;
    f.StartTime.Set() = received.Start;
    for (const Setter& set : received.Keys)
        set(f);
    f.ActivityId.Set() = 0;
    f.LogAnalyzed.Set() = true;
    if (f.MinTemp.Get() > MaxTemperature)
        f.MinTemp.Set() = 0;
    if (f.MaxTemp.Get() > MaxTemperature)
        f.MaxTemp.Set() = 0;
    f.AltitudeSamples.Set() = std::move(received.Alt.Values);
    f.HrSamples.Set() = std::move(received.Hr.Values);
    f.VentilationSamples.Set() = std::move(received.Vent.Values);
    f.Vo2Samples.Set() = std::move(received.Vo2.Values);
    f.CadenceSamples.Set() = std::move(received.Cad.Values);
    f.TempSamples.Set() = std::move(received.Temp.Values);
    f.RespirationSamples.Set() = std::move(received.Fom.Values);
    f.EffortSamples.Set() = std::move(received.Ef.Values);
    f.EnergySamples.Set() = std::move(received.Nrg.Values);
    f.SpeedSamples.Set() = std::move(received.Hs.Values);
    f.DistanceSamples.Set() = std::move(received.Ds.Values);
    if (!received.Ibi.empty())
        f.IbiSamples.Set() = std::move(received.Ibi);
    if (!received.Corrected.empty())
        f.CorrectedSamples.Set() = std::move(received.Corrected);
    f.Laps.Set() = std::move(received.Laps);
    if (!received.Gaps.empty())
        Training::WriteHeartRateGaps(log, received.Gaps);
}

// Why the reader would refuse the record of the log, by its counts alone;
// empty when they are within the reader's bounds. The log itself is kept
// whole: it is the record (of a package, or sent) that cannot hold it.
std::string WriteRefusal(TrainingLogFields& f, bool forService)
{
    const std::size_t samples = std::max({f.AltitudeSamples.Get().size(), f.HrSamples.Get().size(),
                                          f.VentilationSamples.Get().size(), f.CadenceSamples.Get().size(),
                                          f.TempSamples.Get().size(), f.EnergySamples.Get().size(),
                                          f.DistanceSamples.Get().size(), f.SpeedSamples.Get().size(),
                                          f.EffortSamples.Get().size(), f.Vo2Samples.Get().size(),
                                          f.RespirationSamples.Get().size()});
    if (samples > TXmlLimits().MaxStreamed)
        return SwToolkit::FormatResString(forService ? ServiceSamplesText : PackageSamplesText,
                                          static_cast<int>(TXmlLimits().MaxStreamed));
    if (f.Laps.Get().size() > MaxRecordLaps)
        return SwToolkit::FormatResString(forService ? ServiceLapsText : PackageLapsText,
                                          static_cast<int>(MaxRecordLaps));
    if (f.IbiSamples.Get().size() > MaxRecordBeats || f.CorrectedSamples.Get().size() > MaxRecordBeats)
        return SwToolkit::FormatResString(forService ? ServiceBeatsText : PackageBeatsText,
                                          static_cast<int>(MaxRecordBeats));
    return {};
}

} // namespace

bool WriteLog(Training::LogManager& logs, const std::string& fileName, int logId, const std::string& userName, const std::string& password,
              const std::string& messageName, bool forService, bool isPublic, std::string* refusal)
{
    std::shared_ptr<Training::TrainingLog> log = logs.GetLog(logId);
    std::error_code error;
    if (!log || !std::filesystem::is_regular_file(log->GetFileName(), error)) {
        RemoveRecordFile(fileName);
        return false;
    }
    auto lock = log->Lock();
    TrainingLogFields& f = log->GetFields();
    // Counted first: a log far beyond the reader is refused without its text.
    const std::string beyond = WriteRefusal(f, forService);
    if (!beyond.empty()) {
        RemoveRecordFile(fileName);
        if (refusal)
            *refusal = beyond;
        return false;
    }

    TXml msg;
    msg.SetTag("MSG");
    for (const HeaderKey& key : HeaderKeys()) {
        if (key.Key == "LOGTYPE" && forService)
            msg.NewChild("PUBLIC", isPublic ? "YES" : "NO");
        msg.NewChild(key.Key, key.Write(f));
    }
    if (const std::string gaps = GapNoteText(Training::ReadHeartRateGaps(*log)); !gaps.empty())
        msg.NewChild(GapNoteKey, gaps);
    msg.NewChild(StreamedPlace, "");
    AppendLaps(msg, f);
    AppendBeats(msg, "IBI", "IBI_DT", f.IbiSamples.Get());
    AppendBeats(msg, "CORRECTED", "CORRECTED_DT", f.CorrectedSamples.Get());
    return SaveRecord(fileName, RecordHeader(messageName, userName, password, forService), std::move(msg),
                      [&f](std::string& out) { AppendSamples(out, f); }, refusal);
}

std::shared_ptr<ReceivedLog> ReadLogRecord(const TXml& document, std::string& refusal, bool named)
{
    const std::optional<TXml> msg = document.FindChild("MSG");
    SwToolkit::TDateTime start = 0;
    std::size_t samples = 0;
    std::vector<TXml> sampleElements, laps;
    refusal = RecordRefusal(msg, named, start, samples, sampleElements, laps);
    if (!refusal.empty())
        return nullptr;
    return std::make_shared<ReceivedLog>(ReadRecord(*msg, start, samples, sampleElements, laps));
}

int StoreLog(ReceivedLog& received, int parentId, int ownerId, int itemType)
{
    // The owner's name is the data module's, asked here on its thread.
    ValueEvents::GetUserNameEvent nameRequest(ValueEvents::GetUserNameA{ownerId, &received.AthleteName});
    ValueEvents::GetUserNameEvent::Publisher().Notify(nameRequest);
    int newId = -1;
    ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
        &newId, itemType, parentId, received.Title, received.Start,
        [&received, ownerId](Training::TrainingLog& log, int id) { Fill(received, log, id, ownerId); },
        true});
    ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
    return newId;
}

struct PendingStore {
    std::shared_ptr<ReceivedLog> Received;
    int ParentId = -1;
    int OwnerId = -1;
    int ItemType = -1;
    std::string Title;
    SwToolkit::TDateTime Start = 0;
    int Id = -1;
    std::string File;
    std::unique_ptr<Training::TrainingLog> Log;
    bool Stored = false;

    ~PendingStore()
    {
        if (Stored || File.empty())
            return;
        if (Log) {
            auto lock = Log->Lock();
            Log->Discard();
        }
        std::error_code ignored;
        std::filesystem::remove(File, ignored);
    }
};

std::shared_ptr<PendingStore> ReserveStore(std::shared_ptr<ReceivedLog> received, int parentId, int ownerId,
                                           int itemType, Training::TPendingLogFiles& note)
{
    auto store = std::make_shared<PendingStore>();
    store->Received = std::move(received);
    store->ParentId = parentId;
    store->OwnerId = ownerId;
    store->ItemType = itemType;
    store->Title = store->Received->Title;
    store->Start = store->Received->Start;
    ValueEvents::GetUserNameEvent nameRequest(ValueEvents::GetUserNameA{ownerId, &store->Received->AthleteName});
    ValueEvents::GetUserNameEvent::Publisher().Notify(nameRequest);
    ValueEvents::ReserveWholeLogEvent reserve(ValueEvents::ReserveWholeLog{&store->Id, &store->File, &note});
    ValueEvents::ReserveWholeLogEvent::Publisher().Notify(reserve);
    if (store->Id <= 0)
        throw std::runtime_error("the diary's database is not open");
    return store;
}

void WriteStore(PendingStore& store)
{
    ReceivedLog& received = *store.Received;
    const int ownerId = store.OwnerId;
    store.Log = Training::WriteWholeLogFile(store.File, store.Id, [&received, ownerId](Training::TrainingLog& log, int id) {
        Fill(received, log, id, ownerId);
    });
    // Its series are the log's now.
    store.Received.reset();
}

int FinishStore(PendingStore& store)
{
    if (!store.Log)
        throw std::logic_error("FinishStore before WriteStore");
    ValueEvents::InsertWrittenLogEvent insert(ValueEvents::InsertWrittenLog{
        store.Id, store.Log.get(), store.ItemType, store.ParentId, store.Title, store.Start, true});
    ValueEvents::InsertWrittenLogEvent::Publisher().Notify(insert);
    store.Stored = true;
    return store.Id;
}

int ReadLog(const TXml& document, int parentId, int ownerId, int itemType, std::string* refusal)
{
    std::string reason;
    const std::shared_ptr<ReceivedLog> received = ReadLogRecord(document, reason, true);
    if (refusal)
        *refusal = reason;
    return received ? StoreLog(*received, parentId, ownerId, itemType) : -1;
}

} // namespace Vaskel::Community
