// TfraDBTree over the data module's Item table with 20,000 items: ten
// folders of 2,000 logs under one user. FirstFillPainted/<items> is what the
// user waits for: from the Item table read again from the database file
// (a requery, as at a login) to the tree built, shown and painted, with
// 20,000 and with 100,000 items (ten folders of 10,000); goals under 1 s
// for 100,000 and at most 5.5 times the 20,000 figure (a fill that grows
// linearly). Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise (xcb under Xvfb). The other cases keep the table read before
// their timers. Goals: the first fill under 1 s,
// SelectById under 5 ms, selecting a parent (and its report) under 150 ms,
// deleting a folder with 2,000 items below it under 1 s. The training-data
// tree on the same items: selecting the user publishes SelectedItems within
// 150 ms.
#include "Common/Db/ADOConnection.h"
#include "Data/LogManager.h"
#include "Data/TrData.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Navigator/DBTreeFrame.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace Vaskel;

constexpr int Folders = 10;
constexpr int LogsPerFolder = 2000;

class NoPasswords : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

class Quiet : public Navigator::MTreeNotifier {
public:
    void SelectionChanged(QObject*, Navigator::TTreeDataList&, unsigned char) override {}
    void CanSelect(QObject*, int, bool&) override {}
    void ItemEdited(QObject*, Navigator::TTreeData*) override {}
    void CanDrag(Navigator::TTreeDataList&, bool&) override {}
    void DragOver(QObject*, Navigator::TTreeDataList&, Navigator::TTreeData*, bool&) override {}
    void DragDrop(QObject*, QObject*, Navigator::TTreeDataList&, Navigator::TTreeData*) override {}
    void DeleteRequest(QObject*, Navigator::TTreeDataList&, bool& confirmed, unsigned char) override
    {
        confirmed = true;
    }
    void ItemsDeleted(QObject*, Navigator::TTreeDataList&) override {}
};

// A folder of `count` logs under the user; its id.
int AddFolder(TTrData& data, int user, int count)
{
    Db::TTransaction transaction(data.Cnn);
    data.Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId) VALUES (?, 4, 'Folder', ?)", {user, user});
    const int folder = static_cast<int>(data.Cnn.LastInsertRowId());
    for (int i = 0; i < count; ++i)
        data.Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, 33, ?, ?, ?)",
                         {folder, "Log " + std::to_string(i), user, 46000.0 + i / 7.0});
    transaction.Commit();
    return folder;
}

struct World {
    explicit World(int logsPerFolder = LogsPerFolder)
    {
        folder = std::filesystem::temp_directory_path() /
                 ("navigator-bench-" + std::to_string(::getpid()) + "-" + std::to_string(logsPerFolder));
        std::filesystem::remove_all(folder);
        data = std::make_unique<TTrData>(folder / "Data", std::make_unique<NoPasswords>());
        TCoachAthleteData person;
        person.Type = 0;
        person.Name = "User";
        data->SaveCoachAthlete(user, person);
        data->SetCurrentCoach(user);
        for (int f = 0; f < Folders; ++f)
            folders.push_back(AddFolder(*data, user, logsPerFolder));
        data->ItemTable.Requery();
    }
    ~World()
    {
        data.reset();
        std::filesystem::remove_all(folder);
    }

    std::unique_ptr<Navigator::TfraDBTree> Tree()
    {
        Navigator::TTreeSettings settings;
        settings.DataSource = &data->ItemTable;
        settings.ShortcutFieldName = "OwnerId";
        return std::make_unique<Navigator::TfraDBTree>(nullptr, settings, &notifier);
    }

    std::filesystem::path folder;
    std::unique_ptr<TTrData> data;
    int user = -1;
    std::vector<int> folders;
    Quiet notifier;
};

World& TheWorld()
{
    static World world;
    return world;
}

// Ten folders of `items` / 10 logs each, made once per size.
World& WorldOf(int items)
{
    // The worlds' data modules use the log manager to the end: it is made
    // first, so that it goes after them.
    Training::LogManager::Instance();
    static std::map<int, std::unique_ptr<World>> worlds;
    std::unique_ptr<World>& world = worlds[items];
    if (!world)
        world = std::make_unique<World>(items / Folders);
    return *world;
}

void BM_FirstFillPainted(benchmark::State& state)
{
    World& world = WorldOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.data->ItemTable.Requery();
        auto tree = world.Tree();
        tree->resize(300, 700);
        tree->show();
        for (int round = 0; round < 500 && !(tree->windowHandle() && tree->windowHandle()->isExposed()); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        tree->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(tree->GetItemData(world.folders.back()));
        state.PauseTiming();
        tree.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFillPainted)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstFill(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        auto tree = world.Tree();
        benchmark::DoNotOptimize(tree->GetItemData(world.folders.back()));
    }
}
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond);

void BM_SelectById(benchmark::State& state)
{
    World& world = TheWorld();
    auto tree = world.Tree();
    int next = 0;
    for (auto _ : state)
        tree->SelectById(world.folders[0] + 1 + (next++ % LogsPerFolder));
}
BENCHMARK(BM_SelectById)->Unit(benchmark::kMillisecond);

void BM_SelectParent(benchmark::State& state)
{
    World& world = TheWorld();
    auto tree = world.Tree();
    int next = 0;
    for (auto _ : state) {
        tree->SelectById(world.folders[next++ % Folders]);
        tree->NotifySelection();
    }
}
BENCHMARK(BM_SelectParent)->Unit(benchmark::kMillisecond);

void BM_DeleteFolder(benchmark::State& state)
{
    World& world = TheWorld();
    auto tree = world.Tree();
    for (auto _ : state) {
        state.PauseTiming();
        const int folder = AddFolder(*world.data, world.user, LogsPerFolder);
        world.data->ItemTable.Requery();
        tree->SelectById(folder);
        state.ResumeTiming();
        if (!tree->DeleteSelection())
            state.SkipWithError("the folder was not deleted");
    }
}
BENCHMARK(BM_DeleteFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

class SelectedItemsHeard {
public:
    void On(const Training::SelectedItemsEvent& event) { rows = event.Value().rows.size(); }
    std::size_t rows = 0;

private:
    SwToolkit::TValueEventObserverProxy<SelectedItemsHeard, Training::SelectedItemsEvent> m_proxy{
        this, &SelectedItemsHeard::On};
};

void BM_SelectUserInTheTrainingDataTree(benchmark::State& state)
{
    World& world = TheWorld();
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(world.user);
    QWidget window;
    auto* tree = new Navigator::TfraLocalData(&window, *world.data);
    tree->FocusFirstNode();
    tree->Tree()->NotifySelection();   // the first report after the login
    SelectedItemsHeard heard;
    for (auto _ : state) {
        tree->Tree()->SelectById(world.user);
        tree->Tree()->NotifySelection();
    }
    if (heard.rows < Folders)
        state.SkipWithError("the user's folders were not published");
}
BENCHMARK(BM_SelectUserInTheTrainingDataTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
