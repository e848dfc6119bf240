// A service item that the store refuses, dragged from the community tree
// into the training-data tree: the user reads which item and why, nothing
// of it is stored, and the program goes on (the next drag is stored).
#include "Community/KvTree_Training.h"
#include "Community/tests/ScriptedService.h"
#include "Programs/Trevalo/Community/KvTreeFrameAdapter.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"
#include "Programs/Trevalo/Navigator/tests/LocalDataFixture.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::CommunityUi {
namespace {

using Community::Support::ScriptedService;

// A training program record as the service sends it; its last session's
// name as long as given.
std::string ProgramAnswer(const std::string& programName, std::size_t sessionNameLength)
{
    const std::string session = "<SESSION><NAME>Easy run</NAME><NOTES></NOTES><ACTIVITY>Run</ACTIVITY>"
                                "<DURATION>1.5</DURATION></SESSION>";
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER><MSGNAME>R6006A</MSGNAME></HEADER><MSG>"
           "<NAME>" + programName + "</NAME>" + session + session + "<SESSION><NAME>"
        + std::string(sessionNameLength, 'S')
        + "</NAME><NOTES></NOTES><ACTIVITY>Run</ACTIVITY><DURATION>1.5</DURATION></SESSION></MSG></VASKEL>";
}

class RefusedFetchTest : public Navigator::Testing::LocalDataFixture {
protected:
    void SetUp() override
    {
        LocalDataFixture::SetUp();
        std::filesystem::create_directories(scratch.Path() / "work");
        scratch.WriteFile("Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + service.Url() + "\n");
        service.Script("R6001A", ScriptedService::Items({}));
        service.Script("R6002A", ScriptedService::Items({{"Spring", 41, "0"}}));
        service.Script("R6009A", ScriptedService::Items({}));
        service.Script("R6010A", ScriptedService::Items({}));
        m_data->SetKvUserSettings("runner", "secret");
    }

    // The community frame over the scripted service, connected.
    TfraKvcom& Kvcom()
    {
        kvcom = new TfraKvcom(m_window.get(), [this](Navigator::TfraTree* tree) {
            return std::make_unique<Community::KvTree_Training>(std::make_unique<TKvTreeFrameAdapter>(tree),
                                                                std::make_unique<TKvProgressAdapter>(),
                                                                scratch.Path() / "Trevalix.ini", scratch.Path() / "work");
        });
        kvcom->btnConnect->click();
        return *kvcom;
    }

    // Drags the service item of that name onto the data tree's item, as the
    // two tree frames do: the source tree's selection is what is dragged.
    void Drag(const std::string& name, int targetId)
    {
        QTreeView* source = kvcom->Tree()->GetTreeList();
        QAbstractItemModel* model = source->model();
        const QModelIndex item = model->match(model->index(0, 0), Qt::DisplayRole, QString::fromStdString(name), 1,
                                              Qt::MatchRecursive | Qt::MatchExactly)
                                     .value(0);
        ASSERT_TRUE(item.isValid()) << name;
        source->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect);
        Navigator::TfraDBTree* target = Frame().Tree();
        QTreeView* list = target->GetTreeList();
        const QModelIndex drop = target->IndexOfId(targetId);
        ASSERT_TRUE(drop.isValid());
        list->scrollTo(drop);
        const QPoint point = list->visualRect(drop).center();
        bool accept = false;
        target->TreeListDragOver(source, point, accept);
        ASSERT_TRUE(accept) << name;
        target->TreeListDragDrop(source, point);
    }

    Community::Support::ScratchFolder scratch;
    ScriptedService service{scratch};
    TfraKvcom* kvcom = nullptr;   // owned by the window
};

TEST_F(RefusedFetchTest, AProgramTheStoreRefusesIsToldByNameAndTheDiaryGoesOn)
{
    const int folder = Item(m_user, 4, "Programs");
    Requery();
    Frame();
    Kvcom();
    m_window->show();
    m_messages.clear();

    // One character longer than the store holds a session name.
    service.Script("R6004A", ProgramAnswer("Spring", 51));
    Drag("Spring", folder);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("The training program \"Spring\" was not stored: ", 0), 0u) << m_messages[0];
    EXPECT_NE(m_messages[0].find("too long"), std::string::npos) << m_messages[0];
    EXPECT_EQ(Rows("Name='Spring'"), 0);

    // The program goes on: the same item, now within the store's bounds, is stored.
    m_messages.clear();
    service.Script("R6004A", ProgramAnswer("Spring", 50));
    Drag("Spring", folder);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(Rows("Name='Spring'"), 1);
}

} // namespace
} // namespace Vaskel::CommunityUi
