#pragma once
// SaveRound: the files one session save writes (the session file and the
// transfer file) replace those of the folder as a set. Each file is first
// written whole under a staging folder; Commit then notes the round in a
// journal and moves the files into place. A save cut short at any point
// (the program killed, the machine off) leaves either the previous round
// or, once Recover has run, the new one: never a session file of one round
// beside a transfer file of another.
//
// Recover runs before the folder is read again (the session manager's
// start): it finishes a round whose journal was written and drops one
// whose journal was not. Not thread-safe; one round at a time per folder.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Monitor {

class SaveRound {
public:
    // Called with the file name about to be moved into place, "journal"
    // before the journal is written and "" once the round is whole; tests
    // end the process there to cut a save short.
    using StepHook = std::function<void(const std::string& step)>;

    SaveRound(std::filesystem::path folder, StepHook step = {});
    // Drops the staged files of a round that was not committed.
    ~SaveRound();
    SaveRound(const SaveRound&) = delete;
    SaveRound& operator=(const SaveRound&) = delete;

    // Where to write the new version of a file of the folder (a plain file
    // name). The current version is copied there first, so entries the new
    // one does not set survive. Empty when the file cannot take part: its
    // place is held by something other than a plain file, or staging failed.
    std::string Stage(const std::string& fileName);
    // Moves every staged file into place; false when the round could not
    // be noted (then nothing was replaced).
    bool Commit();

    // Leaves the folder holding one whole round after an interrupted save.
    static void Recover(const std::filesystem::path& folder);

    static constexpr const char* StagingFolder = ".saving";

private:
    static std::filesystem::path Staging(const std::filesystem::path& folder);
    static void MoveIntoPlace(const std::filesystem::path& folder, const std::vector<std::string>& names);

    std::filesystem::path m_folder;
    StepHook m_step;
    std::vector<std::string> m_names;
    bool m_committed = false;
};

} // namespace Vaskel::Monitor
