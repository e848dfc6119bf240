// The coach file and the session file on real files: what a new file holds,
// damaged entries, the percentage check.
#include "Programs/Monitor/ApplicationManager/ApplicationData.h"
#include "Programs/Monitor/ApplicationManager/SessionData.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/Storage/LogFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class CoachFileTest : public testing::Test {
protected:
    // One folder for each process and test, emptied first, so no file of another run is read.
    CoachFileTest()
        : m_folder(fs::temp_directory_path() /
                   ("coach-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~CoachFileTest() override { fs::remove_all(m_folder); }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // Cuts the readable part out of a saved file. The four bytes at position 4 hold the offset
    // where that part ends, and it begins at 8: an offset of 108 gives 100 characters. The file
    // must exist and hold at least 8 bytes.
    static std::string TextPart(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        std::uint32_t offset = 0;
        std::memcpy(&offset, all.data() + 4, 4);
        return all.substr(8, offset - 8);
    }

    static unsigned Mode(const std::string& path)
    {
        // Zeroed, so a failed stat yields mode 0 and the comparison with 0600 fails.
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }

    fs::path m_folder;
};

AthleteData Athlete(const std::string& name, int id)
{
    AthleteData athlete;
    // At most 255 bytes are copied, which keeps the last byte of the name out of reach of a long
    // text.
    std::strncpy(athlete.Name, name.c_str(), sizeof athlete.Name - 1);
    athlete.AthleteId = id;
    athlete.MaxHr = 190;
    athlete.BeltId = 12;
    return athlete;
}

// What the application manager sets in a new coach file.
void SetNewFileValues(ApplicationData& data)
{
    data.LapDesc1Model().SetText("Mark 1");
    data.LapDesc2Model().SetText("Mark 2");
    data.LapDesc3Model().SetText("Mark 3");
    data.TargetHrZone1Model().SetValue(15);
    data.TargetHrZone2Model().SetValue(30);
    data.TargetHrZone3Model().SetValue(45);
    data.TargetHrZone4Model().SetValue(60);
    data.TargetHrZone5Model().SetValue(75);
    data.HrShowModeModel().SetValue(2);
    data.ShowColorsModel().SetValue(true);
    data.ShowGeneralZonesModel().SetValue(true);
    const int colors[] = {0x00FFB89C, 0x0021F7ED, 0x0000E2AB, 0x0000AA81, 0x00007F00, 0x0000009D};
    // Pointers to the models let one loop set each row of six; both rows get the same colours in
    // the same order.
    ApplicationData::Model<int>* general[] = {&data.GeneralZone1ColorModel(), &data.GeneralZone2ColorModel(),
                                              &data.GeneralZone3ColorModel(), &data.GeneralZone4ColorModel(),
                                              &data.GeneralZone5ColorModel(), &data.GeneralZone6ColorModel()};
    ApplicationData::Model<int>* individual[] = {
        &data.IndividualZone1ColorModel(), &data.IndividualZone2ColorModel(), &data.IndividualZone3ColorModel(),
        &data.IndividualZone4ColorModel(), &data.IndividualZone5ColorModel(), &data.IndividualZone6ColorModel()};
    for (int i = 0; i < 6; ++i)
        general[i]->SetValue(colors[i]);
    for (int i = 0; i < 6; ++i)
        individual[i]->SetValue(colors[i]);
}

TEST_F(CoachFileTest, ANewCoachFileListsItsEntriesInFieldOrderAndReadsBackUnchanged)
{
    const std::string path = PathOf(ApplicationData::FileName);
    {
        // The writing object is gone before the file is read back as text and through a second
        // object.
        ApplicationData data(path);
        data.ManagerAthletesModel().SetValue({Athlete("Anna", 1), Athlete("Ben", 2)});
        SetNewFileValues(data);
        ASSERT_TRUE(data.Save());
    }
    EXPECT_EQ(Mode(path), 0600u);
    const std::string text = TextPart(path);
    // The coach's name is no entry of a new file.
    EXPECT_EQ(text.find("CoachName"), std::string::npos);
    // Colours as decimal numbers: 0x00FFB89C = 16758940 ... 0x9D = 157.
    const char* inOrder[] = {"@BYTEVECTOR ManagerAthletes 592 ",
                             "@STRINGVALUE LapDesc1 ",
                             "@INTVALUE TargetHrZone_1 15",
                             "@INTVALUE TargetHrZone_5 75",
                             "@INTVALUE HrShowMode 2",
                             "@BOOLVALUE ShowColors ",
                             "@INTVALUE GeneralHRZone1Color 16758940",
                             "@INTVALUE GeneralHRZone2Color 2226157",
                             "@INTVALUE GeneralHRZone3Color 58027",
                             "@INTVALUE GeneralHRZone4Color 43649",
                             "@INTVALUE GeneralHRZone5Color 32512",
                             "@INTVALUE GeneralHRZone6Color 157",
                             "@INTVALUE IndividualHRZone1Color 16758940",
                             "@INTVALUE IndividualHRZone6Color 157"};
    // Each search starts where the last entry was found, so an entry that stands too early in the
    // file is missed and the test fails. The first entry's 592 bytes are two athlete records of
    // 296 each.
    std::size_t at = 0;
    for (const char* entry : inOrder) {
        const std::size_t found = text.find(entry, at);
        ASSERT_NE(found, std::string::npos) << entry << "\n" << text;
        at = found;
    }

    ApplicationData again(path);
    const auto athletes = again.ManagerAthletesModel().GetValue();
    ASSERT_EQ(athletes.size(), 2u);
    EXPECT_STREQ(athletes[1].Name, "Ben");
    EXPECT_EQ(athletes[1].BeltId, 12);
    // Never set above, so it reads as empty, just as the grid and the form size further down read
    // as their defaults.
    EXPECT_TRUE(again.MonitorAthletesModel().GetValue().empty());
    char lap[32];
    again.LapDesc2Model().GetText(lap, sizeof lap);
    EXPECT_STREQ(lap, "Mark 2");
    EXPECT_EQ(again.TargetHrZone3Model().GetValue(), 45);
    EXPECT_EQ(again.IndividualZone6ColorModel().GetValue(), 157);
    EXPECT_TRUE(again.ShowGeneralZonesModel().GetValue());
    EXPECT_EQ(again.GridSizeModel().GetValue(), (GridSizeData{9, 3, 3}));
    EXPECT_EQ(again.MainFormSizeModel().GetValue().Maximized, 1);
}

TEST_F(CoachFileTest, EntriesOfTheWrongSizeOrTagReadAsTheirDefault)
{
    struct Case {
        const char* name;
        // Writes through the bare log file, because the models could not produce entries of a
        // wrong size or tag.
        std::function<void(Vaskel::Storage::LogFile&)> write;
        std::size_t athletes;
        GridSizeData grid;
    };
    // A list counts only when its size is a whole number of 296-byte records: 592 gives two, 593
    // gives none rather than two and a rest. A grid is three 32-bit numbers with the low byte
    // first, and the first must be the product of the others: 12, 4, 3 is taken, while 10, 4, 3
    // falls back to the default, as does a grid with a zero.
    const Case cases[] = {
        {"592 bytes: two athletes", [](auto& f) { f.SetValue("ManagerAthletes", Bytes(592, 'a')); }, 2, {}},
        {"593 bytes: none", [](auto& f) { f.SetValue("ManagerAthletes", Bytes(593, 'a')); }, 0, {}},
        {"a 12-row grid", [](auto& f) { f.SetValue("GridSizeData", Bytes{12, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0}); },
         0, {12, 4, 3}},
        {"grid of 8 bytes", [](auto& f) { f.SetValue("GridSizeData", Bytes{12, 0, 0, 0, 4, 0, 0, 0}); }, 0, {}},
        {"grid of 16 bytes", [](auto& f) { f.SetValue("GridSizeData", Bytes(16, 1)); }, 0, {}},
        {"grid under another tag", [](auto& f) { f.SetValue("GridSizeData", 12); }, 0, {}},
        {"no rows", [](auto& f) { f.SetValue("GridSizeData", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}); }, 0, {}},
        {"cells not rows x columns",
         [](auto& f) { f.SetValue("GridSizeData", Bytes{10, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0}); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("case.vmc");
        // The cases share one path, so an entry of the case before must not remain in the file.
        fs::remove(path);
        {
            Vaskel::Storage::LogFile file(path);
            c.write(file);
            // An entry that the coach file's own fields do not know.
            file.SetValue("CoachName", std::string("Foreign Coach"));
            ASSERT_TRUE(file.Save());
        }
        {
            ApplicationData data(path);
            const auto athletes = data.ManagerAthletesModel().GetValue();
            EXPECT_EQ(athletes.size(), c.athletes);
            for (const AthleteData& athlete : athletes)
                EXPECT_EQ(athlete.Name[255], '\0');   // a name without its zero byte is cut at 255
            // An empty grid in the table stands for the default, which a refused entry must give.
            EXPECT_EQ(data.GridSizeModel().GetValue(), c.grid);
            data.HrShowModeModel().SetValue(1);
        }
        // A foreign entry survives the rewrite.
        Vaskel::Storage::LogFile check(path);
        // The bare log file is loaded explicitly before its entries are read.
        check.Load();
        std::string coach;
        EXPECT_TRUE(check.GetValue("CoachName", coach));
        EXPECT_EQ(coach, "Foreign Coach");
    }
}

// Keeps every message instead of the last one, so a test can also see that a refusal is reported
// exactly once.
class Errors : public Vaskel::SwToolkit::IObserver<const ShowErrorMessageEvent&> {
public:
    // Registers its own address, so the object must stay in place until the destructor withdraws
    // it.
    Errors() { ShowErrorMessageEvent::Publisher().Subscribe(this); }
    ~Errors() { ShowErrorMessageEvent::Publisher().Unsubscribe(this); }
    void Notify(const ShowErrorMessageEvent& event) override { messages.push_back(event.Value().Message); }
    std::vector<std::string> messages;
};

TEST_F(CoachFileTest, TargetZonesTakeOnlyPercentages)
{
    ApplicationData data(PathOf(ApplicationData::FileName));
    data.TargetHrZone3Model().SetValue(45);
    struct Case {
        int value;
        bool accepted;
    };
    // Both ends of the range and the first value beyond each.
    const Case cases[] = {{-1, false}, {0, true}, {100, true}, {101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Set back before the observer exists, so only the value under test can add a message.
        // Without it the refused 101 would be compared with the 100 accepted just before.
        data.TargetHrZone3Model().SetValue(45);
        Errors errors;
        data.TargetHrZone3Model().SetValue(c.value);
        // A refused value leaves the old one standing.
        EXPECT_EQ(data.TargetHrZone3Model().GetValue(), c.accepted ? c.value : 45);
        EXPECT_EQ(errors.messages, c.accepted ? std::vector<std::string>{}
                                              : std::vector<std::string>{"Percentage value must be between 0 - 100 %"});
    }
}

TEST_F(CoachFileTest, ASessionFileListsItsLogs)
{
    fs::create_directories(m_folder / "Sessions");
    const std::string path = PathOf("Sessions/Morning.log");
    // The slash and 510 letters make 511 characters, the longest path that fits: a record has 512
    // bytes and the last stays zero.
    const std::string longPath = "/" + std::string(510, 'q');
    std::vector<SessionFilePath> logs(3);
    ASSERT_TRUE(SessionData::MakePath(longPath, logs[0]));
    ASSERT_TRUE(SessionData::MakePath("/s/Runner_20080307_090503_5.vml", logs[1]));
    ASSERT_TRUE(SessionData::MakePath("/s/Walker_20080307_090503_6.vml", logs[2]));
    SessionFilePath tooLong;
    // One character more is refused, not cut.
    EXPECT_FALSE(SessionData::MakePath(longPath + "q", tooLong));
    {
        SessionData session(path);
        session.SessionNameModel().SetText("Morning");
        session.LogFilePathsModel().SetValue(logs);
        ASSERT_TRUE(session.Save());
    }
    EXPECT_EQ(Mode(path), 0600u);
    // Three records of 512 bytes make 1536.
    EXPECT_NE(TextPart(path).find("@BYTEVECTOR LogFilePaths 1536 "), std::string::npos);
    SessionData read(path);
    char name[1024];
    read.SessionNameModel().GetText(name, sizeof name);
    EXPECT_STREQ(name, "Morning");
    const auto paths = read.LogFilePathsModel().GetValue();
    ASSERT_EQ(paths.size(), 3u);
    // The longest path comes back whole, and the check below confirms that its zero byte survived
    // the file.
    EXPECT_EQ(SessionData::PathOf(paths[0]), longPath);
    EXPECT_EQ(paths[0].Path[511], '\0');
    EXPECT_EQ(SessionData::PathOf(paths[2]), "/s/Walker_20080307_090503_6.vml");

    const std::string damaged = PathOf("Sessions/Damaged.log");
    {
        Vaskel::Storage::LogFile file(damaged);
        // 1000 bytes are one record and 488 bytes over, so the whole list is dropped and not even
        // the first record is kept.
        file.SetValue("LogFilePaths", Bytes(1000, 'p'));
        ASSERT_TRUE(file.Save());
    }
    EXPECT_TRUE(SessionData(damaged).LogFilePathsModel().GetValue().empty());
}

} // namespace
