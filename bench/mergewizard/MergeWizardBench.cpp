// The log merge wizard over the training-data tree of 10,000 items: one
// user, 20 athletes with 4 folders each, 124 logs in every folder, watch
// and belt logs by turns. Each run shows the watch-log page (or the belt-log
// page) again: the wizard's tree is cleared, the data tree copied into it
// and expanded. Goal: under 200 ms a copy.
#include "Common/Db/ADOConnection.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizard.h"
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizardAdapter.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

constexpr int Athletes = 20;
constexpr int FoldersPerAthlete = 4;
constexpr int LogsPerFolder = 124;
// 1 + 20 * (1 + 4 * (1 + 124)) = 10,021: the user, 20 athletes, 80 folders and 9,920 logs.
constexpr int Nodes = 1 + Athletes * (1 + FoldersPerAthlete * (1 + LogsPerFolder));

class NoPasswords : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

// Writes straight into the Item table through the data module's connection, so ItemTable has to be
// requeried afterwards. Returns the new row's id, which serves as the parent of the next level
// down.
int AddItem(TTrData& data, int parent, int type, const std::string& name, int owner, double date = 0)
{
    data.Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, ?, ?, ?, ?)",
                     {parent, type, name, owner, date});
    return static_cast<int>(data.Cnn.LastInsertRowId());
}

struct World {
    World()
    {
        folder = std::filesystem::temp_directory_path() / ("mergewizard-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        data = std::make_unique<TTrData>(folder / "Data", std::make_unique<NoPasswords>());
        TCoachAthleteData person;
        person.Type = 0;
        person.Name = "User";
        data->SaveCoachAthlete(user, person);
        data->SetCurrentCoach(user);
        // One transaction around all 10,020 inserts; SQLite would otherwise commit each on its
        // own, which is far slower.
        Db::TTransaction transaction(data->Cnn);
        for (int a = 0; a < Athletes; ++a) {
            const int athlete = AddItem(*data, user, 2, "Athlete " + std::to_string(a), user);
            for (int f = 0; f < FoldersPerAthlete; ++f) {
                const int logs = AddItem(*data, athlete, 4, "Folder " + std::to_string(f), user);
                // Even numbers get type 3, odd ones type 10, 62 of each per folder; the check on
                // the copied tree counts on this even split.
                for (int i = 0; i < LogsPerFolder; ++i)
                    AddItem(*data, logs, i % 2 == 0 ? 3 : 10, "Log " + std::to_string(i), user, 46000.0 + i / 7.0);
            }
        }
        transaction.Commit();
        // The rows went in without ItemTable's part, so it reads them anew before the frame and
        // the wizard are built on this data.
        data->ItemTable.Requery();
        SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(user);
        frame = new Navigator::TfraLocalData(&window, *data);
        frame->FocusFirstNode();
        wizard = std::make_unique<Training::TfrmLogMergeWizard>(nullptr, frame, nullptr);
        wizard->show();
    }
    // Taken down against the order of building: the wizard was given the frame, and the frame was
    // given *data. The frame is deleted by hand because window, a member, is destroyed only after
    // this body, when data is already gone.
    ~World()
    {
        wizard.reset();
        delete frame;
        data.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<TTrData> data;
    int user = -1;
    QWidget window;
    Navigator::TfraLocalData* frame = nullptr;
    std::unique_ptr<Training::TfrmLogMergeWizard> wizard;
};

// Built at the first call and shared by both benchmarks. They call it before their loops, which
// keeps the building out of the timing, and after main has made the QApplication that widgets
// need.
World& TheWorld()
{
    static World world;
    return world;
}

// Walks the tree with a stack of its own instead of recursion; collapsed nodes count too, and an
// empty tree gives 0.
int CountNodes(const QTreeWidget* tree)
{
    int count = 0;
    std::vector<const QTreeWidgetItem*> open;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        open.push_back(tree->topLevelItem(i));
    while (!open.empty()) {
        const QTreeWidgetItem* node = open.back();
        open.pop_back();
        ++count;
        for (int i = 0; i < node->childCount(); ++i)
            open.push_back(node->child(i));
    }
    return count;
}

void BM_CopyIntoTheWatchLogTree(benchmark::State& state)
{
    World& world = TheWorld();
    // A stacked widget shows only its current page; on a hidden page the tree would be filled but
    // not painted.
    world.wizard->wizardPages->setCurrentIndex(Training::TfrmLogMergeWizardAdapter::WatchPage);
    for (auto _ : state) {
        world.wizard->Adapter().page2Show();
        QApplication::processEvents();   // laid out and painted
    }
    state.counters["sourceNodes"] = Nodes;
    // The check below wants at least 10,021 - 4,960 = 5,061 nodes.
    state.counters["copied"] = CountNodes(world.wizard->trLocalData);
    // Every node but the belt logs (and whatever the data module adds for a new user).
    if (CountNodes(world.wizard->trLocalData) < Nodes - Athletes * FoldersPerAthlete * LogsPerFolder / 2)
        state.SkipWithError("the watch-log tree is not the expected copy");
}
BENCHMARK(BM_CopyIntoTheWatchLogTree)->Unit(benchmark::kMillisecond);

void BM_CopyIntoTheBeltLogTree(benchmark::State& state)
{
    World& world = TheWorld();
    world.wizard->wizardPages->setCurrentIndex(Training::TfrmLogMergeWizardAdapter::BeltPage);
    for (auto _ : state) {
        world.wizard->Adapter().page3Show();
        // Qt puts layout and painting off until events are processed; without this the run would
        // time little beyond the copying.
        QApplication::processEvents();
    }
    state.counters["copied"] = CountNodes(world.wizard->brevantTree);
}
BENCHMARK(BM_CopyIntoTheBeltLogTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform when built; a value already
    // set wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
