#pragma once
// A coach's diary on disk for the benches that time what a user of a large
// diary waits for: the Data folder of the diary (its database and the log
// files beside it) with one coach (no password, a profile of personal
// values), 20 activities of the coach's, and a folder "Logs" of the coach's
// holding `logs` logs spread evenly over `days` days, each stored as the
// data module stores an analysed log: its Item row, its Log row and its
// Log<id>.dat of one hour (or as long as the shape says) sampled every
// second: heart rate alone, with the usual channels of a run (speed,
// distance, altitude, cadence and beat intervals), or with every channel a
// log holds. The logs are the coach's, as the data module files a log in a
// folder of the user's (no athlete above it), and each carries the coach's
// personal values as the data module copies them into a new log; its
// duration is what its samples cover, and its summary (heart rates,
// distance, speeds) is that of its samples. Made once per
// folder (a marker file holds the coach's and the folder's ids) and opened
// again by later runs.
#include "Data/TrData.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::ZkTools::Bench {

// What each log of a diary holds: which channels, sampled every second for
// how long.
enum class LogChannels { HeartRate, Usual, All };
struct LogShape {
    LogChannels channels = LogChannels::HeartRate;
    int seconds = 3600;
};

class LogDiary {
public:
    using Channels = LogChannels;
    using Shape = LogShape;

    // The diary in `root` (its Data folder below it): opened when a run made
    // it whole before, made otherwise. `extend`, given, adds what a bench
    // needs besides (more folders, other logs) to a diary being made.
    LogDiary(std::filesystem::path root, int logs, int days,
             const std::function<void(LogDiary&)>& extend = nullptr, Shape shape = {});

    std::filesystem::path Root() const { return m_root; }
    std::filesystem::path DataFolder() const { return m_root / "Data"; }
    std::string HeaderStore() const { return (DataFolder() / "LogHeaders.cache").string(); }

    // Opens the data module again on the same files.
    void Reopen();

    // A folder of the coach's; its item id.
    int AddFolder(int parent, const std::string& name);
    // A log of the folder with its rows and file: log `index` of its kind
    // (its athlete, activity and values follow from it), started at `start`;
    // its item id.
    int AddLog(int folder, int index, double start, Shape shape = {});

    std::unique_ptr<TTrData> data;
    int user = -1;
    int folder = -1;
    std::vector<int> activities;   // ids of the coach's activities, the log `index` has activities[index % 20]

private:
    void Make(int logs, int days, Shape shape);
    // The activities of a diary made by an earlier run.
    void ReadActivities();
    static std::string ActivityName(int k);

    std::filesystem::path m_root;
};

} // namespace Vaskel::ZkTools::Bench
