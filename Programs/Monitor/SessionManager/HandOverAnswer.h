#pragma once
// HandOverAnswer: what the diary wrote about each log of a hand-over
// ("Monitor_Logs_Answer.txt" beside the transfer file): one line per log,
// "<state>\t<reason>\t<path>\t<text for the coach>". The file comes from
// another program, so it is read bounded and a line that does not fit the
// form is left out.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

struct HandOverAnswerLine {
    std::string State;    // "imported", "indiary", "refused" or "failed"
    std::string Reason;   // empty when taken
    std::string Path;     // the log as the transfer file listed it
    std::string Text;     // one sentence for the coach
    bool Taken() const { return State == "imported" || State == "indiary"; }
    // The diary no longer has the log's athlete.
    bool AthleteLeftDiary() const { return State == "refused" && Reason == "deleted"; }
    // Not taken, but a later hand-over may be. Not when the athlete is gone
    // from the diary, the file is no log of the monitor's, or it is damaged:
    // those answers stay as they are.
    bool MayTakeLater() const
    {
        if (State == "refused")
            return Reason != "deleted" && Reason != "path";
        return State != "failed" || Reason != "damaged";
    }
};

// What a hand-over left in the diary: the logs it took anew and those it
// had from an earlier hand-over of the same session.
struct HandOverCount {
    int New = 0;
    int AlreadyThere = 0;
    int Taken() const { return New + AlreadyThere; }
    // From the answer's lines; a diary that wrote none only said how many
    // it has, which then count as new.
    static HandOverCount Of(const std::vector<HandOverAnswerLine>& lines, std::optional<long long> answer);
};

class HandOverAnswer {
public:
    static constexpr const char* FileName = "Monitor_Logs_Answer.txt";
    static constexpr std::uintmax_t LargestFile = 1 << 20;

    // The lines of the answer in the folder; empty when there is none.
    static std::vector<HandOverAnswerLine> Read(const std::filesystem::path& folder);
    // An answer of an earlier hand-over must not speak for the next one.
    static void Remove(const std::filesystem::path& folder);
};

} // namespace Vaskel::Monitor
